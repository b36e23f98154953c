/*
 * Sends touches through the application delegate and the view and checks what reaches a recording
 * device: game coordinates, a phase, and a slot number in place of the finger's own id. The
 * fixture puts its own device, game pointer and screen rotation into globals and restores the
 * earlier values afterwards. The mapping test calls the view directly, because it needs a previous
 * point that differs from the current one. Launch settings and the language table are checked
 * without the fixture.
 */
#include "RecordingGameDevice.h"

#include "base/ShellGlobals.h"
#include "shell/AppDelegate.h"
#include "shell/EAGLView.h"
#include "shell/Game.h"

#include "platform/Event.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

namespace
{

platform::TouchEvent touch(irr::u32 finger, platform::TouchPhase phase, float x = 10.0f,
                           float y = 20.0f)
{
    platform::TouchEvent event;
    event.finger = finger;
    event.phase = phase;
    event.x = event.previousX = x;
    event.y = event.previousY = y;
    event.tapCount = 1;
    return event;
}

class ViewTouches : public testing::Test
{
protected:
    void SetUp() override
    {
        m_previousDevice = global_device;
        m_previousGame = g_pGame;
        m_previousRotation = SCREEN_ROT;
        global_device = &device;
        g_pGame = nullptr;
        SCREEN_ROT = 90.0f;
    }
    // Runs before the fixture's members are destroyed, so global_device no longer points at
    // `device` by the time that object goes away.
    void TearDown() override
    {
        global_device = m_previousDevice;
        g_pGame = m_previousGame;
        SCREEN_ROT = m_previousRotation;
    }

    void send(irr::u32 finger, platform::TouchPhase phase)
    {
        delegate.dispatch(platform::touchEvent(touch(finger, phase)));
    }

    // Members are built in this order and destroyed in reverse: the view takes the platform and
    // the delegate takes the view, so neither may move above what it uses.
    gametest::FakeDevice device;
    platform::Platform phone;
    EAGLView view{phone};
    mac_newAppDelegate delegate{view};

private:
    irr::IrrlichtDevice* m_previousDevice = nullptr;
    Game* m_previousGame = nullptr;
    float m_previousRotation = 90.0f;
};

struct Mapping
{
    float rotation;
    float viewX, viewY, previousX, previousY;
    irr::s32 x, y, prevX, prevY;
};

class TouchMapping : public ViewTouches, public testing::WithParamInterface<Mapping>
{
};

TEST_P(TouchMapping, ViewPointsTurnIntoGamePoints)
{
    const Mapping& mapping = GetParam();
    SCREEN_ROT = mapping.rotation;
    platform::TouchEvent event =
        touch(3, platform::TouchPhase::Began, mapping.viewX, mapping.viewY);
    event.previousX = mapping.previousX;
    event.previousY = mapping.previousY;
    view.touchesBegan(event);
    ASSERT_EQ(device.touches.size(), 1u);
    const UserEventData& posted = device.touches[0].data;
    EXPECT_EQ(posted.x, mapping.x);
    EXPECT_EQ(posted.y, mapping.y);
    EXPECT_EQ(posted.prevX, mapping.prevX);
    EXPECT_EQ(posted.prevY, mapping.prevY);
    EXPECT_EQ(posted.touchId, 0);
    EXPECT_EQ(device.touches[0].phase, TOUCH_BEGAN);
}

INSTANTIATE_TEST_SUITE_P(
    Rotations, TouchMapping,
    testing::Values(Mapping{270.0f, 10.0f, 20.0f, 10.0f, 20.0f, 460, 10, 460, 10},
                    Mapping{90.0f, 10.0f, 20.0f, 10.0f, 20.0f, 20, 310, 20, 310},
                    Mapping{90.0f, 300.5f, 470.9f, 299.0f, 460.0f, 470, 19, 460, 21},
                    Mapping{270.0f, 300.5f, 470.9f, 299.0f, 460.0f, 9, 300, 20, 299}),
    [](const auto& info)
    {
        const Mapping& m = info.param;
        return "Rotation" + std::to_string(static_cast<int>(m.rotation)) + "_View" +
               std::to_string(static_cast<int>(m.viewX)) + "x" +
               std::to_string(static_cast<int>(m.viewY));
    });

// The model has to match as a whole: "iPhone Simulator" gets 90, not the 270 of "iPhone".
// Rotations 90 and 270 both give a window 320 wide, while 0 gives 480 by 320.
TEST(Launch, TheModelDecidesTheRotationAndTheDeviceSize)
{
    EXPECT_EQ(screenRotationForModel("iPhone"), 270.0f);
    EXPECT_EQ(screenRotationForModel("Linux"), 90.0f);
    EXPECT_EQ(screenRotationForModel("iPhone Simulator"), 90.0f);

    const irr::SIrrlichtCreationParameters portrait = launchParameters(90.0f);
    EXPECT_EQ(portrait.DriverType, irr::video::EDT_OGLES1);
    EXPECT_EQ(portrait.WindowWidth, 320);
    EXPECT_EQ(portrait.WindowHeight, 480);
    EXPECT_EQ(portrait.Bits, 16);
    EXPECT_EQ(portrait.ZBufferBits, 16);
    EXPECT_FALSE(portrait.Fullscreen || portrait.Stencilbuffer || portrait.Vsync ||
                 portrait.AntiAlias);
    EXPECT_EQ(portrait.EventReceiver, nullptr);
    EXPECT_EQ(portrait.Reserved1, -1);
    EXPECT_EQ(portrait.Reserved2, -1);
    EXPECT_STREQ(portrait.SDK_version_do_not_use, "1.4.2");
    EXPECT_EQ(launchParameters(270.0f).WindowWidth, 320);
    EXPECT_EQ(launchParameters(0.0f).WindowWidth, 480);
    EXPECT_EQ(launchParameters(0.0f).WindowHeight, 320);
}

// Fingers 10 and 11 take slots 0 and 1. When 10 lifts, its release still carries slot 0, and then
// 12 gets 0 while 11 keeps 1.
TEST_F(ViewTouches, SlotsGoToTheLowestFreeNumberAndAreReleasedAtTheEnd)
{
    send(10, platform::TouchPhase::Began);
    send(11, platform::TouchPhase::Began);
    send(10, platform::TouchPhase::Ended);
    send(12, platform::TouchPhase::Began);
    send(12, platform::TouchPhase::Moved);
    ASSERT_EQ(device.touches.size(), 5u);
    const irr::s32 phases[] = {TOUCH_BEGAN, TOUCH_BEGAN, TOUCH_ENDED, TOUCH_BEGAN, TOUCH_MOVED};
    const irr::s32 slots[] = {0, 1, 0, 0, 0};
    for (std::size_t index = 0; index < device.touches.size(); ++index)
    {
        EXPECT_EQ(device.touches[index].phase, phases[index]) << index;
        EXPECT_EQ(device.touches[index].data.touchId, slots[index]) << index;
    }
    EXPECT_EQ(view.getTouchIndex(10), -1);
    EXPECT_EQ(view.getTouchIndex(12), 0);
}

// The second Began is posted again under the same slot, and one Ended gives the slot up. Had the
// repeat taken a slot of its own, finger 7 would still be found after its release.
TEST_F(ViewTouches, FingerThatBeginsTwiceKeepsOneSlot)
{
    send(7, platform::TouchPhase::Began);
    send(7, platform::TouchPhase::Began);
    send(7, platform::TouchPhase::Ended);
    ASSERT_EQ(device.touches.size(), 3u);
    for (const auto& posted : device.touches)
        EXPECT_EQ(posted.data.touchId, 0);
    EXPECT_EQ(view.getTouchIndex(7), -1);
    send(8, platform::TouchPhase::Began);
    EXPECT_EQ(view.getTouchIndex(8), 0) << "no slot was left behind";
}

TEST_F(ViewTouches, TouchWithoutASlotPostsNothing)
{
    // Fills slots 0 to 99, so finger 500 finds none free; its later phases have no slot to report
    // either and are dropped.
    for (irr::u32 finger = 0; finger < MAX_TOUCH_NUM; ++finger)
        send(finger, platform::TouchPhase::Began);
    ASSERT_EQ(device.touches.size(), 100u);
    EXPECT_EQ(device.touches.back().data.touchId, 99);

    device.touches.clear();
    send(500, platform::TouchPhase::Began);
    send(500, platform::TouchPhase::Moved);
    send(500, platform::TouchPhase::Ended);
    EXPECT_TRUE(device.touches.empty());
}

class EndingPhases : public ViewTouches, public testing::WithParamInterface<platform::TouchPhase>
{
};

TEST_P(EndingPhases, PostTheReleaseWithTheSlotItHeld)
{
    // Finger 4 occupies slot 0 so that finger 5 holds slot 1; a release that lost its slot number
    // could not pass as 0.
    send(4, platform::TouchPhase::Began);
    send(5, platform::TouchPhase::Began);
    send(5, GetParam());
    // Finger 5 has no slot by now, so this move and the second ending post nothing and the count
    // stays at three.
    send(5, platform::TouchPhase::Moved);
    send(5, GetParam());
    ASSERT_EQ(device.touches.size(), 3u);
    EXPECT_EQ(device.touches[2].phase, TOUCH_ENDED);
    EXPECT_EQ(device.touches[2].data.touchId, 1);
    EXPECT_EQ(view.getTouchIndex(5), -1);
}

INSTANTIATE_TEST_SUITE_P(
    EndedAndCancelled, EndingPhases,
    testing::Values(platform::TouchPhase::Ended, platform::TouchPhase::Cancelled),
    [](const auto& info)
    { return std::string(info.param == platform::TouchPhase::Ended ? "Ended" : "Cancelled"); });

// Losing and regaining focus both drop the slots without posting a release: of the three touches
// in a pass just the Began is recorded.
TEST_F(ViewTouches, FocusChangesEmptyEverySlot)
{
    const platform::EventType changes[] = {platform::EventType::ResignActive,
                                           platform::EventType::BecomeActive};
    for (const platform::EventType change : changes)
    {
        device.touches.clear();
        send(1, platform::TouchPhase::Began);
        delegate.dispatch(platform::plainEvent(change));
        send(1, platform::TouchPhase::Moved);
        send(1, platform::TouchPhase::Ended);
        EXPECT_EQ(device.touches.size(), 1u);
    }
    EXPECT_FALSE(AppPaused);
    EXPECT_DOUBLE_EQ(view.getAnimationInterval(), 1.0 / 60.0);
    delegate.dispatch(platform::plainEvent(platform::EventType::ResignActive));
    EXPECT_TRUE(AppPaused);
    EXPECT_DOUBLE_EQ(view.getAnimationInterval(), 0.2);
    // AppPaused is a global that TearDown leaves alone, so the application is made active again
    // for the tests that follow.
    delegate.dispatch(platform::plainEvent(platform::EventType::BecomeActive));
}

TEST_F(ViewTouches, QuitEndsTheDispatch)
{
    EXPECT_FALSE(delegate.dispatch(platform::plainEvent(platform::EventType::Quit)));
    EXPECT_TRUE(delegate.dispatch(platform::plainEvent(platform::EventType::InterruptionEnded)));
}

TEST(Promotion, LanguagesMapToTheModulesOwn)
{
    // Pairs of input and expected result: 1, 3 and 5 become 3, 5 and 1, while 0, 2 and 4 stay as
    // they are; 6 and -1 lie outside the table and give 0.
    const int expected[][2] = {{0, 0}, {1, 3}, {2, 2}, {3, 5}, {4, 4}, {5, 1}, {6, 0}, {-1, 0}};
    for (const auto& pair : expected)
        EXPECT_EQ(ZELLanguage(pair[0]), pair[1]) << pair[0];
}

} // namespace

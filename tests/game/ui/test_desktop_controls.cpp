// The desktop's keys on the match controls, the whole way: the platform's
// thumbs make touches, the view gives them slots, and the controls read them
// as they read a phone's fingers.
#include "ControlsFixture.h"
#include "RecordingGameDevice.h"

#include "base/ShellGlobals.h"
#include "shell/AppDelegate.h"
#include "shell/EAGLView.h"
#include "shell/Game.h"
#include "ui/DesktopControls.h"

#include "platform/Accelerometer.h"
#include "platform/Clock.h"
#include "platform/DesktopThumbs.h"
#include "platform/Platform.h"

#include <vector>

namespace
{

using platform::Key;
using VK = VisualKeyboard;

class DesktopControls : public controlstest::Controls
{
protected:
    void SetUp() override
    {
        Controls::SetUp();
        m_previousDevice = global_device;
        m_previousGame = g_pGame;
        m_previousRotation = SCREEN_ROT;
        global_device = &device;
        g_pGame = nullptr;
        SCREEN_ROT = 90.0f;
        follow();
    }
    void TearDown() override
    {
        global_device = m_previousDevice;
        g_pGame = m_previousGame;
        SCREEN_ROT = m_previousRotation;
        Controls::TearDown();
    }

    // The controls' places, as the view hands them to the platform each frame.
    void follow() { thumbs.setControls(desktopMatchControls(kb), queue, now); }

    // Everything the thumbs made since the last call reaches the controls,
    // through the view, as the engine's touch events; then one frame.
    void deliver()
    {
        thumbs.pump(queue, now);
        for (platform::Event event; queue.pop(event);)
            delegate.dispatch(event);
        for (const gametest::PostedTouch& posted : device.touches)
        {
            slots.push_back(posted.data.touchId);
            kb.OnEvent(makeTouchEvent(static_cast<ETouchPhase>(posted.phase), posted.data));
        }
        device.touches.clear();
        frame();
        now += 1.0 / 60;
    }

    void press(Key key) { thumbs.key(key, true, queue, now); }
    void lift(Key key) { thumbs.key(key, false, queue, now); }

    void mouse(platform::TouchPhase phase, float x, float y)
    {
        platform::TouchEvent touch;
        touch.phase = phase;
        touch.finger = 0;
        // Landscape (x, y) is view point (320 - y, x) at rotation 90.
        touch.x = touch.previousX = 320.0f - y;
        touch.y = touch.previousY = x;
        touch.tapCount = 1;
        queue.push(platform::touchEvent(touch));
    }

    gametest::FakeDevice device;
    platform::Platform phone;
    EAGLView view{phone};
    mac_newAppDelegate delegate{view};
    platform::ManualClock clock;
    platform::Accelerometer accelerometer{clock};
    platform::DesktopThumbs thumbs{accelerometer};
    platform::EventQueue queue;
    std::vector<irr::s32> slots;
    double now = 1.0;

private:
    irr::IrrlichtDevice* m_previousDevice = nullptr;
    Game* m_previousGame = nullptr;
    float m_previousRotation = 90.0f;
};

} // namespace

TEST_F(DesktopControls, TheControlsPlacesComeFromTheLayoutForTheHandType)
{
    struct Case
    {
        int controlType, handType;
        platform::MatchControls::Scheme scheme;
        platform::ViewPoint pad, stroke;
    };
    using Scheme = platform::MatchControls::Scheme;
    const Case cases[] = {{0, 0, Scheme::Pad, {65, 245}, {360, 205}},
                          {1, 1, Scheme::Pad, {415, 245}, {120, 205}},
                          {2, 0, Scheme::Tilt, {65, 245}, {360, 205}}};
    for (const Case& c : cases)
    {
        prepare(c.controlType, c.handType);
        const platform::MatchControls controls = desktopMatchControls(kb);
        EXPECT_EQ(controls.scheme, c.scheme) << c.controlType;
        EXPECT_EQ(controls.padCentre, c.pad) << c.handType;
        EXPECT_EQ(controls.strokeCentre, c.stroke) << c.handType;
        EXPECT_EQ(controls.pauseButton, (platform::ViewPoint{460, 20}));
        EXPECT_EQ(kb.hitTest({static_cast<int>(c.stroke.x), static_cast<int>(c.stroke.y)}),
                  VK::AREA_STROKE);
    }
    // Switched off, or hidden for a tutorial page: no finger has a place.
    kb.hideKeyboard();
    EXPECT_EQ(desktopMatchControls(kb).scheme, Scheme::None);
    kb.showKeyboard();
    kb.setEnable(false);
    EXPECT_EQ(desktopMatchControls(kb).scheme, Scheme::None);
}

TEST_F(DesktopControls, PadKeysRunThePlayerInEveryDirectionOnBothPadsAndHands)
{
    struct Case
    {
        std::vector<Key> keys;
        int sector;
    };
    const Case cases[] = {{{Key::Right}, 5},          {{Key::Up}, 1},
                          {{Key::Left}, 3},           {{Key::Down}, 7},
                          {{Key::Up, Key::Right}, 2}, {{Key::W, Key::A}, 0},
                          {{Key::S, Key::A}, 6},      {{Key::Down, Key::D}, 8}};
    for (int controlType = 0; controlType < 2; ++controlType)
    {
        for (int hand = 0; hand < 2; ++hand)
        {
            prepare(controlType, hand);
            follow();
            for (const Case& c : cases)
            {
                SCOPED_TRACE(testing::Message() << "control type " << controlType << " hand "
                                                << hand << " sector " << c.sector);
                for (Key key : c.keys)
                    press(key);
                deliver();
                EXPECT_NE(flags() & VK::KEY_MOVE, 0u);
                EXPECT_EQ(kb.m_directionSector, c.sector);
                for (Key key : c.keys)
                    lift(key);
                deliver();
                EXPECT_EQ(flags() & VK::KEY_MOVE, 0u);
                EXPECT_EQ(kb.m_directionSector, 4);
            }
        }
    }
    for (irr::s32 slot : slots)
        EXPECT_NE(slot, 0) << "slot 0 is the mouse's";
}

TEST_F(DesktopControls, TheMouseStrikesWhileTheKeysHoldThePad)
{
    // Right, then Up as well: the player runs right, then forward and right,
    // then forward; the pad's sector (its animation) follows.
    press(Key::Right);
    deliver();
    EXPECT_EQ(kb.m_directionSector, 5);
    EXPECT_EQ(view.getTouchIndex(platform::PadFinger), 1) << "slot 0 is left to the mouse";
    mouse(platform::TouchPhase::Began, 360, 205); // the stroke area
    press(Key::Up);
    deliver();
    EXPECT_EQ(view.getTouchIndex(0), 0);
    EXPECT_EQ(kb.m_directionSector, 2);
    EXPECT_NE(flags() & VK::KEY_STROKE, 0u);
    mouse(platform::TouchPhase::Ended, 360, 205);
    lift(Key::Right);
    deliver();
    EXPECT_EQ(kb.m_directionSector, 1);

    // A mouse press on the pad while the keys hold it changes nothing.
    mouse(platform::TouchPhase::Began, 40, 250);
    deliver();
    EXPECT_EQ(kb.m_directionSector, 1);
    mouse(platform::TouchPhase::Moved, 100, 300);
    press(Key::Left);
    deliver();
    EXPECT_EQ(kb.m_directionSector, 0) << "the keys' finger still steers";
    mouse(platform::TouchPhase::Ended, 100, 300);
    deliver();
    EXPECT_EQ(kb.m_directionSector, 0);
    lift(Key::Left);
    lift(Key::Up);
    deliver();
    EXPECT_EQ(flags() & VK::KEY_MOVE, 0u) << "released keys stop the player";
    EXPECT_EQ(view.getTouchIndex(0), -1);
    EXPECT_EQ(view.getTouchIndex(platform::PadFinger), -1);
}

TEST_F(DesktopControls, StrokeKeysStrikeSwipeAndPauseAsTouchesWould)
{
    struct Case
    {
        int hand;
        Key key;
        irr::u32 bit;
    };
    // Up is a lob; sideways toward the hand's side a slice; other swipes plain strokes.
    const Case cases[] = {{0, Key::Space, VK::KEY_STROKE},   {0, Key::I, VK::KEY_LOB},
                          {0, Key::J, VK::KEY_SLICE},        {0, Key::L, VK::KEY_STROKE},
                          {0, Key::K, VK::KEY_STROKE},       {1, Key::L, VK::KEY_SLICE},
                          {1, Key::Keypad4, VK::KEY_STROKE}, {1, Key::Keypad8, VK::KEY_LOB}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "hand " << c.hand << " " << platform::keyName(c.key));
        prepare(0, c.hand);
        follow();
        press(c.key);
        deliver(); // the finger comes down
        deliver(); // a swipe moves a frame later
        // The finger on the stroke area is a stroke; the swipe adds its kind.
        EXPECT_NE(flags() & VK::KEY_STROKE, 0u);
        EXPECT_EQ(flags() & (VK::KEY_LOB | VK::KEY_SLICE), c.bit & (VK::KEY_LOB | VK::KEY_SLICE));
        lift(c.key);
        deliver();
        deliver();
        EXPECT_EQ(flags() & VK::STRIKE_BITS, 0u);
    }

    // Escape is the pause button's tap: the match reads it once it is lifted.
    press(Key::Escape);
    deliver();
    EXPECT_EQ(flags() & VK::KEY_PAUSE, 0u);
    EXPECT_NE(kb.getPressedKeys() & VK::KEY_PAUSE, 0u);
    lift(Key::Escape);
    deliver();
    EXPECT_NE(flags() & VK::KEY_PAUSE, 0u);
}

/*
 * Drives the title state through a state machine one update at a time and checks how it loads,
 * when a touch may leave it and what leaving changes. The fixture writes a save with one profile,
 * queues a new title and collects the renderables of each update in a list. Tests then alternate
 * updates with taps and read the results from static flags, the loader and the queue. Those flags
 * outlive a test, so they are reset both before and after it.
 */
#include "SaveFileTest.h"
#include "WidgetEvents.h"

#include "base/EventManager.h"
#include "base/GameLink.h"
#include "base/PlatformState.h"
#include "base/Renderable.h"
#include "base/StateMachine.h"
#include "match/Environment.h"
#include "screens/main_menu.h"
#include "screens/splash.h"
#include "shell/DebugInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

class TitleScreen : public SaveFileTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the lines below already use saved().
        SaveFileTest::SetUp();
        ASSERT_TRUE(saved().createFreshFile());
        const unsigned short ada[] = {'A', 'd', 'a', 0};
        ASSERT_EQ(saved().createProfile(ada), 0);
        setFrameRenderables(&drawn);
        main_menu::IsNeedInitRes = true;
        Environment::GameState = -1;
        DebugInfo::getInstance().m_enabled = false;
        screen = new splash();
        machine.push(screen, false);
    }
    void TearDown() override
    {
        // The states go first, while the renderables list and the save file are still in place.
        // The list is a member of the fixture, so its registration must be dropped before the
        // fixture dies.
        machine.destroy();
        EventManager::events_.clear();
        setFrameRenderables(nullptr);
        main_menu::IsNeedInitRes = true;
        Environment::GameState = -1;
        DebugInfo::getInstance().m_enabled = false;
        SaveFileTest::TearDown();
    }

    void frame()
    {
        // Updates append to the list, so without this the counts would include earlier frames.
        drawn.clear();
        machine.update(1.0f / 60.0f);
    }
    // Queues a press and its release at one point and dispatches both at once, so a test sees the
    // effect without running another frame.
    void tap()
    {
        EventManager::events_.push_back(widgettest::down(240, 160));
        EventManager::events_.push_back(widgettest::release(240, 160));
        EventManager::update(0.0f);
    }
    // Gives an empty string for an empty queue, so a comparison fails instead of reading through
    // null. The front state need not be the current one yet.
    std::string front() const
    {
        return machine.front() != nullptr ? machine.front()->getName() : "";
    }
    // Rewrites the name of profile 0. The whole field is zeroed first, so a shorter name keeps no
    // tail of the one before; bytes must not exceed the field. A failed ASSERT returns from this
    // helper only, and the calling test goes on.
    void renameProfile(const char* name, std::size_t bytes)
    {
        record::userSetting profile;
        ASSERT_TRUE(saved().load(0, profile));
        std::memset(profile.name, 0, sizeof(profile.name));
        std::memcpy(profile.name, name, bytes);
        ASSERT_TRUE(saved().save(profile));
    }

    StateMachine machine;
    splash* screen = nullptr;
    std::vector<Renderable*> drawn;
};

TEST_F(TitleScreen, QueuesTheMenusSharedResourcesOnceAndRunsOneStepAFrame)
{
    frame();
    std::vector<std::string> expected = {
        "LoadSpritesInMenu11", "LoadSpritesInMenu2", "LoadSpritesInMenu22", "LoadSpritesInMenu3",
        "LoadSpritesInMenu33", "LoadSpritesInMenu4", "LoadSpritesInMenu44"};
    expected.insert(expected.end(), 105, "A2DTable");
    expected.insert(expected.end(), {"LoadText", "LoadFont", "LoadMisc"});
    // The first sprite step ran in the frame that gave the focus.
    EXPECT_EQ(screen->getLoader().stepNames(), expected);
    EXPECT_FALSE(main_menu::IsNeedInitRes);
    EXPECT_TRUE(platformState().showIndicator);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[1], screen->getPressAnyKeyRender()) << "the prompt over the frame";

    // 115 steps are left after the first frame: 7 sprite, 105 table and 3 closing ones. Stopping
    // at one shows that the game state changes with the last step and not earlier.
    while (screen->getLoader().pendingSteps() > 1)
        frame();
    EXPECT_EQ(Environment::GameState, -1);
    frame();
    EXPECT_EQ(Environment::GameState, 0) << "the last step enters the menus";
    EXPECT_FALSE(platformState().showIndicator);
}

TEST_F(TitleScreen, TouchesLeaveOnlyOnceTheStepsHaveRun)
{
    frame();
    tap();
    frame();
    EXPECT_EQ(front(), "splash") << "a touch while loading is ignored";
    while (screen->getLoader().pendingSteps() > 0)
        frame();
    // About 116 frames at 1/60 s make under two seconds, so the prompt is not ready, yet the tap
    // below is already accepted.
    EXPECT_FALSE(screen->getPressAnyKeyRender()->m_ready) << "five seconds have not passed";
    tap();
    EXPECT_TRUE(screen->cond_exit());
    // A second tap before the next update must not queue a second menu.
    tap();
    frame();
    // One main menu, queued alone once the title left the queue.
    EXPECT_EQ(machine.size(), 1u);
    EXPECT_EQ(front(), "main_menu");
    frame();
    EXPECT_STREQ(machine.getCurrentState()->getName(), "main_menu");
}

TEST_F(TitleScreen, WithTheResourcesLoadedItIsReadyAtOnceAndHidesTheIndicatorOnLeaving)
{
    main_menu::IsNeedInitRes = false;
    frame();
    EXPECT_EQ(screen->getLoader().pendingSteps(), 0u);
    EXPECT_TRUE(screen->getPressAnyKeyRender()->m_ready);
    EXPECT_TRUE(platformState().showIndicator);
    tap();
    EXPECT_TRUE(screen->cond_exit());
    // No update has run since the tap, so the indicator goes out with the leaving itself.
    EXPECT_FALSE(platformState().showIndicator);
    frame();
    EXPECT_EQ(front(), "main_menu");
}

TEST_F(TitleScreen, ThePromptBlinksFourteenFramesInThirty)
{
    PressAnyKeyRender prompt;
    prompt.render(nullptr);
    EXPECT_EQ(prompt.m_counter, 0) << "no blinking before the picture";
    prompt.m_ready = true;
    std::string shown;
    for (int rendered = 0; rendered < 60; ++rendered)
    {
        prompt.render(nullptr);
        shown += prompt.m_counter > PressAnyKeyRender::kBlinkShownAbove ? '#' : '.';
    }
    // One period is 15 hidden, 14 shown and 1 hidden frame. That last one joins the next 15, so 16
    // hidden frames lie between two showings.
    const std::string period = std::string(15, '.') + std::string(14, '#') + '.';
    EXPECT_EQ(shown, period + period);
}

struct DebugName
{
    const char* why;
    std::string name; // bytes of the 16-byte field; the debug name for "$"
    bool enabled;
};

TEST_F(TitleScreen, OnlyTheExactDebugNameSwitchesTheOverlayOn)
{
    main_menu::IsNeedInitRes = false;
    const char* debug = debugProfileName();
    const std::string exact = debug != nullptr ? debug : "";
    std::string upper = exact;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The debug name must be at most 15 bytes, or the added x would not fit the field. With no
    // debug name the first case is an empty name that must leave the overlay off.
    const std::vector<DebugName> names = {
        {"exact", exact, debug != nullptr},
        {"other case", upper, false},
        {"extra characters", exact + "x", false},
        {"plain name after the debug name", "Ada", false},
        // A full field has no terminator: the 16 bytes are compared, no more.
        {"full field", exact + std::string(16 - exact.size(), 'z'), false},
    };
    for (const DebugName& test : names)
    {
        ASSERT_LE(test.name.size(), 16u);
        renameProfile(test.name.data(), test.name.size());
        // Each case needs a fresh title, but the overlay flag is not reset: after the exact name
        // set it, the next case passes only if leaving also clears it.
        machine.destroy();
        screen = new splash();
        machine.push(screen, false);
        frame();
        tap();
        EXPECT_TRUE(screen->cond_exit()) << test.why;
        EXPECT_EQ(DebugInfo::getInstance().m_enabled, test.enabled) << test.why;
    }
}

} // namespace

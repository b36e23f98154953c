/*
 * Follows a debug request from touch to effect: a position in the strip maps to a request bit, a
 * touch-down toggles that bit in the overlay, and the next update carries out the lowest bit and
 * drops the rest. An update that may not act leaves the bits waiting. The overlay, the event queue
 * and the match globals outlive a single test, so the fixture puts them into a known state first.
 * Some tests go through OSInput to see which touches still reach the game's queue.
 */
#include "base/EventManager.h"
#include "base/TouchInput.h"
#include "match/Ball.h"
#include "match/Environment.h"
#include "rules/MatchRule.h"
#include "shell/DebugInfo.h"
#include "shell/OSInput.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

class Overlay : public testing::Test
{
protected:
    void SetUp() override
    {
        overlay.m_enabled = true;
        overlay.m_requests = 0;
        // The favoured player survives from test to test and is turned back here by a real
        // request, since a test may end with PLAYER_1 favoured.
        if (overlay.favouredPlayer() != matchmodel::PLAYER_0)
            switchSide();
        matchmodel::workingMRInstance = &rule;
        Environment::GameMode = 0;
        EventManager::events_.clear();
        EventManager::list_.clear();
    }
    // The rule dies with the fixture, and a ball local to a test is already gone at this point, so
    // the globals must stop pointing at them.
    void TearDown() override
    {
        matchmodel::workingMRInstance = nullptr;
        Environment::setBall(nullptr);
        overlay.m_enabled = false;
        overlay.m_requests = 0;
        EventManager::events_.clear();
    }

    // Returns whether the overlay took the touch.
    bool tap(irr::s32 x, irr::s32 y, ETouchPhase phase = TOUCH_BEGAN)
    {
        UserEventData touch;
        touch.x = x;
        touch.y = y;
        return overlay.OnEvent(makeTouchEvent(phase, touch));
    }

    // Sets the overlay and the rule itself, because update() leaves requests waiting without them
    // and SetUp() calls this before it has set the rule.
    void switchSide()
    {
        overlay.m_requests = DEBUG_SWITCH_SIDE;
        overlay.m_enabled = true;
        matchmodel::workingMRInstance = &rule;
        overlay.update(0.016f);
    }

    DebugInfo& overlay = DebugInfo::getInstance();
    matchmodel::MatchRule rule;
};

TEST(OverlayStrip, TapsMapToTheirShortcut)
{
    struct Case
    {
        irr::s32 x;
        irr::s32 y;
        irr::s32 request;
    };
    // The buttons are 50 wide from x = 50 to 400, and a shared edge belongs to the button on its
    // left: 100 still adds a point while 101 is the next button. A y slightly above the strip
    // counts as inside, but 21 is below it.
    constexpr Case cases[] = {
        {75, 10, DEBUG_ADD_POINT},
        {50, 20, DEBUG_ADD_POINT},
        {100, -3, DEBUG_ADD_POINT},
        {101, 0, DEBUG_GAME_POINT},
        {200, 5, DEBUG_SET_POINT},
        {201, 5, DEBUG_MATCH_POINT},
        {300, 5, DEBUG_SWITCH_SIDE},
        {301, 5, DEBUG_STOP_BALL},
        {400, 5, DEBUG_NO_ACTION},
        {49, 10, 0},
        {401, 10, 0},
        {75, 21, 0},
    };
    for (const Case& test : cases)
        EXPECT_EQ(DebugInfo::requestAt(test.x, test.y), test.request) << test.x << "," << test.y;
}

TEST_F(Overlay, TapInTheStripTogglesItsRequest)
{
    EXPECT_TRUE(tap(75, 10));
    EXPECT_EQ(overlay.m_requests, DEBUG_ADD_POINT);
    EXPECT_TRUE(tap(260, 0));
    EXPECT_EQ(overlay.m_requests, DEBUG_ADD_POINT | DEBUG_SWITCH_SIDE);
    // A second tap takes back its own request and leaves the other one pending.
    EXPECT_TRUE(tap(75, 10));
    EXPECT_EQ(overlay.m_requests, DEBUG_SWITCH_SIDE);
}

TEST_F(Overlay, OnlyTouchDownsInTheStripAreTaken)
{
    EXPECT_FALSE(tap(75, 21));
    EXPECT_FALSE(tap(75, 10, TOUCH_ENDED));
    EXPECT_FALSE(tap(75, 10, TOUCH_MOVED));
    EXPECT_EQ(overlay.m_requests, 0);
}

TEST_F(Overlay, SwitchedOffItLeavesTheStripToTheGame)
{
    overlay.m_enabled = false;
    OSInput input;
    UserEventData touch;
    touch.x = 75;
    touch.y = 10;
    // The touch is still reported as handled, but now because it became a game event.
    EXPECT_TRUE(input.OnEvent(makeTouchEvent(TOUCH_BEGAN, touch)));
    EXPECT_EQ(overlay.m_requests, 0);
    ASSERT_EQ(EventManager::events_.size(), 1u);
    EXPECT_EQ(EventManager::events_.front().type, EVENT_TOUCH_DOWN);
}

TEST_F(Overlay, SwitchedOnItKeepsTheStripTouchFromTheGame)
{
    OSInput input;
    UserEventData touch;
    touch.x = 75;
    touch.y = 10;
    EXPECT_TRUE(input.OnEvent(makeTouchEvent(TOUCH_BEGAN, touch)));
    // The release has to be held back with its touch-down, or the game would see a touch end that
    // never began.
    EXPECT_TRUE(input.OnEvent(makeTouchEvent(TOUCH_ENDED, touch)));
    EXPECT_TRUE(EventManager::events_.empty()) << "neither the down nor its release";
    EXPECT_EQ(overlay.m_requests, DEBUG_ADD_POINT);
}

TEST_F(Overlay, MatchFrameCarriesOutOnlyTheLowestRequest)
{
    // SWITCH_SIDE is the lower of the two bits, so it runs alone. The ball keeps its 0.62, which
    // shows that the stop was discarded and not left for a later frame.
    overlay.m_requests = DEBUG_SWITCH_SIDE | DEBUG_STOP_BALL;
    Ball ball;
    Environment::setBall(&ball);
    overlay.update(0.016f);
    EXPECT_EQ(overlay.m_requests, 0);
    EXPECT_EQ(overlay.favouredPlayer(), matchmodel::PLAYER_1);
    EXPECT_FLOAT_EQ(ball.getMotionFactor(), 0.62f) << "the higher request is dropped";

    overlay.m_requests = DEBUG_STOP_BALL | DEBUG_NO_ACTION;
    overlay.update(0.016f);
    EXPECT_FLOAT_EQ(ball.getMotionFactor(), 0.0f);
    EXPECT_EQ(overlay.m_requests, 0);
}

TEST_F(Overlay, AddingAPointDropsTheOtherRequests)
{
    // ADD_POINT is the lowest bit here, and the unchanged favoured player shows that the side
    // switch was dropped.
    overlay.m_requests = DEBUG_ADD_POINT | DEBUG_MATCH_POINT | DEBUG_SWITCH_SIDE;
    overlay.update(0.016f);
    EXPECT_EQ(overlay.m_requests, 0);
    EXPECT_EQ(overlay.favouredPlayer(), matchmodel::PLAYER_0);
}

TEST_F(Overlay, RequestsWaitWhileNothingMayBeDone)
{
    struct Case
    {
        const char* why;
        bool enabled;
        bool matchRule;
        irr::s32 gameMode;
    };
    // Each row breaks one condition and keeps the other two, so each is shown to block the request
    // by itself.
    constexpr Case cases[] = {
        {"switched off", false, true, 0},
        {"no match", true, false, 0},
        {"network match", true, true, 1},
    };
    for (const Case& test : cases)
    {
        overlay.m_enabled = test.enabled;
        matchmodel::workingMRInstance = test.matchRule ? &rule : nullptr;
        Environment::GameMode = test.gameMode;
        overlay.m_requests = DEBUG_SWITCH_SIDE;
        overlay.update(0.016f);
        EXPECT_EQ(overlay.m_requests, DEBUG_SWITCH_SIDE) << test.why;
        EXPECT_EQ(overlay.favouredPlayer(), matchmodel::PLAYER_0) << test.why;
    }
}

TEST(OverlayName, OnlyTheExactDebugNameSwitchesItOn)
{
    EXPECT_FALSE(isDebugProfileName(nullptr));
    EXPECT_FALSE(isDebugProfileName(""));
    const char* name = debugProfileName();
    if (name == nullptr)
        GTEST_SKIP() << "built without the debug profile name";
    EXPECT_TRUE(isDebugProfileName(name));
    std::string changed = name;
    // Flipping bit 0x20 changes the case of an ASCII letter, as 'A' (0x41) to 'a' (0x61), and
    // alters any other character too, so the comparison must be exact.
    changed[0] = static_cast<char>(changed[0] ^ 0x20);
    EXPECT_FALSE(isDebugProfileName(changed.c_str()));
    EXPECT_FALSE(isDebugProfileName((std::string(name) + " ").c_str()));
}

} // namespace

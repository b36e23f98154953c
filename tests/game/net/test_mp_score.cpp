// The online score: the change by levels, the stake taken before a match and
// its settling afterwards.
#include "FakeGameLink.h"

#include "net/MPwrapper.h"
#include "rules/MatchRule.h"

#include <gtest/gtest.h>

using testsupport::FakeGameLink;
using testsupport::FakeLinkState;

namespace
{

// Checks how MPwrapper moves the online score over a match: beforeGame() takes the possible loss
// off the stored score, and afterGame() replaces that with the real result. A test sets the score,
// stakes it, puts games and sets on the global sides through played(), settles, and reads back the
// old and new score. getScoreChange() is static, so its pair outlives a single wrapper. The rule
// instance and the sides are global too, so the destructor resets them before the member rule goes
// away.
class OnlineScore : public ::testing::Test
{
protected:
    OnlineScore() { matchmodel::workingMRInstance = &rule; }
    ~OnlineScore() override
    {
        matchmodel::workingMRInstance = nullptr;
        played(0, 0);
    }

    static void played(int games, int sets)
    {
        matchmodel::Side::HOME.games = games;
        matchmodel::Side::AWAY.games = 0;
        matchmodel::Side::HOME.sets = sets;
        matchmodel::Side::AWAY.sets = 0;
    }

    static void scoreChange(int& oldScore, int& newScore)
    {
        MPwrapper::getScoreChange(oldScore, newScore);
    }

    matchmodel::MatchRule rule;
    // Must stay above the wrapper, because members are built in this order and make() takes the
    // link state.
    FakeLinkState link;
    MPwrapper online{MPwrapper::MULTI_TYPE_ONLINE, FakeGameLink::make(link)};
};

} // namespace

TEST_F(OnlineScore, TheChangeFollowsBothLevels)
{
    struct Case
    {
        int own;
        int opponent;
        int win;
        int loss;
    };
    // Equal scores do not always pay the same: 0 each gives 100 or -50, 2100 each 95 or -55, 9100
    // each 80 or -70.
    const Case cases[] = {
        {0, 0, 100, -50},   {699, 0, 100, -50},      {700, 2100, 130, -30}, {4200, 700, 15, -110},
        {9100, 0, 1, -120}, {7000, 7000, 95, -65},   {2100, 2100, 95, -55}, {9100, 9100, 80, -70},
        {0, 9100, 175, 0},  {700, 700 * 12, 175, 0}, {3500, 0, 20, -105},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.own << " vs " << c.opponent);
        online.SetScore(c.own);
        EXPECT_EQ(online.calOnlineScore(true, c.opponent), c.win);
        EXPECT_EQ(online.calOnlineScore(false, c.opponent), c.loss);
    }
    EXPECT_EQ(MPwrapper::getLevel(0), 1);
    EXPECT_EQ(MPwrapper::getLevel(699), 1);
    EXPECT_EQ(MPwrapper::getLevel(700), 2);
}

TEST_F(OnlineScore, TheStakeIsTakenBeforeAndSettledAfter)
{
    struct Case
    {
        const char* what;
        int score;
        int opponent;
        int games;
        int sets;
        bool won;
        bool counted;
        int heldDuring;
        int oldScore;
        int newScore;
        int stored;
    };
    // At 1000 each a loss costs 50, so 950 is held, and a win gives 1000 + 100 = 1100. With 30
    // points the stake is cut to 30 and the stored score stops at 0, while the reported score runs
    // on to 30 - 50 = -20. One game or one set is enough for the match to count as played.
    const Case cases[] = {
        {"a counted win", 1000, 1000, 1, 0, true, true, 950, 1000, 1100, 1100},
        {"a counted loss", 1000, 1000, 0, 1, false, true, 950, 1000, 950, 950},
        {"the stake is cut to the score", 30, 30, 1, 0, false, true, 0, 30, -20, 0},
        {"no game played", 1000, 1000, 0, 0, true, true, 950, 1000, 1000, 1000},
        {"not counted", 1000, 1000, 3, 1, false, false, 950, 1000, 1000, 1000},
        {"a missing score risks nothing", -666666, 0, 0, 0, false, false, -666666, -666666, -666666,
         0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        online.SetScore(c.score);
        online.beforeGame(c.opponent);
        EXPECT_EQ(online.GetScore(), c.heldDuring);
        played(c.games, c.sets);
        online.afterGame(c.won, c.counted);
        int oldScore = 0;
        int newScore = 0;
        scoreChange(oldScore, newScore);
        EXPECT_EQ(oldScore, c.oldScore);
        EXPECT_EQ(newScore, c.newScore);
        EXPECT_EQ(online.GetScore(), c.stored);
    }
}

TEST_F(OnlineScore, NothingHappensWithoutAStakeOrUnderWifi)
{
    online.SetScore(500);
    online.beforeGame(0);
    played(1, 0);
    online.afterGame(true, true);
    int oldBefore = 0;
    int newBefore = 0;
    scoreChange(oldBefore, newBefore);
    ASSERT_EQ(newBefore, 600);

    // The stake is already settled, so this call must change neither the score nor the reported
    // pair.
    online.afterGame(true, true);
    int oldScore = 0;
    int newScore = 0;
    scoreChange(oldScore, newScore);
    EXPECT_EQ(oldScore, oldBefore);
    EXPECT_EQ(newScore, newBefore);
    EXPECT_EQ(online.GetScore(), 600);

    FakeLinkState wifiLink;
    MPwrapper wifi(MPwrapper::MULTI_TYPE_WIFI, FakeGameLink::make(wifiLink));
    wifi.beforeGame(0);
    wifi.afterGame(false, true);
    // Under wifi a second call is allowed, since no stake is taken that could still be open.
    wifi.beforeGame(0);
    scoreChange(oldScore, newScore);
    EXPECT_EQ(newScore, newBefore);
    EXPECT_EQ(wifi.GetScore(), 0);
}

TEST_F(OnlineScore, ASecondStakeBeforeTheFirstIsSettledStops)
{
    online.SetScore(100);
    online.beforeGame(0);
    // The pattern is matched against the asserted condition printed by the dying child process, so
    // renaming that member breaks the test.
    EXPECT_DEATH(online.beforeGame(0), "!m_calScoreOnce");
}

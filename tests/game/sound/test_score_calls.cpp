/*
 * Checks the umpire's calls, the crowd and the result music that follow match events. The hook
 * turns an event of the rule into crowd sounds, started at once, and into entries of the sound
 * queue, which plays them one after another as its update is called. Most score tests call the
 * hook directly and compare the queued entries; the whole-game test scores points on a rule and
 * lets the events arrive by themselves. The queue, the two sides and the environment are shared by
 * the whole program, so the fixture resets them before and after.
 */
#include "SoundFixtures.h"
#include "WaitUntil.h"

#include "FakeGameLink.h"
#include "match/Ball.h"
#include "match/Environment.h"
#include "net/MPwrapper.h"
#include "rules/MatchRule.h"
#include "rules/mrutil.h"
#include "sound/SoundMRHook.h"
#include "sound/SoundManager.h"
#include "sound/SoundQueue.h"
#include "sound/StreamingSound.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{

using matchmodel::MatchRule;
using matchmodel::Side;

struct Queued
{
    irr::s32 id;
    float delay;
    irr::s32 flag;
    bool operator==(const Queued&) const = default;
};

std::vector<Queued> queued()
{
    std::vector<Queued> entries;
    for (const SoundQueue::soundList& entry : SoundQueue::getInstance().entries())
        entries.push_back({entry.id, entry.delay, entry.flag});
    return entries;
}

// GoogleTest finds this by argument lookup, so it must stay in the namespace of Queued; failed
// comparisons then show the fields.
void PrintTo(const Queued& q, std::ostream* os)
{
    *os << "{" << q.id << ", " << q.delay << ", " << q.flag << "}";
}

class ScoreCalls : public testing::Test
{
protected:
    void SetUp() override
    {
        folder.writeAll(0.05, 1.0);
        sound.setFileSystem(folder.files());
        Environment::GameState = 1;
        SoundQueue::getInstance().reset();
        Side::HOME = Side{0, 0, 0, "HOME"};
        Side::AWAY = Side{0, 0, 0, "AWAY"};
    }
    void TearDown() override
    {
        SoundQueue::getInstance().reset();
        Environment::GameState = -1;
        Environment::setBall(nullptr);
        Side::HOME = Side{0, 0, 0, "HOME"};
        Side::AWAY = Side{0, 0, 0, "AWAY"};
    }
    // Silences every effect so that the next crowd sound stands alone.
    void quiet()
    {
        sound.stopAllSounds();
        sound.update();
    }

    // The hook keeps a pointer to the manager, and the manager reads its sounds from the folder,
    // so they are declared in that order and destroyed in reverse.
    soundtest::SoundFolder folder;
    SoundManager sound;
    SoundMRHook hook{&sound};
};

TEST_F(ScoreCalls, NumbersBecomeTheirCalls)
{
    const irr::s32 expected[][2] = {{0, 77}, {15, 71}, {30, 81}, {40, 72}, {45, -1}, {-1, -1}};
    for (const auto& [score, id] : expected)
        EXPECT_EQ(SoundManager::transScoreToSoundId(score), id) << score;
}

// `home` and `away` count points won, so 1 stands for fifteen and 3 for forty; `first` and
// `second` are the expected sound ids, with -1 for no call.
struct Score
{
    const char* name;
    irr::s32 home, away, homeGames, awayGames;
    bool tieBreakSet; // games at 6-6 with 7 per set
    irr::s32 first, second;
};

class ScoreLines : public ScoreCalls, public testing::WithParamInterface<Score>
{
};

// Called from the home side's point of view.
TEST_P(ScoreLines, FromTheGivenSide)
{
    const Score& score = GetParam();
    MatchRule rule;
    rule.setGamesPerSet(6);
    Side::HOME = Side{score.home, score.homeGames, 0, "HOME"};
    Side::AWAY = Side{score.away, score.awayGames, 0, "AWAY"};
    ASSERT_EQ(rule.isTieBreak(), score.tieBreakSet);
    // Preset to -1 because getScoreSound may leave them untouched, as in the tie-break row at 5-3.
    irr::s32 first = -1;
    irr::s32 second = -1;
    SoundManager::getScoreSound(first, second, Side::HOME, rule);
    EXPECT_EQ(first, score.first);
    EXPECT_EQ(second, score.second);
}

// The given side's score comes first: 1-0 gives 71 for fifteen, then 77 for love. Level scores end
// in 65, so 2-2 gives 81 and 65, but 3-3 and 0-0 give no call here. In a tie-break from six points
// on, the leader is named, 79 for HOME or 66 for AWAY, followed by 64.
INSTANTIATE_TEST_SUITE_P(Points, ScoreLines,
                         testing::Values(Score{"FifteenLove", 1, 0, 0, 0, false, 71, 77},
                                         Score{"LoveThirty", 0, 2, 0, 0, false, 77, 81},
                                         Score{"ThirtyAll", 2, 2, 0, 0, false, 81, 65},
                                         Score{"FifteenAll", 1, 1, 0, 0, false, 71, 65},
                                         Score{"FortyFortyCallsNothing", 3, 3, 0, 0, false, -1, -1},
                                         Score{"LoveAllCallsNothing", 0, 0, 0, 0, false, -1, -1},
                                         Score{"TieBreakHomeLeads", 7, 6, 6, 6, true, 79, 64},
                                         Score{"TieBreakAwayLeads", 6, 7, 6, 6, true, 66, 64},
                                         Score{"TieBreakLevel", 6, 6, 6, 6, true, -1, -1},
                                         Score{"TieBreakBelowSixLeavesTheOutputs", 5, 3, 6, 6, true,
                                               -1, -1}),
                         [](const testing::TestParamInfo<Score>& info) { return info.param.name; });

TEST_F(ScoreCalls, EventsQueueTheirLinesAndStartTheCrowd)
{
    MatchRule rule;
    // A point for the user at thirty-all: 31 or 32 by the parity of rand.
    Side::HOME.points = 2;
    Side::AWAY.points = 2;
    // The seed is set twice: the first draw tells the test which of the two crowd sounds to
    // expect, and reseeding lets the hook draw the same number. Another rand() call before the
    // hook's own would break this.
    std::srand(11);
    const int parity = std::rand() % 2;
    std::srand(11);
    quiet();
    hook.scoreChanged(rule, Side::HOME, matchmodel::PLAYER_0, false);
    EXPECT_TRUE(sound.isPlaying(parity == 0 ? 31 : 32));
    EXPECT_FALSE(sound.isPlaying(parity == 0 ? 32 : 31));
    EXPECT_EQ(queued(), (std::vector<Queued>{{81, 0.0f, 0}, {65, 1.0f, 0}}));

    // A lost ball brings new balls; advantage names the point's winner.
    SoundQueue::getInstance().reset();
    Ball ball;
    ball.setBallDeadType(EBDT_NET);
    Environment::setBall(&ball);
    Side::HOME.points = 3;
    Side::AWAY.points = 4;
    quiet();
    hook.scoreChanged(rule, Side::AWAY, matchmodel::PLAYER_0, false);
    EXPECT_TRUE(sound.isPlaying(36) || sound.isPlaying(37));
    EXPECT_EQ(queued(), (std::vector<Queued>{{45, 0.0f, 0}, {66, 1.0f, 0}, {64, 1.0f, 0}}));
    // `ball` lives on this test's stack and is gone before TearDown runs, so the global pointer is
    // cleared here.
    Environment::setBall(nullptr);

    SoundQueue::getInstance().reset();
    // Two faults and a deuce leave two lines, so one of the faults is silent; 68 is the deuce
    // call.
    hook.serveFaulted(rule, Side::HOME, 1);
    hook.serveFaulted(rule, Side::HOME, 2);
    hook.deuceReached(rule, Side::HOME);
    EXPECT_EQ(queued(), (std::vector<Queued>{{52, 0.0f, 0}, {68, 1.0f, 0}}));

    SoundQueue::getInstance().reset();
    quiet();
    std::srand(3);
    const bool odd = std::rand() % 2 == 1;
    std::srand(3);
    hook.gameEnded(rule, Side::AWAY);
    EXPECT_TRUE(sound.isPlaying(odd ? 40 : 34));
    quiet();
    // The queue is not reset after gameEnded, so the list below covers three events: 73 and 66 for
    // the game to AWAY, 80 and 79 for the set to HOME, then 76, 79 and music 4 for the match. The
    // music entry has flag 1 and a delay of 0.5; a match won by AWAY ends in music 1.
    hook.setEnded(rule, Side::HOME);
    hook.matchEnded(rule, Side::HOME);
    EXPECT_TRUE(sound.isPlaying(33));
    EXPECT_EQ(queued(), (std::vector<Queued>{{73, 0.0f, 0},
                                             {66, 1.0f, 0},
                                             {80, 1.0f, 0},
                                             {79, 1.0f, 0},
                                             {76, 1.0f, 0},
                                             {79, 1.0f, 0},
                                             {4, 0.5f, 1}}));
    SoundQueue::getInstance().reset();
    hook.matchEnded(rule, Side::AWAY);
    EXPECT_EQ(queued(), (std::vector<Queued>{{76, 0.0f, 0}, {66, 1.0f, 0}, {1, 0.5f, 1}}));
}

// Each device of a network match hears its own side: the host plays HOME,
// the joiner AWAY. The rule's user side is HOME on both, so the joiner
// once cheered the host's points and played the host's music at the end.
TEST_F(ScoreCalls, EachDeviceOfANetworkMatchHearsItsOwnSide)
{
    // The facade is built on this state and the global points at the facade, both of them locals.
    // TearDown resets neither that pointer nor GameMode, so the end of the test does.
    testsupport::FakeLinkState link;
    MPwrapper facade(MPwrapper::MULTI_TYPE_WIFI, testsupport::FakeGameLink::make(link));
    MPwrapper::g_MPwrapper = &facade;
    Environment::GameMode = 1;
    const struct
    {
        bool master;
        bool cheers;
        std::vector<Queued> end;
        bool won;
    } devices[] = {
        {true, true, {{76, 0.0f, 0}, {79, 1.0f, 0}, {4, 0.5f, 1}}, true},
        {false, false, {{76, 0.0f, 0}, {66, 1.0f, 0}, {1, 0.5f, 1}}, false},
    };
    for (const auto& device : devices)
    {
        SCOPED_TRACE(device.master ? "host" : "joiner");
        // Set before the rule is created, so that the pass runs as host or joiner from its start.
        // For the same HOME win the host then expects 79 and music 4, the joiner 66 and music 1.
        link.master = device.master;
        MatchRule* rule = matchmodel::mrutil::createNewMR();
        Side::HOME.points = 1;
        quiet();
        hook.scoreChanged(*rule, Side::HOME, matchmodel::PLAYER_0, false);
        EXPECT_EQ(sound.isPlaying(31) || sound.isPlaying(32), device.cheers);
        EXPECT_EQ(sound.isPlaying(36) || sound.isPlaying(37), !device.cheers);
        // HOME takes the match: the umpire names the winner, the music says
        // whether this device won, and so does every screen that asks.
        SoundQueue::getInstance().reset();
        Side::HOME.sets = 2;
        hook.matchEnded(*rule, Side::HOME);
        EXPECT_EQ(queued(), device.end);
        EXPECT_EQ(matchmodel::mrutil::hasUserWon(), device.won);
        matchmodel::mrutil::deleteMR();
        // Points and sets go back to zero so that the second device starts from the same score as
        // the first.
        Side::HOME = Side{0, 0, 0, "HOME"};
    }
    MPwrapper::g_MPwrapper = nullptr;
    Environment::GameMode = 0;
}

TEST_F(ScoreCalls, AGameStartThanksTheCrowdOnlyAfterTheFirstGame)
{
    MatchRule rule;
    hook.gameStarted(rule, false);
    EXPECT_TRUE(queued().empty()) << "the first game of a set";
    // With no game played nothing is queued; once AWAY has one, a line drawn from these three
    // comes first and 58 follows. The expected draw is found by seeding twice, as for the crowd.
    const irr::s32 lines[] = {56, 50, 57};
    for (const unsigned seed : {1u, 2u, 5u, 9u})
    {
        SoundQueue::getInstance().reset();
        Side::AWAY.games = 1;
        std::srand(seed);
        const irr::s32 expected = lines[std::rand() % 3];
        std::srand(seed);
        hook.gameStarted(rule, true);
        EXPECT_EQ(queued(), (std::vector<Queued>{{expected, 0.0f, 0}, {58, 1.0f, 0}})) << seed;
    }
}

TEST_F(ScoreCalls, AWholeGameWithDeuceAndAdvantage)
{
    // The home side serves; the test's manager registered its hook.
    MatchRule* rule = matchmodel::mrutil::createNewMR();
    matchmodel::mrutil::_internal::flushHookQueue();
    rule->startNewMatch(true);
    SoundQueue::getInstance().reset();
    // The server's score is called first: HOME reaches 30-0, AWAY draws level with 81 and 65, and
    // its next point gives 81 and 72, thirty-forty. At deuce the score itself has no call, so two
    // silent -1 entries stand before 68. Advantage passes from 79 to 66, and AWAY takes the game
    // with 73 and 66.
    const struct
    {
        char winner;
        std::vector<irr::s32> calls;
    } points[] = {
        {'H', {71, 77}},     {'H', {81, 77}}, {'A', {81, 71}},     {'A', {81, 65}}, {'A', {81, 72}},
        {'H', {-1, -1, 68}}, {'H', {79, 64}}, {'A', {-1, -1, 68}}, {'A', {66, 64}}, {'A', {73, 66}},
    };
    std::string played;
    for (const auto& point : points)
    {
        played += point.winner;
        SoundQueue::getInstance().reset();
        rule->addScore(point.winner == 'H' ? Side::HOME : Side::AWAY);
        std::vector<irr::s32> ids;
        for (const Queued& entry : queued())
            ids.push_back(entry.id);
        EXPECT_EQ(ids, point.calls) << "after " << played;
    }
    EXPECT_EQ(Side::AWAY.games, 1);
    matchmodel::mrutil::deleteMR();
}

class Queue : public ScoreCalls
{
};

TEST_F(Queue, AnEntryAfterAResetStartsAtOnce)
{
    SoundQueue& queue = SoundQueue::getInstance();
    // The delay of 3 s is not waited for, because nothing played before this entry. An entry
    // leaves the list when it becomes current, so the list is empty while 62 sounds.
    queue.push(3.0f, 62, 0);
    queue.update(0.016f);
    EXPECT_EQ(queue.currentId(), 62);
    EXPECT_TRUE(sound.isPlaying(62));
    EXPECT_TRUE(queue.entries().empty());
}

TEST_F(Queue, HoldKeepsEntriesWaiting)
{
    SoundQueue& queue = SoundQueue::getInstance();
    queue.m_hold = true;
    queue.push(1.0f, 61, 0);
    queue.push(1.0f, 62, 0);
    queue.update(0.1f);
    queue.update(0.1f);
    EXPECT_EQ(queue.entries().size(), 2u);
    EXPECT_FALSE(sound.isPlaying(61));
    // Releasing the hold starts the first entry alone; the second goes on waiting behind it.
    queue.m_hold = false;
    queue.update(0.1f);
    EXPECT_TRUE(sound.isPlaying(61));
    EXPECT_EQ(queue.entries().size(), 1u);
}

TEST_F(Queue, ASilentEntryKeepsItsPlace)
{
    SoundQueue& queue = SoundQueue::getInstance();
    // An id of -1 becomes current and plays nothing. It gives way on the second update after its
    // own, so 62 starts after 0.02 s in all and the delays of 1 s are not waited out.
    queue.push(1.0f, -1, 0);
    queue.push(1.0f, 62, 0);
    queue.update(0.01f);
    EXPECT_EQ(queue.currentId(), -1);
    EXPECT_EQ(queue.entries().size(), 1u);
    queue.update(0.01f);
    EXPECT_EQ(queue.entries().size(), 1u) << "one update after";
    queue.update(0.01f);
    EXPECT_EQ(queue.currentId(), 62) << "two updates after";
    EXPECT_TRUE(sound.isPlaying(62));
}

TEST_F(Queue, AnEntryWaitsForTheSoundAndTheDelayBeforeIt)
{
    SoundQueue& queue = SoundQueue::getInstance();
    queue.push(0.0f, 61, 0);
    queue.push(0.5f, 62, 0);
    queue.push(0.0f, 63, 0);
    queue.update(0.01f);
    ASSERT_EQ(queue.currentId(), 61);
    ASSERT_TRUE(testsupport::waitUntil(
        [&]
        {
            // A step of zero adds no time to the delay, so what ends the wait is the real end of
            // sound 61.
            queue.update(0.0f);
            return queue.currentId() != 61;
        }));
    ASSERT_EQ(queue.currentId(), 62);
    // 62 holds the next entry for half a second after it starts, even once
    // its own sound has ended.
    ASSERT_TRUE(testsupport::waitUntil(
        [&]
        {
            queue.update(0.0f);
            return !sound.isPlaying(62);
        }));
    // The delay of 0.5 s belongs to 62 and holds back its successor: 40 steps of 0.01 s make 0.4
    // s, too little, and 20 more make 0.6 s.
    for (int frame = 0; frame < 40; ++frame)
        queue.update(0.01f);
    EXPECT_EQ(queue.currentId(), 62) << "0.4 s of frames";
    for (int frame = 0; frame < 20; ++frame)
        queue.update(0.01f);
    EXPECT_EQ(queue.currentId(), 63);
}

// The match's last lines end with its result music, whether the queue
// reaches it while the finished match still runs or under its summary: the
// music once waited for the menus and was never heard.
TEST_F(Queue, TheMatchsEndPlaysOutToItsResultMusic)
{
    const struct
    {
        const char* what;
        Side* winner;
        irr::s32 gameState;
        irr::s32 music;
    } cases[] = {
        {"won, in the match", &Side::HOME, 1, kMusicWin},
        {"won, under the summary", &Side::HOME, 2, kMusicWin},
        {"lost, in the match", &Side::AWAY, 1, kMusicLose},
        {"lost, under the summary", &Side::AWAY, 2, kMusicLose},
    };
    MatchRule rule;
    SoundQueue& queue = SoundQueue::getInstance();
    for (const auto& c : cases)
    {
        queue.reset();
        // Music left over from the case before would satisfy the wait below on its first poll,
        // since neighbouring cases expect the same piece.
        sound.stopMusic();
        Environment::GameState = c.gameState;
        hook.matchEnded(rule, *c.winner);
        // The effects last 0.05 s: a tenth of a second a frame plays the
        // lines and their delays out within the bound.
        testsupport::waitUntil(
            [&]
            {
                queue.update(0.1f);
                sound.update();
                return sound.isPlaying(c.music);
            },
            60000, 5);
        // The wait's own result is dropped; if it ran out of time, these checks fail and name the
        // case.
        EXPECT_TRUE(queue.entries().empty()) << c.what;
        EXPECT_EQ(sound.m_currentMusic, c.music) << c.what;
        EXPECT_EQ(sound.getStream()->getState(), StreamingSound::kPlaying) << c.what;
    }
    sound.stopMusic();
}

} // namespace

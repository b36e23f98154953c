/*
 * Checks what surrounds the scoring of a match: listeners and hooks, statistics, the working rule,
 * the named configurations and the link to the save record. Hooks wait in a queue until
 * flushHookQueue hands them to the working rule, so they must be registered and flushed before
 * startNewMatch to hear the match begin. Settings travel from a configuration or a saved record
 * into the rule, and the score travels between the record and the two sides. Side::HOME,
 * Side::AWAY, the queue, the working rule and the configurations are shared by the whole program,
 * which is why fixtures and tests put them back at the end.
 */
#include "PointByPointMatch.h"

#include "match/Environment.h"
#include "match/Player.h"
#include "rules/MatchRecordLink.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using matchmodel::MatchRule;
using matchmodel::MatchRuleListener;
using matchmodel::PlayerID;
using matchmodel::Side;
namespace mrutil = matchmodel::mrutil;
using Events = std::vector<std::string>;

namespace
{

// Runs an action inside its score event.
class Reactor : public MatchRuleListener
{
public:
    std::function<void()> onScore;
    int scores = 0;
    void scoreChanged(MatchRule&, Side&, PlayerID, bool) override
    {
        // Counted before the action runs, so the event in which a listener removes itself is
        // included in its own count.
        ++scores;
        if (onScore)
            onScore();
    }
};

class Listeners : public rulestest::MatchTest
{
};

TEST_F(Listeners, OneAddedDuringAnEventHearsFromTheNextEvent)
{
    start();
    Reactor first;
    Reactor late;
    first.onScore = [&] { rule->addMatchRuleListener(&late); };
    rule->addMatchRuleListener(&first);
    play("H");
    EXPECT_EQ(late.scores, 0);
    // Without this the second point would add late once more.
    first.onScore = nullptr;
    play("H");
    EXPECT_EQ(late.scores, 1);
}

TEST_F(Listeners, OneRemovedDuringAnEventHearsNoMore)
{
    start();
    Reactor leaving;
    Reactor staying;
    leaving.onScore = [&] { rule->removeMatchRuleListener(&leaving); };
    rule->addMatchRuleListener(&leaving);
    rule->addMatchRuleListener(&staying);
    play("H");
    // Whether staying hears the very event in which its neighbour leaves is left open; the test
    // takes the count as it stands and requires exactly one more from the next point.
    const int heard = staying.scores;
    play("H");
    EXPECT_EQ(leaving.scores, 1);
    EXPECT_EQ(staying.scores, heard + 1) << "the list is read afresh for the next event";
    // The listener has already left during the first event, so there is nothing to remove and the
    // result is false.
    EXPECT_FALSE(rule->removeMatchRuleListener(&leaving));
}

TEST_F(Listeners, StatisticsAreCountedBeforeTheOthersHear)
{
    start();
    Reactor reactor;
    int seen = -1;
    reactor.onScore = [&] { seen = rule->getStatistics().getTotalScoreFor(Side::HOME); };
    rule->addMatchRuleListener(&reactor);
    play("HH");
    // The reactor's second call already sees 2 points, so the statistics had counted the point
    // before this listener was told of it.
    EXPECT_EQ(seen, 2);
}

TEST_F(Listeners, StatisticsCountThePointsAndGamesOfTheMatch)
{
    struct Case
    {
        const char* why;
        rulestest::MatchSettings settings;
        const char* points;
        int home;
        int away;
        int games;
    };
    // In the tie-break case one-game sets stand at 1-1 after HHHH and AAAA, and seven more points
    // win the tie-break: 4 + 7 = 11 for HOME, 4 for AWAY, three games. In the deuce case AWAY goes
    // from 0-3 to 5-3, so the score runs past 40 point by point.
    const Case cases[] = {
        {"a love game", {}, "HHHH", 4, 0, 1},
        {"a double fault is the receiver's point", {}, "FFHHH", 3, 1, 0},
        {"deuce game", {}, "HHHAAAAA", 3, 5, 1},
        {"a tie-break is one game", {1, 3}, "HHHHAAAAHHHHHHH", 11, 4, 3},
        // The match's last game is not counted: nothing is served after it.
        {"a set and the match", {1, 1}, "HHHHHHHH", 8, 0, 1},
    };
    for (const Case& test : cases)
    {
        start(test.settings);
        play(test.points);
        EXPECT_EQ(rule->getStatistics().getTotalScoreFor(Side::HOME), test.home) << test.why;
        EXPECT_EQ(rule->getStatistics().getTotalScoreFor(Side::AWAY), test.away) << test.why;
        EXPECT_EQ(rule->getStatistics().getTotalGamePoints(), test.games) << test.why;
        // Ends this case's match before the next start. The framework calls TearDown again after
        // the test, so it has to tolerate a second run.
        TearDown();
    }
}

TEST_F(Listeners, ARestartedMatchCountsFromZero)
{
    MatchRule& restarted = start();
    winGames("HA");
    restarted.startNewMatch(true);
    EXPECT_EQ(restarted.getStatistics().getTotalGamePoints(), 0);
    EXPECT_EQ(restarted.getStatistics().getTotalScoreFor(Side::HOME), 0);
    EXPECT_EQ(restarted.getServerID(), matchmodel::PLAYER_0);
    // The same rule object as restarted; a rally hit counted after the restart begins at 1.
    rule->addRallyCount();
    EXPECT_EQ(restarted.getStatistics().getRallyCount(), 1);
}

// --- The hook queue and the working rule --------------------------------

class Hooks : public testing::Test
{
protected:
    void TearDown() override
    {
        // A hook registered twice stands in the queue twice, so the front is removed until nothing
        // is left; a hook kept here would reach the next test's rule.
        while (!mrutil::getHookQueue().empty())
            mrutil::removeMRHook(mrutil::getHookQueue().front());
        mrutil::deleteMR();
        Environment::destroy();
        // The sides outlive the rule, so their score would otherwise carry over into the next
        // test.
        for (Side* side : {&Side::HOME, &Side::AWAY})
            side->points = side->games = side->sets = 0;
    }

    MatchRule& newMatch()
    {
        MatchRule* rule = mrutil::createNewMR();
        // Has to come between creating the rule and starting the match: the queue needs a working
        // rule to flush into, and a hook handed over later would miss match-start.
        mrutil::_internal::flushHookQueue();
        rule->startNewMatch(true);
        return *rule;
    }
};

TEST_F(Hooks, AHookRegisteredTwiceHearsEverythingTwice)
{
    auto* hook = new rulestest::EventRecorder();
    mrutil::registerMRHook(hook);
    mrutil::registerMRHook(hook);
    // One reference from new and one for each registration. The test keeps its own until the end
    // so that it can still read the events and the count after a removal.
    EXPECT_EQ(hook->getReferenceCount(), 3);
    newMatch().addScore(Side::HOME);
    EXPECT_EQ(hook->events,
              (Events{"match-start", "match-start", "set-start", "set-start", "game-start server=0",
                      "game-start server=0", "score HOME next=0", "score HOME next=0"}));
    mrutil::removeMRHook(hook);
    // One removal takes back one registration, not both.
    EXPECT_EQ(hook->getReferenceCount(), 2);
    mrutil::removeMRHook(hook);
    hook->drop();
    EXPECT_TRUE(mrutil::getHookQueue().empty());
}

TEST_F(Hooks, AHookReachesOnlyTheNextRule)
{
    auto* hook = new rulestest::EventRecorder();
    MatchRule& current = newMatch();
    mrutil::registerMRHook(hook);
    // The queue now keeps the hook alive, and the test may go on reading it through the plain
    // pointer.
    hook->drop();
    current.addScore(Side::HOME);
    // The running match was started before the registration, and a registration alone does not
    // reach it; the hook has to wait for the next flush.
    EXPECT_TRUE(hook->events.empty());
    newMatch();
    EXPECT_EQ(hook->events.front(), "match-start");
}

TEST_F(Hooks, TheQueuedHooksHearInQueueOrder)
{
    std::string order;
    struct Named : MatchRuleListener
    {
        Named(std::string& order, char name) : order(order), name(name) {}
        void matchStarted(MatchRule&) override { order += name; }
        std::string& order;
        char name;
    };
    for (char name : {'a', 'b', 'c'})
    {
        auto* hook = new Named(order, name);
        mrutil::registerMRHook(hook);
        hook->drop();
    }
    newMatch();
    EXPECT_EQ(order, "abc");
}

TEST_F(Hooks, RemovingTheLastReferenceDeletesTheHook)
{
    struct Counted : MatchRuleListener
    {
        explicit Counted(bool& deleted) : deleted(deleted) {}
        // Writes to a local of the test, so the hook has to die before the test body returns;
        // leaving it to TearDown would be too late.
        ~Counted() override { deleted = true; }
        bool& deleted;
    };
    bool deleted = false;
    auto* hook = new Counted(deleted);
    mrutil::registerMRHook(hook);
    hook->drop();
    mrutil::removeMRHook(nullptr);
    EXPECT_FALSE(deleted) << "a listener not queued changes nothing";
    mrutil::removeMRHook(hook);
    EXPECT_TRUE(deleted);
}

TEST_F(Hooks, TheWorkingRuleIsReplacedAndDeleted)
{
    MatchRule* first = mrutil::createNewMR();
    EXPECT_EQ(matchmodel::workingMRInstance, first);
    MatchRule* second = mrutil::createNewMR();
    EXPECT_EQ(matchmodel::workingMRInstance, second);
    mrutil::deleteMR();
    EXPECT_EQ(matchmodel::workingMRInstance, nullptr);
    // Flushing needs a working rule; after deleteMR there is none, and the assertion stops the
    // program.
    EXPECT_DEATH(mrutil::_internal::flushHookQueue(), ": workingMRInstance");
}

TEST_F(Hooks, ServerReceiverAndPartnerAreTheMatchWorldsPlayers)
{
    Player* players[4];
    for (int slot = 0; slot < 4; ++slot)
    {
        // The players are told apart by the slot they are put in, not by anything given to their
        // constructor.
        players[slot] = new Player();
        Environment::setPlayer(slot, players[slot], nullptr);
        players[slot]->drop();
    }
    MatchRule& rule = newMatch();
    rule.setDoublePlay(true);
    EXPECT_EQ(mrutil::getServer(), players[0]);
    EXPECT_EQ(mrutil::getServeReceiver(), players[1]);
    rule.addScore(Side::AWAY);
    // In doubles the receivers take turns: player 1 receives at 0-0 and player 3 after one point,
    // while player 0 goes on serving.
    EXPECT_EQ(mrutil::getServeReceiver(), players[3]);
    EXPECT_EQ(mrutil::getPartner(players[0]), players[2]);
    EXPECT_EQ(mrutil::getPartner(players[3]), players[1]);
    Player stranger;
    // A player who stands in no slot has no partner, and the answer is null rather than an
    // assertion.
    EXPECT_EQ(mrutil::getPartner(&stranger), nullptr);
}

TEST(MatchLead, SetsCountBeforeGamesBeforePoints)
{
    struct Score
    {
        int sets, games, points;
    };
    struct Case
    {
        Score home;
        Score away;
        const Side* leader;
    };
    // Each pair sets a higher rank against a bigger lower one: one set beats nine games, and 3
    // games to 2 beats nine points. The last pair is level in everything, so there is no leader
    // and the user has not won either.
    const Case cases[] = {
        {{1, 2, 2}, {1, 2, 1}, &Side::HOME}, // 30-15 at one set all, 2-2
        {{1, 0, 0}, {0, 9, 0}, &Side::HOME}, {{0, 3, 0}, {0, 2, 9}, &Side::HOME},
        {{2, 1, 0}, {2, 1, 3}, &Side::AWAY}, {{1, 1, 1}, {1, 1, 1}, nullptr},
    };
    MatchRule* rule = mrutil::createNewMR();
    for (const Case& test : cases)
    {
        Side::HOME.sets = test.home.sets;
        Side::HOME.games = test.home.games;
        Side::HOME.points = test.home.points;
        Side::AWAY.sets = test.away.sets;
        Side::AWAY.games = test.away.games;
        Side::AWAY.points = test.away.points;
        EXPECT_EQ(mrutil::getCurWinSide(), test.leader);
        EXPECT_EQ(mrutil::hasUserWon(), test.leader == &rule->getUserSide());
    }
    // The last case leaves HOME at 1 set, 1 game and 1 point. The result fits 10000 for a set,
    // 1000 for a game and 1 for a point, by which one set (10000) outranks nine games (9000).
    EXPECT_EQ(mrutil::calcPoint(Side::HOME), 11001);
    mrutil::deleteMR();
    Side::HOME = {0, 0, 0, "HOME"};
    Side::AWAY = {0, 0, 0, "AWAY"};
}

// --- Configurations and the save record ---------------------------------

TEST(MatchConfigurations, DefaultIsThreeGamesThreeSetsSinglesPlayerZero)
{
    matchmodel::MRConfigManager::init();
    const matchmodel::MatchRuleConfig& config = matchmodel::MRConfigManager::getDefault();
    EXPECT_EQ(config.gamesPerSet, 3);
    EXPECT_EQ(config.setsPerMatch, 3);
    EXPECT_EQ(config.matchInitServerID, matchmodel::PLAYER_0);
    EXPECT_FALSE(config.doublePlay);

    // A separate array, so its address differs from that of any literal and only a comparison of
    // the characters can find the entry.
    char name[] = "default";
    matchmodel::MRConfigManager::getConfig(name).gamesPerSet = 6;
    EXPECT_EQ(config.gamesPerSet, 6) << "a name is found by its text";

    matchmodel::MatchRuleConfig doubles;
    doubles.doublePlay = true;
    matchmodel::MRConfigManager::addConfig("doubles", doubles);
    EXPECT_TRUE(matchmodel::MRConfigManager::getConfig("doubles").doublePlay);
    // An unknown name yields a configuration with the default three sets instead of failing.
    EXPECT_EQ(matchmodel::MRConfigManager::getConfig("missing").setsPerMatch, 3);
    // Resets the default entry in place: the reference taken at the top reads 3 again. The reset
    // also keeps the 6 away from later tests.
    matchmodel::MRConfigManager::init();
    EXPECT_EQ(config.gamesPerSet, 3);
    record::getInstance().setMatchLink(nullptr);
}

TEST(MatchConfigurations, ParsedIntoTheRule)
{
    matchmodel::MatchRuleConfig config;
    config.gamesPerSet = 6;
    config.setsPerMatch = 5;
    config.doublePlay = true;
    config.matchInitServerID = matchmodel::PLAYER_3;
    MatchRule rule;
    rule.parseConfig(config);
    EXPECT_EQ(rule.getGamesPerSet(), 6);
    EXPECT_EQ(rule.getSetsPerMatch(), 5);
    EXPECT_TRUE(rule.isDoublePlay());
    EXPECT_EQ(rule.getMatchInitServerID(), matchmodel::PLAYER_3);
    // The rule takes over the first server at once, before a match has been started.
    EXPECT_EQ(rule.getServerID(), matchmodel::PLAYER_3);
}

class SaveRecordLink : public testing::Test
{
protected:
    void SetUp() override
    {
        // Also installs the link that the next line fetches; TearDown takes it out again.
        matchmodel::MRConfigManager::init();
        link = &record::getInstance().matchLink();
    }
    void TearDown() override
    {
        record::getInstance().setMatchLink(nullptr);
        mrutil::deleteMR();
        Side::HOME = {0, 0, 0, "HOME"};
        Side::AWAY = {0, 0, 0, "AWAY"};
        // Taking the startup function clears it, so a test that set one leaves nothing behind.
        MatchRecordLink::takeScoreStartup();
    }
    RecordMatchLink* link = nullptr;
};

TEST_F(SaveRecordLink, CarriesTheDefaultConfiguration)
{
    ASSERT_NE(dynamic_cast<MatchRecordLink*>(link), nullptr);
    // The fields are games per set, sets per match, first server, doubles and the second flag; the
    // record holds the two flags as numbers.
    link->setDefaultMatchConfig({6, 5, 3, 1, 1});
    const matchmodel::MatchRuleConfig& config = matchmodel::MRConfigManager::getDefault();
    EXPECT_EQ(config.gamesPerSet, 6);
    EXPECT_EQ(config.setsPerMatch, 5);
    EXPECT_EQ(config.matchInitServerID, matchmodel::PLAYER_3);
    EXPECT_TRUE(config.doublePlay);
    EXPECT_TRUE(config.secondFlag);
    const RecordMatchLink::MatchConfig saved = link->defaultMatchConfig();
    EXPECT_EQ(saved.gamesPerSet, 6);
    EXPECT_EQ(saved.firstServer, 3);
    EXPECT_EQ(saved.doubles, 1);
}

TEST_F(SaveRecordLink, KeepsTheConfigurationWhenTheSavedOneIsDamaged)
{
    // Zero, negative and very large counts are damaged, and so is a first server outside the
    // match: 2 is refused in singles and 4 even in doubles. The last entry has a valid doubles
    // flag beside its -5 sets, and kept.doubles must stay 0, so a record is taken whole or not at
    // all.
    const RecordMatchLink::MatchConfig damaged[] = {
        {0, 3, 0, 0, 0}, {3, 0, 0, 0, 0},   {3, 3, -1, 0, 0}, {3, 3, 2, 0, 0},
        {3, 3, 4, 1, 0}, {100, 3, 0, 0, 0}, {3, -5, 0, 1, 0},
    };
    for (const RecordMatchLink::MatchConfig& saved : damaged)
    {
        LogCapture log;
        link->setDefaultMatchConfig(saved);
        EXPECT_TRUE(log.contains("damaged")) << saved.gamesPerSet << " " << saved.firstServer;
        const RecordMatchLink::MatchConfig kept = link->defaultMatchConfig();
        EXPECT_EQ(kept.gamesPerSet, 3);
        EXPECT_EQ(kept.setsPerMatch, 3);
        EXPECT_EQ(kept.firstServer, 0);
        EXPECT_EQ(kept.doubles, 0);
    }
}

TEST_F(SaveRecordLink, SavesAndRestoresTheWorkingScore)
{
    RecordMatchLink::SideScore home;
    RecordMatchLink::SideScore away;
    EXPECT_FALSE(link->getWorkingScore(home, away)) << "no match";
    EXPECT_FALSE(link->isWorkingMatchDoubles());
    MatchRule* rule = mrutil::createNewMR();
    rule->setDoublePlay(true);
    EXPECT_TRUE(link->isWorkingMatchDoubles());
    // Each side is given as points, games, sets, so HOME stands at 2 points, 1 game and 1 set.
    link->setWorkingScore({2, 1, 1}, {3, 2, 0});
    EXPECT_EQ(Side::HOME.points, 2);
    EXPECT_EQ(Side::AWAY.games, 2);
    // With false the new match keeps the restored score; true would reset it.
    rule->startNewMatch(false);
    ASSERT_TRUE(link->getWorkingScore(home, away));
    EXPECT_EQ(home.sets, 1);
    EXPECT_EQ(away.points, 3);

    LogCapture log;
    link->setWorkingScore({2, -1, 1}, {3, 2, 0});
    // Here the damage is in AWAY's sets while HOME's values are good, so both sides have to be
    // checked before either is written.
    link->setWorkingScore({2, 1, 1}, {3, 2, 1000000});
    EXPECT_TRUE(log.contains("damaged"));
    EXPECT_EQ(Side::HOME.games, 1) << "a damaged score restores nothing";
    EXPECT_EQ(Side::AWAY.sets, 0);
}

TEST_F(SaveRecordLink, HandsTheScoreStartupOverOnce)
{
    // Static because a lambda converts to a plain function pointer only if it captures nothing.
    static bool ran = false;
    link->setScoreStartup([] { ran = true; });
    void (*startup)() = MatchRecordLink::takeScoreStartup();
    ASSERT_NE(startup, nullptr);
    startup();
    EXPECT_TRUE(ran);
    EXPECT_EQ(MatchRecordLink::takeScoreStartup(), nullptr);
}

} // namespace

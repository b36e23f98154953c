#include "BetweenPointCommands.h"

#include "rules/IGGlobalMRHook.h"
#include "rules/MPI.h"
#include "rules/MatchLog.h"
#include "rules/MatchRule.h"
#include "rules/SeqMPIProcessing.h"
#include "rules/TimingCommands.h"
#include "rules/XRuleSetForPlayer.h"
#include "rules/mrutil.h"

#include "FakeGameLink.h"
#include "match/AnimPlayer.h"
#include "match/Ball.h"
#include "match/Environment.h"
#include "match/Player.h"
#include "net/MPwrapper.h"

#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

using namespace rulestest;
using matchmodel::MatchRule;
using matchmodel::Side;
using Names = std::vector<std::string>;

namespace
{

std::string className(const Command& command)
{
    int status = 0;
    const char* mangled = typeid(command).name();
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string text = status == 0 ? name.get() : mangled;
    const std::string prefix = "seqmpip::";
    return text.rfind(prefix, 0) == 0 ? text.substr(prefix.size()) : text;
}

class HookTest : public HudFixture
{
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        AnimPlayer::installFactory();
        registry = std::make_unique<MPI>(true);
        ruleSet = new XRuleSetForPlayer();
        rule = matchmodel::mrutil::createNewMR();
        hook = new IGGlobalMRHook(ruleSet);
    }
    void TearDown() override
    {
        hook->drop();
        SeqMPIProcessing::deleteSeqMPIProc();
        ruleSet->drop();
        registry.reset();
        Environment::destroy();
        Environment::GameMode = 0;
        delete MPwrapper::g_MPwrapper;
        MPwrapper::g_MPwrapper = nullptr;
        HudFixture::TearDown();
    }

    void addPlayers(int count)
    {
        for (int slot = 0; slot < count; ++slot)
        {
            const float y = slot % 2 == 0 ? -12.0f : 12.0f;
            auto* player = new Player(slot, {0.0f, y, 0.0f}, {0.0f, -y / 12.0f, 0.0f},
                                      slot == 0 ? Player::PT_LOCAL : Player::PT_COMPUTER);
            player->setSide(slot & 1);
            Environment::setPlayer(slot, player, nullptr);
            player->drop();
        }
        rule->setDoublePlay(count == 4);
        rule->startNewMatch(true);
    }

    // The queued commands since the last call, by class.
    Names take()
    {
        Names names;
        for (const Command* command : SeqMPIProcessing::getInst()->getQueue())
            names.push_back(className(*command));
        registry->startNewSession();
        SeqMPIProcessing::createNewSeqMPIProc();
        return names;
    }

    void games(int home, int away, int homeSets = 0, int awaySets = 0)
    {
        Side::HOME.games = home;
        Side::AWAY.games = away;
        Side::HOME.sets = homeSets;
        Side::AWAY.sets = awaySets;
    }

    // An online facade starts with a stake against an equal opponent.
    void network(bool master, int multiType)
    {
        Environment::GameMode = 1;
        link.master = master;
        delete MPwrapper::g_MPwrapper;
        MPwrapper::g_MPwrapper = new MPwrapper(multiType, testsupport::FakeGameLink::make(link));
        if (multiType == MPwrapper::MULTI_TYPE_ONLINE)
        {
            MPwrapper::g_MPwrapper->SetScore(kScore);
            MPwrapper::g_MPwrapper->beforeGame(kScore);
        }
    }

    // The score after the match settled (an equal level-2 opponent: +100
    // for a win, -50 for a loss), or the stake still held.
    static constexpr int kScore = 1000;
    testsupport::FakeLinkState link;

    std::unique_ptr<MPI> registry;
    XRuleSetForPlayer* ruleSet = nullptr;
    MatchRule* rule = nullptr;
    IGGlobalMRHook* hook = nullptr;
};

const Names kPointTail = {"CrossFadeToMainCamera", "EndEmotionImmediately"};

Names concat(std::initializer_list<Names> parts)
{
    Names all;
    for (const Names& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST_F(HookTest, APointQueuesItsSequenceAndEndsWithTheChangeOfEndsOrTheMatchPoint)
{
    addPlayers(2);
    const Names head = {"Delay",
                        "Replay",
                        "CenterInfo",
                        "Emotion",
                        "Emotion",
                        "CenterInfoEndPolling",
                        "EmotionEndPolling",
                        "EndEmotionImmediately"};

    Side::HOME.points = 1;
    hook->scoreChanged(*rule, Side::HOME, matchmodel::PLAYER_0, false);
    EXPECT_EQ(take(), concat({head, kPointTail}));
    EXPECT_EQ(ruleSet->pendingStart, &makeAllGetReady);

    // Match point for HOME in a one-set match of one game.
    rule->setSetsPerMatch(1);
    rule->setGamesPerSet(1);
    Side::HOME.games = 1;
    Side::HOME.points = 3;
    ASSERT_TRUE(rule->isMatchPoint());
    hook->scoreChanged(*rule, Side::HOME, matchmodel::PLAYER_0, false);
    EXPECT_EQ(take(), concat({head, {"CenterInfo", "MatchPointCutScene"}, kPointTail}));

    // A change of ends at the same score replaces the cut scene.
    ruleSet->pendingStart = nullptr;
    hook->scoreChanged(*rule, Side::HOME, matchmodel::PLAYER_0, true);
    EXPECT_EQ(take(), concat({head, {"ExchangeCourt"}, kPointTail}));
    EXPECT_EQ(ruleSet->pendingStart, &makeAllGetReady);
}

TEST_F(HookTest, GamesChangeEndsAfterOddTotalsAndSetsFeatureAPlayer)
{
    addPlayers(2);
    const Names head = {"Delay",
                        "CenterInfo",
                        "Emotion",
                        "Emotion",
                        "CenterInfoEndPolling",
                        "EmotionEndPolling",
                        "EndEmotionImmediately"};
    std::ostringstream logText;
    MatchLog::open(logText);

    games(1, 0);
    hook->gameEnded(*rule, Side::HOME);
    EXPECT_EQ(take(), concat({head, {"ExchangeCourt"}, kPointTail}));
    EXPECT_EQ(ruleSet->pendingStart, &startNextGame);

    games(1, 1);
    hook->gameEnded(*rule, Side::AWAY);
    EXPECT_EQ(take(), concat({head, kPointTail}));

    // 6-3 ends the set: nine games, an odd total.
    rule->setGamesPerSet(6);
    games(6, 3, 1, 0);
    ASSERT_TRUE(rule->isSetEnded());
    hook->setEnded(*rule, Side::HOME);
    EXPECT_EQ(take(), concat({head, {"FeaturedCutScene", "ExchangeCourt"}, kPointTail}));
    EXPECT_EQ(ruleSet->pendingStart, &startNextSet);

    MatchLog::close();
    EXPECT_EQ(logText.str(), "ends n=0 reason=games\nends n=0 reason=games\n");
}

TEST_F(HookTest, TheChangeOfEndsFeaturesThePlayersInTurn)
{
    addPlayers(2);
    Player* first = nextExchangeCourtPlayer();
    Player* second = nextExchangeCourtPlayer();
    EXPECT_NE(first, second);
    EXPECT_EQ(nextExchangeCourtPlayer(), first);
    EXPECT_EQ(nextExchangeCourtPlayer(), second);
}

TEST_F(HookTest, TheEndOfAMatchOnOneDevice)
{
    addPlayers(2);
    hook->matchEnded(*rule, Side::AWAY);
    EXPECT_EQ(take(), (Names{"Delay", "ShowWinAnimation", "Emotion", "Emotion", "EmotionEndPolling",
                             "EmotionSit", "WaitingForWinAnimationEnd", "ShowStatics",
                             "WaitingForChoice", "EmotionStandUp", "Restart"}));
    EXPECT_EQ(ruleSet->pendingStart, nullptr);

    hook->matchEnded(*rule, Side::HOME);
    EXPECT_EQ(take(), (Names{"Delay", "ShowWinAnimation", "EmotionWin", "WaitingForWinAnimationEnd",
                             "ShowStatics", "WaitingForChoice"}));
}

TEST_F(HookTest, TheFirstServeFaultHasItsOwnSequenceAndEveryFaultCountsAsAnError)
{
    addPlayers(2);
    Ball* ball = new Ball();
    Environment::setBall(ball);
    ball->drop();
    Player* server = Environment::getPlayer(0);
    ball->strike(server, 0, {1.0f, -12.0f, 2.5f}, {0.0f, 20.0f, 0.0f}, 0.0f);
    const int errors = server->getErrorCount();

    hook->serveFaulted(*rule, Side::HOME, 1);
    EXPECT_EQ(take(),
              (Names{"Emotion", "CenterInfo", "CenterInfoEndPolling", "EndEmotionImmediately"}));
    EXPECT_EQ(ruleSet->pendingStart, &makeAllGetReady);

    ruleSet->pendingStart = nullptr;
    hook->serveFaulted(*rule, Side::HOME, 2);
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(ruleSet->pendingStart, nullptr);
    EXPECT_EQ(server->getErrorCount(), errors + 2);
}

TEST_F(HookTest, ANetworkMatchQueuesNoReplayEmotionOrCutScene)
{
    network(true, 0);
    addPlayers(2);
    Side::HOME.points = 1;
    hook->scoreChanged(*rule, Side::HOME, matchmodel::PLAYER_0, true);
    EXPECT_EQ(take(), (Names{"Delay", "CenterInfo", "CenterInfoEndPolling", "EndEmotionImmediately",
                             "ExchangeCourtMP", "EndEmotionImmediately"}));

    games(6, 3, 1, 0);
    rule->setGamesPerSet(6);
    hook->setEnded(*rule, Side::HOME);
    EXPECT_EQ(take(), (Names{"Delay", "CenterInfo", "CenterInfoEndPolling", "EndEmotionImmediately",
                             "ExchangeCourtMP", "EndEmotionImmediately"}));

    hook->matchEnded(*rule, Side::AWAY);
    EXPECT_EQ(take(), (Names{"Delay", "ShowWinAnimation", "WaitingForWinAnimationEnd",
                             "ShowStatics", "WaitingForChoice"}));
    EXPECT_EQ(MPwrapper::g_MPwrapper->GetScore(), kScore - 50) << "a counted loss";
}

TEST_F(HookTest, BothDevicesOfANetworkMatchAnnounceTheirOwnResult)
{
    struct Case
    {
        bool master;
        int multiType;
        Side* winner;
        bool won;
        int score;
    };
    const Case cases[] = {
        {true, 0, &Side::HOME, true, kScore + 100},
        {false, 0, &Side::HOME, false, kScore - 50},
        {false, 0, &Side::AWAY, true, kScore + 100},
        // Local WiFi play has no score.
        {false, 1, &Side::AWAY, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "master " << c.master << " winner " << c.winner->name);
        network(c.master, c.multiType);
        addPlayers(2);
        games(1, 0);
        hook->matchEnded(*rule, *c.winner);
        const auto& queue = SeqMPIProcessing::getInst()->getQueue();
        ASSERT_GE(queue.size(), 2u);
        const auto* caption = dynamic_cast<const seqmpip::ShowWinAnimation*>(queue[1]);
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->userWon, c.won);
        EXPECT_EQ(MPwrapper::g_MPwrapper->GetScore(), c.score);
        take();
        delete MPwrapper::g_MPwrapper;
        MPwrapper::g_MPwrapper = nullptr;
    }
}

TEST_F(HookTest, AStartedMatchOpensWithTheIntro)
{
    addPlayers(2);
    take();
    hook->matchStarted(*rule);
    EXPECT_EQ(take(), (Names{"EmotionRelax", "EmotionRelax", "Intro", "EndEmotionImmediately",
                             "CrossFadeToMainCamera"}));
    EXPECT_EQ(ruleSet->pendingStart, &makeAllGetReady);
    EXPECT_EQ(Environment::GameState, 1);
    EXPECT_TRUE(hook->hasStartedBefore());
}

} // namespace

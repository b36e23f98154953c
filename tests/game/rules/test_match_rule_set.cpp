#include "BetweenPointCommands.h"

#include "rules/CutSceneCommands.h"
#include "rules/IGGlobalMRHook.h"
#include "rules/MPI.h"
#include "rules/MatchLog.h"
#include "rules/MatchRecordLink.h"
#include "rules/MatchRule.h"
#include "rules/SeqMPIProcessing.h"
#include "rules/Tutorial.h"
#include "rules/XRuleSetForPlayer.h"
#include "rules/mrutil.h"

#include "match/Ball.h"
#include "match/Behavior.h"
#include "match/Environment.h"
#include "match/Physics.h"
#include "match/Player.h"
#include "net/MPwrapper.h"

#include "ISceneNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>

using namespace rulestest;
using matchmodel::MatchRule;
using matchmodel::Side;

namespace
{

// Counts the steps in which the registry ran it.
class StepCounter : public MPIProcessing
{
public:
    void process(float) override { ++steps; }
    int steps = 0;
};

// A tutorial unit that keeps the halt flags it is given and counts its steps.
class HaltingUnit : public tut::TutorialUnit
{
public:
    using TutorialUnit::TutorialUnit;
    void beginTutorial() override {}
    void processTutorial(float) override { ++steps; }
    void endTutorial() override {}
    int steps = 0;
};

class RuleSetTest : public CommandWorld
{
protected:
    void SetUp() override
    {
        CommandWorld::SetUp();
        // The rule set makes its own global registry.
        delete registry;
        registry = nullptr;
        addPlayers(2);
        ball = new Ball();
        Environment::setBall(ball);
        ball->drop();
        Physics::getInstance().addActor(ball);
        ruleSet = new XRuleSetForPlayer();
        ruleSet->initialize();
    }
    void TearDown() override
    {
        ruleSet->drop();
        Physics::getInstance().deinitialize();
        Environment::TutorialMode = false;
        Environment::GameMode = 0;
        delete MPwrapper::g_MPwrapper;
        MPwrapper::g_MPwrapper = nullptr;
        CommandWorld::TearDown();
    }

    MatchRule& rule() const { return *matchmodel::workingMRInstance; }

    // Lets every sequence end and runs the start they wait for.
    void finishSequences()
    {
        ruleSet->sequences->startNewSession();
        ruleSet->applyWith(XRuleSetForPlayer::kStep * 1.5f);
    }

    // A served ball that has ended as given.
    void serveEndingAs(EBallDeadType how)
    {
        finishSequences();
        ASSERT_TRUE(scoring);
        Player* server = matchmodel::mrutil::getServer();
        ball->strike(server, 0, server->getPosition() + irr::core::vector3df(0.0f, 0.0f, 2.5f),
                     {0.0f, 25.0f, 0.0f}, 0.0f);
        ball->setBallDeadType(how);
        ball->setMotionFactor(0.0f);
    }

    XRuleSetForPlayer* ruleSet = nullptr;
    Ball* ball = nullptr;
};

TEST_F(RuleSetTest, FrameTimeIsCutIntoStepsOfExactly0_0333Seconds)
{
    StepCounter counter;
    ruleSet->sequences->appendProcessing(&counter);
    ruleSet->leftoverTime = 0.0f;
    ruleSet->applyWith(0.02f);
    EXPECT_EQ(counter.steps, 0);
    ruleSet->applyWith(0.02f);
    EXPECT_EQ(counter.steps, 1);
    EXPECT_NEAR(ruleSet->leftoverTime, 0.0067f, 1e-6f);

    struct Case
    {
        float frame;
        int steps;
        float left;
    };
    for (const Case c :
         {Case{0.0333f, 0, 0.0333f}, Case{0.05f, 1, 0.0167f}, Case{0.1f, 3, 0.0001f}})
    {
        SCOPED_TRACE(c.frame);
        ruleSet->leftoverTime = 0.0f;
        counter.steps = 0;
        ruleSet->applyWith(c.frame);
        EXPECT_EQ(counter.steps, c.steps);
        EXPECT_NEAR(ruleSet->leftoverTime, c.left, 1e-6f);
    }
    ruleSet->sequences->removeProcessing(&counter);
}

TEST_F(RuleSetTest, HaltFlagsStopTheMatchButNotTheSequences)
{
    finishSequences();
    Environment::TutorialMode = true;
    ruleSet->tutorial = std::make_unique<tut::Tutorial>();
    auto* lesson = new HaltingUnit(ruleSet->tutorial.get());
    ruleSet->tutorial->getSequences()->appendProcessUnit(lesson);
    ruleSet->tutorial->getSequences()->startProcess();
    StepCounter sequence;
    ruleSet->sequences->appendProcessing(&sequence);

    // The players' behaviours advance only in the steps that move them.
    const Behavior* still = player(1)->getCurBehavior();
    ASSERT_NE(still, nullptr);
    struct Case
    {
        irr::s32 halt;
        bool moves;
    };
    for (const Case c : {Case{0x90, false}, Case{0, true}})
    {
        SCOPED_TRACE(c.halt);
        lesson->haltFlags = c.halt;
        ball->strike(player(0), 0, {0.0f, -10.0f, 1.0f}, {0.0f, 20.0f, 4.0f}, 0.0f);
        const irr::core::vector3df ballBefore = ball->getPosition();
        const float behaviourTime = still->getTime();
        const int lessons = lesson->steps;
        const int sequences = sequence.steps;
        ruleSet->leftoverTime = 0.0f;
        ruleSet->applyWith(XRuleSetForPlayer::kStep * 1.5f);
        EXPECT_EQ(lesson->steps, lessons + 1);
        EXPECT_EQ(sequence.steps, sequences + 1);
        EXPECT_EQ(ball->getPosition() != ballBefore, c.moves);
        EXPECT_EQ(still->getTime() != behaviourTime, c.moves);
    }
    ruleSet->sequences->removeProcessing(&sequence);
    lesson->drop();
}

TEST_F(RuleSetTest, AServeOutIsAFaultAndAWinningServeAnAceCountedOnce)
{
    serveEndingAs(EBDT_OUT);
    ruleSet->applyWith(XRuleSetForPlayer::kStep * 1.5f);
    EXPECT_EQ(rule().getServeFaultCount(), 1);
    EXPECT_EQ(Side::AWAY.points, 0);
    EXPECT_FALSE(scoring);

    Player* server = matchmodel::mrutil::getServer();
    const int aces = server->getAceCount();
    serveEndingAs(EBDT_STRIKER_WINS);
    ruleSet->applyWith(XRuleSetForPlayer::kStep * 3.5f);
    EXPECT_EQ(server->getAceCount(), aces + 1);
    EXPECT_EQ(Side::HOME.points, 1);
}

TEST_F(RuleSetTest, TheTutorialNeverScores)
{
    serveEndingAs(EBDT_STRIKER_WINS);
    Environment::TutorialMode = true;
    ruleSet->applyWith(XRuleSetForPlayer::kStep * 3.5f);
    EXPECT_EQ(Side::HOME.points, 0);
    EXPECT_TRUE(scoring);
}

TEST_F(RuleSetTest, OneDeviceWaitsForTheSequencesOnly)
{
    serveEndingAs(EBDT_STRIKER_WINS);
    ruleSet->applyWith(XRuleSetForPlayer::kStep * 1.5f);
    ASSERT_EQ(Side::HOME.points, 1);
    EXPECT_EQ(ruleSet->pendingStart, &makeAllGetReady);
    // The sequences hold the next point back while they run.
    for (int i = 0; i < 5; ++i)
        ruleSet->applyWith(XRuleSetForPlayer::kStep);
    EXPECT_FLOAT_EQ(delayAfterBallDead, XRuleSetForPlayer::kDeadBallDelay);
    EXPECT_FALSE(scoring);
    EXPECT_TRUE(player(0)->doNotConfine);
    finishSequences();
    EXPECT_TRUE(scoring);
    EXPECT_EQ(ruleSet->pendingStart, nullptr);
    EXPECT_FALSE(player(0)->doNotConfine);
}

TEST_F(RuleSetTest, ANetworkMatchWaitsForThePeerAndTheDelay)
{
    struct Case
    {
        int peerReadyAtStep;
        int expectedSteps;
    };
    // The 3 s delay takes 91 steps of 0.0333 s; a peer that is late holds
    // the next point until it is ready too.
    for (const Case c : {Case{0, 91}, Case{150, 150}})
    {
        SCOPED_TRACE(c.peerReadyAtStep);
        finishSequences();
        Environment::GameMode = 1;
        delete MPwrapper::g_MPwrapper;
        MPwrapper::g_MPwrapper = new MPwrapper();
        MPwrapper& peer = *MPwrapper::g_MPwrapper;
        Player* server = matchmodel::mrutil::getServer();
        ball->strike(server, 0, server->getPosition() + irr::core::vector3df(0.0f, 0.0f, 2.5f),
                     {0.0f, 25.0f, 0.0f}, 0.0f);
        ball->setBallDeadType(EBDT_STRIKER_WINS);
        ball->setMotionFactor(0.0f);
        const int points = Side::HOME.points;

        // The dead ball waits for the peer's own.
        peer.m_peerReadyCount = -1;
        ruleSet->leftoverTime = 0.0f;
        ruleSet->applyWith(XRuleSetForPlayer::kStep * 1.5f);
        EXPECT_EQ(Side::HOME.points, points);
        peer.m_peerReadyCount = c.peerReadyAtStep == 0 ? 1 : 0;
        ruleSet->applyWith(XRuleSetForPlayer::kStep);
        ASSERT_EQ(Side::HOME.points, points + 1);
        EXPECT_EQ(peer.m_readyCount, 1);

        int steps = 0;
        while (ruleSet->pendingStart != nullptr && steps < 300)
        {
            ++steps;
            if (steps == c.peerReadyAtStep)
                peer.m_peerReadyCount = 1;
            ruleSet->applyWith(XRuleSetForPlayer::kStep);
        }
        EXPECT_EQ(steps, c.expectedSteps);
        EXPECT_EQ(peer.m_readyCount, 2);
        EXPECT_TRUE(scoring);
        Environment::GameMode = 0;
    }
}

int startups = 0;

TEST_F(RuleSetTest, AStartupFunctionRunsOnceBeforeItsMatch)
{
    startups = 0;
    MatchRecordLink link;
    link.setScoreStartup(
        []
        {
            ++startups;
            Side::HOME.games = 2;
        });
    ruleSet->restart();
    EXPECT_EQ(startups, 1);
    // The restored score stays.
    EXPECT_EQ(Side::HOME.games, 2);
    ruleSet->restart();
    EXPECT_EQ(startups, 1);
    EXPECT_EQ(Side::HOME.games, 0);
    EXPECT_EQ(ruleSet->restartCount, 3);
}

TEST_F(RuleSetTest, RestartTurnsTheCourtBack)
{
    seqmpip::turnCourt();
    ruleSet->restart();
    EXPECT_FLOAT_EQ(seqmpip::g_rot.W, 1.0f);
    EXPECT_FLOAT_EQ(courtRoot->getRotation().Z, 0.0f);
}

TEST_F(RuleSetTest, TheServerStandsDiagonalToItsServiceBox)
{
    struct Case
    {
        int firstServer;
        int homePoints;
        float x;
        float y;
    };
    const Case cases[] = {
        {0, 0, 1.25f, -12.0f},
        {0, 1, -1.25f, -12.0f},
        {1, 0, -1.25f, 12.0f},
        {1, 1, 1.25f, 12.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "server " << c.firstServer << " points " << c.homePoints);
        rule().setMatchInitServerID(static_cast<matchmodel::PlayerID>(c.firstServer));
        rule().startNewMatch(true);
        Side::HOME.points = c.homePoints;
        playersGetReady();
        const Player* server = matchmodel::mrutil::getServer();
        EXPECT_FLOAT_EQ(server->getPosition().X, c.x);
        EXPECT_FLOAT_EQ(server->getPosition().Y, c.y);
        const Player* receiver = matchmodel::mrutil::getServeReceiver();
        EXPECT_FLOAT_EQ(std::fabs(receiver->getPosition().Y), 12.0f);
        EXPECT_LT(receiver->getPosition().X * c.x, 0.0f);
    }
}

TEST_F(RuleSetTest, TheRallyLineRecordsWhoServedAndHowItEnded)
{
    std::ostringstream text;
    MatchLog::open(text);
    ruleSet->drop();
    // Opened before the rule set's hooks, as in a match.
    ruleSet = new XRuleSetForPlayer();
    ruleSet->initialize();
    serveEndingAs(EBDT_NET);
    ruleSet->applyWith(XRuleSetForPlayer::kStep * 1.5f);
    MatchLog::close();
    EXPECT_NE(text.str().find("rally n=0 server=0 receiver=1 hits=1 dead=3 striker=0\n"
                              "fault n=0 side=HOME count=1\n"),
              std::string::npos)
        << text.str();
}

} // namespace

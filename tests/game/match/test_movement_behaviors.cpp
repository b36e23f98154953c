/*
 * Checks how players run, brake, chase and serve by setting velocity, run distance or clip time
 * directly and then calling the hooks of one behaviour, with no match loop running. The Movement
 * fixture supplies a world with a court and initialized behaviours, from which tests fetch the one
 * they need by slot and name. The graph context, aim timer, click state and serve rule are shared
 * beyond the fixture, so the order of calls within a test matters.
 */
#include "BehaviorFixtures.h"
#include "MatchWorld.h"

#include "match/BehaviorGraph.h"
#include "match/DisappointedChasingBehavior.h"
#include "match/Environment.h"
#include "match/Physics.h"
#include "match/Player.h"
#include "match/PlayerClipIds.h"
#include "match/ReadyServeBehavior.h"
#include "match/RunBehavior.h"
#include "match/ServeBehavior.h"
#include "match/ServeWalkBehavior.h"
#include "match/SlowDownBehavior.h"
#include "rules/ServeRule.h"
#include "ui/VisualKeyboard.h"

#include <gtest/gtest.h>

#include <cmath>

using irr::core::vector3df;

namespace
{

TEST(DirectionClasses, TheLocalDirectionPicksForwardSidewaysOrBackward)
{
    struct Case
    {
        vector3df d;
        int towards;
    };
    const float s45 = std::sqrt(0.5f);
    // Forward ends near 45 degrees: (0.6, 0.8) is 37 degrees off and still forward, while the
    // third case lies just past 45. Backward is much narrower: (0.15, -0.98), about 9 degrees off
    // straight back, is still sideways, and (0.1, -0.995), about 6 degrees off, is backward.
    const Case cases[] = {
        {{0, 1, 0}, RunBehavior::TOWARDS_FORWARD},
        {{0.6f, 0.8f, 0}, RunBehavior::TOWARDS_FORWARD},
        {{s45 + 0.001f, s45 - 0.001f, 0}, RunBehavior::TOWARDS_RIGHT},
        {{-1, 0, 0}, RunBehavior::TOWARDS_LEFT},
        {{0.15f, -0.98f, 0}, RunBehavior::TOWARDS_RIGHT},
        {{0.1f, -0.995f, 0}, RunBehavior::TOWARDS_BACKWARD},
        {{0, -1, 0}, RunBehavior::TOWARDS_BACKWARD},
        {{0, 0, 0}, RunBehavior::TOWARDS_NONE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunBehavior::getTowards(c.d), c.towards) << c.d.X << "," << c.d.Y;
}

class Movement : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Physics::getInstance().getPlayerGround().initializeWithField(matchtest::bundleField());
        for (Player* p : world.players)
            p->initializeBehavior();
    }
    // The name must exist among the player's behaviours and T must match its type, because the
    // cast result is dereferenced at once.
    template <class T> T& bhvOf(int slot, const char* name)
    {
        return *dynamic_cast<T*>(behaviortest::find(*world.players[slot], name));
    }

    // Declared before world, so the clips are set up first and torn down last.
    behaviortest::BundleClips clips;
    matchtest::MatchWorld world;
};

TEST_F(Movement, AReversalBrakesByTheDistanceRun)
{
    struct Case
    {
        int slot;
        float run;
        int rightClip; // -1: no blend
        float runAfter;
    };
    // The limits depend on the slot: a run of 2.0 already gives slot 1 the failing clip but needs
    // no brake for slot 0, which gets that clip at 6.0.
    const Case cases[] = {
        {1, 0.5f, -1, 0.0f},
        {1, 1.5f, clipid::HARD_STOP_R, 1.5f},
        {1, 2.0f, clipid::RUN_FAIL_LEFT, 2.0f},
        {0, 2.0f, -1, 0.0f},
        {0, 4.0f, clipid::HARD_STOP_R, 4.0f},
        {0, 6.0f, clipid::RUN_FAIL_LEFT, 6.0f},
    };
    for (const Case& c : cases)
    {
        Player& p = *world.players[c.slot];
        RunBehavior& run = bhvOf<RunBehavior>(c.slot, "Run");
        p.walkMode = false;
        p.setPrevVelocity({0, 5, 0});
        p.setVelocity({0, -5, 0});
        p.runDistance = c.run;
        Behavior* blend = run.getInternalBlend();
        if (c.rightClip < 0)
        {
            EXPECT_EQ(blend, nullptr) << c.slot << " " << c.run;
        }
        else
        {
            ASSERT_EQ(blend, run.slowDown) << c.slot << " " << c.run;
            EXPECT_EQ(run.slowDown->rightClip, c.rightClip);
        }
        // getInternalBlend also changes the distance: without a blend it goes back to 0, with one
        // it is kept.
        EXPECT_FLOAT_EQ(p.runDistance, c.runAfter);
    }
    // Running on without reversing needs no braking.
    Player& p = *world.players[1];
    p.setPrevVelocity({0, 5, 0});
    p.setVelocity({1, 5, 0});
    // Slot 1 braked at 1.5 and 2.0 above, so the distance is not what withholds the blend here.
    p.runDistance = 5.0f;
    EXPECT_EQ(bhvOf<RunBehavior>(1, "Run").getInternalBlend(), nullptr);
}

TEST_F(Movement, ASlowDownWithoutSpeedStandsAndEndsAtOnce)
{
    Player& p = *world.players[1];
    p.setPrevVelocity({0, 0, 0});
    SlowDownBehavior& slow = bhvOf<SlowDownBehavior>(1, "SlowDown");
    slow.preCondition(nullptr);
    EXPECT_EQ(slow.clip, clipid::STILL);
    slow.process(33.3f);
    EXPECT_TRUE(slow.shouldTransit());

    // Braking from a forward run falls linearly over the clip.
    slow.postCondition();
    // Picks the world direction that is forward for this player, so the forward clip is expected
    // whichever way he faces.
    p.setPrevVelocity(p.transToLocalVert({0, 1, 0}).Y > 0 ? vector3df(0, 4, 0)
                                                          : vector3df(0, -4, 0));
    slow.preCondition(nullptr);
    EXPECT_EQ(slow.clip, clipid::STOP_FORWARD);
    EXPECT_FLOAT_EQ(slow.curSpeed, 4.7f);
    EXPECT_LT(slow.deceleration, 0.0f);
}

TEST_F(Movement, AHopelessChaseFarAheadPlaysTheFrontSave)
{
    Player& p = *world.players[1];
    DisappointedChasingBehavior& chase =
        bhvOf<DisappointedChasingBehavior>(1, "Disappointed behavior");
    PredictInfo& info = p.getGraph()->getPrediction();
    BehaviorGraph::curContext = p.getGraph();

    // The standing point lies 6 m to the side; the first bounce straight
    // ahead of the player, then straight to his right.
    const vector3df pos = p.getPosition();
    info.standPoint = pos + vector3df(6.0f, 0.0f, 0.0f);
    info.lateralOffset = 6.0f;
    world.ball->strike(world.players[0], 0, {pos.X, 2.0f, 1.0f}, {0.0f, 6.0f, 4.0f}, 0.0f);
    const vector3df ahead = p.transToLocalPosition(world.ball->getFirstGP());
    ASSERT_GT(ahead.Y, 0.0f);
    chase.configAnimation();
    EXPECT_EQ(chase.clip, clipid::FRONT_RETURN_IN_DIFFICULTY);

    // With no horizontal speed the ball comes down where it was struck, 8 to the side at the
    // player's own Y, so the bounce is not ahead of him.
    world.ball->strike(world.players[0], 0, {pos.X - 8.0f, pos.Y, 1.0f}, {0.0f, 0.0f, 4.0f}, 0.0f);
    chase.configAnimation();
    EXPECT_NE(chase.clip, clipid::FRONT_RETURN_IN_DIFFICULTY);
    BehaviorGraph::curContext = nullptr;
}

TEST_F(Movement, AWalkWithoutSidewaysMotionPlaysTheCentreClip)
{
    Player& p = *world.players[1];
    ServeWalkBehavior& walk = bhvOf<ServeWalkBehavior>(1, "ServeWalk");
    p.runTo(p.getPosition() + vector3df(0.0f, 3.0f, 0.0f), false);
    walk.config(&p, 33.3f);
    EXPECT_EQ(p.getRequestedClip(), clipid::PREPARE_FOR_SERVING);
    p.runTo(p.getPosition() + vector3df(2.0f, 0.0f, 0.0f), false);
    walk.config(&p, 33.3f);
    EXPECT_NEAR(p.getVelocity().getLength(), 1.2f, 1e-5f);
    EXPECT_NEAR(walk.getSpeed(), 12.0f / 17.0f, 1e-6f);
    p.stopAutoRun();
}

TEST_F(Movement, TheLocalServerAimsAfterEightHundredMillisecondsOfReadyPose)
{
    ReadyServeBehavior::aimDt = 0.0f;
    ReadyServeBehavior& human = bhvOf<ReadyServeBehavior>(0, "ReadyServe");
    ReadyServeBehavior& computer = bhvOf<ReadyServeBehavior>(1, "ReadyServe");
    // Ten steps of 100 make 1000, past the limit of 800, but the shared timer stays at 0 because
    // the computer's behaviour does not add to it.
    for (int i = 0; i < 10; ++i)
        computer.config(world.players[1], 100.0f);
    EXPECT_FLOAT_EQ(ReadyServeBehavior::aimDt, 0.0f);
    for (int i = 0; i < 7; ++i)
        human.config(world.players[0], 100.0f);
    EXPECT_FLOAT_EQ(ReadyServeBehavior::aimDt, 700.0f);
    human.config(world.players[0], 100.0f);
    // The crosshair is armed and the wait starts over.
    EXPECT_FLOAT_EQ(ReadyServeBehavior::aimDt, 0.0f);
    EXPECT_EQ(world.players[0]->getRequestedClip(), clipid::PREPARE_FOR_SERVING);
}

TEST_F(Movement, TheServePowerIsFixedByTheSecondPressOrAtTheKeyFrame)
{
    Player& p = *world.players[0];
    ServeBehavior& serve = bhvOf<ServeBehavior>(0, "SERVE");
    ServeRule& rule = ServeRule::getInstance();
    const float key = serve.getKeytime();
    ASSERT_GT(key, 100.0f);

    // Without a second press the bar runs until the key frame.
    serve.preCondition(nullptr);
    EXPECT_EQ(g_clickForServe, 1);
    // Power grows as twice the elapsed share of the key time, 0.5 at a quarter and 0.8 at 0.4, and
    // is back at 0 by the key frame.
    serve.setTime(key * 0.25f);
    serve.configServeParam();
    EXPECT_NEAR(rule.getPower(), 0.5f, 1e-4f);
    serve.setTime(key);
    serve.configServeParam();
    serve.setTime(key + 10.0f);
    serve.configServeParam();
    EXPECT_TRUE(rule.isFrozen());
    EXPECT_NEAR(rule.getPower(), 0.0f, 1e-4f);
    // Ending this serve and starting the next must together lift the freeze, or the second part
    // could not reach 0.8.
    serve.postCondition();

    // A second press during the swing fixes the bar at once.
    serve.preCondition(nullptr);
    serve.setTime(key * 0.4f);
    // The value 3 stands for the second press; configServeParam uses it up and leaves 0.
    g_clickForServe = 3;
    serve.configServeParam();
    EXPECT_TRUE(rule.isFrozen());
    EXPECT_EQ(g_clickForServe, 0);
    const float fixed = rule.getPower();
    EXPECT_NEAR(fixed, 0.8f, 1e-4f);
    // A running bar would have moved on by half the key time, so an unchanged value shows that the
    // freeze holds.
    serve.setTime(key * 0.5f);
    serve.configServeParam();
    EXPECT_FLOAT_EQ(rule.getPower(), fixed);
    serve.postCondition();
    Environment::MatchState = 0;
    (void)p;
}

} // namespace

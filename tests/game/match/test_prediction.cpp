/*
 * Checks the numbers PredictInfo::update works out for a player about to meet a flying ball. The
 * fixture has player 0 strike from (0, -11, 1) toward (1, 9, 0) and watches player 1 at the far
 * end. The tests call update with a strategy, the ball's trajectory and an optional trigger, then
 * compare the fields with a direct trajectory search or with their values before the call.
 */
#include "MatchWorld.h"

#include "match/ActionTrigger.h"
#include "match/Physics.h"
#include "match/PredictInfo.h"
#include "rules/StrikeRule.h"

#include <gtest/gtest.h>

#include <cmath>

using irr::core::vector3df;

namespace
{

class Prediction : public ::testing::Test
{
protected:
    void SetUp() override
    {
        vector3df v;
        StrikeRule::getInstance().getStrokeParam({0, -11, 1}, {1, 9, 0}, 0, 1.5f, v);
        world.ball->strike(world.players[0], 0, {0, -11, 1}, v, 0);
        info.player = world.players[1];
        info.ball = world.ball;
    }
    // The time scale lives in the shared Physics instance, so a slowed value would carry over into
    // later tests.
    void TearDown() override { Physics::getInstance().setTimeScale(1.0f); }

    matchtest::MatchWorld world;
    PredictInfo info;
};

TEST_F(Prediction, TheMeetingPointIsWhereTheBallCrossesThePlayersReach)
{
    // The far player at (-1.8, 12) meets the ball 0.8 in front of him, 0.5 to his right.
    ActionTrigger trigger = ActionTrigger::DEF;
    trigger.x = 0.5f;
    trigger.y = -0.8f;
    BallTraj& traj = world.ball->getTrajectory();
    info.update(defaultXYPlaneMatchingStrategy, traj, &trigger);

    float timeMs = 0;
    vector3df meet;
    // The reach line is the player's Y plus the trigger's: 12 - 0.8 = 11.2.
    traj.search(BallTraj::SEARCH_Y, 12 - 0.8f, 0, 0, timeMs, meet);
    EXPECT_EQ(info.meetPoint, meet);
    EXPECT_NEAR(info.timeToBall, timeMs / 1000, 1e-6f) << "no flight time yet";
    // The trigger offset is taken off the meeting point, so y = -0.8 puts the player 0.8 behind
    // it.
    EXPECT_EQ(info.standPoint, vector3df(meet.X - 0.5f, meet.Y + 0.8f, 0));
    const float run = std::hypot(info.standPoint.X + 1.8f, info.standPoint.Y - 12);
    // A run shorter than 1.5 counts as none.
    EXPECT_NEAR(info.runDistance, run >= 1.5f ? run : 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(info.runSpeed, 8.0f);
    EXPECT_NEAR(info.runTime, info.runDistance / 8.0f, 1e-6f);
    // The margin is in milliseconds, the two times in seconds.
    EXPECT_NEAR(info.timeMargin, (info.timeToBall - info.runTime) * 1000, 1e-3f);
    EXPECT_NEAR(info.lateralOffset, meet.X - (0.5f - 1.8f), 1e-5f);
    EXPECT_GT(info.ballDistance, 0.0f) << "ahead of the ball";
    EXPECT_NEAR(info.ballSpeed,
                std::hypot(world.ball->getVelocity().X, world.ball->getVelocity().Y), 1e-3f);

    // Slowed physics: the ball takes longer; later in the flight, less time is left.
    Physics::getInstance().setTimeScale(0.9f);
    world.ball->setFlightTime(0.2f);
    info.update(defaultXYPlaneMatchingStrategy, traj, &trigger);
    EXPECT_NEAR(info.timeToBall, (timeMs / 1000 - 0.2f) / 0.9f, 1e-5f);
}

TEST_F(Prediction, NearStandPointsNeedNoRunAndPassedPointsLieBehindTheBall)
{
    // Put the far player right where he would stand.
    ActionTrigger trigger = ActionTrigger::DEF;
    BallTraj& traj = world.ball->getTrajectory();
    info.update(defaultXYPlaneMatchingStrategy, traj, &trigger);
    // A sideways shift of 1.0 keeps the reach line where it was and stays under the 1.5 that
    // starts a run.
    world.players[1]->adjustPosition(info.standPoint + vector3df(1.0f, 0, 0));
    info.update(defaultXYPlaneMatchingStrategy, traj, &trigger);
    EXPECT_EQ(info.runDistance, 0.0f);
    EXPECT_EQ(info.runTime, 0.0f);

    // The near player's line lies behind the flying ball.
    info.player = world.players[0];
    info.update(defaultXYPlaneMatchingStrategy, traj, nullptr);
    EXPECT_LE(info.ballDistance, 0.0f);

    const PredictInfo before = info;
    info.update(defaultZPlaneMatchingStrategy, traj, &trigger);
    EXPECT_EQ(info.meetPoint, before.meetPoint);
    EXPECT_EQ(info.timeMargin, before.timeMargin) << "the Z-plane strategy leaves it";
}

} // namespace

/*
 * Checks how StrikeRule launches a stroke and whom it lets strike. The launch tests pass a start,
 * a target and a net height to getStrokeParam and follow the resulting velocity with a drag-free
 * parabola. The last test moves the ball through a match world and reads the rejected goals that
 * applyWith leaves on each player. Both the rule instance and Environment::MatchState are shared,
 * so the state is set before each phase.
 */
#include "MatchWorld.h"

#include "match/Environment.h"
#include "rules/StrikeRule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using irr::core::vector3df;

namespace
{

// Height of the drag-free flight launched from f with v after it has covered
// the horizontal distance s.
float heightAfter(const vector3df& f, const vector3df& v, float s)
{
    // The horizontal speed is constant without drag, so distance gives time directly; 5 is half of
    // a gravity of 10.
    const float u = std::hypot(v.X, v.Y);
    const float t = s / u;
    return f.Z + v.Z * t - 5.0f * t * t;
}

TEST(StrikeRule, LaunchIsTheParabolaThroughTheNetHeightToTheTargetsDistance)
{
    vector3df v;
    StrikeRule::getInstance().getStrokeParam({0, -10, 1}, {0, 10, 0}, 0, 1.5f, v);
    // Height over distance s is 1 + 0.15s - 0.01s², which is 1.5 at the net (s = 10) and 0 at s =
    // 20. From 5 / u² = 0.01 the horizontal speed is √500 = 22.36, and v.Z is 0.15 x 22.36 =
    // 3.354.
    EXPECT_NEAR(v.X, 0.0f, 1e-5f);
    EXPECT_NEAR(v.Y, 22.36f, 0.01f);
    EXPECT_NEAR(v.Z, 3.354f, 0.001f);

    std::mt19937 random(7);
    std::uniform_real_distribution<float> across(-4, 4), behind(-13, -11.9f), into(1, 11.8f),
        height(0.3f, 2.5f), pass(0.8f, 2.5f);
    for (int shot = 0; shot < 200; ++shot)
    {
        // Start and target get opposite signs of Y, so each shot crosses the net.
        const float sign = shot % 2 == 0 ? 1.0f : -1.0f; // from either end
        const vector3df from(across(random), sign * behind(random), height(random));
        const vector3df to(across(random), sign * into(random), 0.0f);
        const float h = pass(random);
        StrikeRule::getInstance().getStrokeParam(from, to, 0, h, v);

        SCOPED_TRACE(testing::Message() << "shot " << shot);
        const vector3df d = to - from;
        const float zLine = from.Z + d.Z * (-from.Y / d.Y);
        // The pass height is at least 0.15 above the straight line from start to target, which
        // keeps the path arched.
        const float expectedPass = std::fmax(h, zLine + 0.15f);
        const float toNet = std::hypot(d.X, d.Y) * (-from.Y / d.Y);
        EXPECT_NEAR(heightAfter(from, v, toNet), expectedPass, 2e-3f) << "over the net";
        const float distance = std::hypot(d.X, d.Y);
        EXPECT_NEAR(heightAfter(from, v, distance), 0.0f, 2e-3f) << "lands at the distance";
        // The cross product of the launch and the aim is zero when they are parallel; the
        // tolerance grows with the distance.
        EXPECT_NEAR(v.X * d.Y - v.Y * d.X, 0.0f, 1e-3f * distance) << "aimed along F to T";
    }
}

TEST(StrikeRule, LowPassesAreRaisedAboveTheStraightLine)
{
    // The straight line from (0, -10, 1) to (0, 10, 0) crosses the net at 0.5.
    vector3df v;
    StrikeRule::getInstance().getStrokeParam({0, -10, 1}, {0, 10, 0}, 0, 0.3f, v);
    // 0.5 + 0.15 = 0.65 wins over the requested 0.3.
    EXPECT_NEAR(heightAfter({0, -10, 1}, v, 10.0f), 0.65f, 1e-3f);
}

TEST(StrikeRule, DegenerateStrokesStillGiveFiniteLaunches)
{
    struct Case
    {
        vector3df from, to;
        const char* what;
    };
    // These make the horizontal distance, the distance to the net or the Y difference zero, values
    // a launch formula may divide by.
    const Case cases[] = {
        {{1, -5, 1}, {1, -5, 0}, "target under the racket"},
        {{2, 0, 1}, {-1, 8, 0}, "struck on the net line"},
        {{0, -3, 1}, {4, -3, 0}, "along the net"},
        {{0, -10, 1}, {0, -10, 0}, "no distance at all"},
    };
    for (const Case& c : cases)
    {
        vector3df v(7, 7, 7);
        StrikeRule::getInstance().getStrokeParam(c.from, c.to, 0, 1.0f, v);
        EXPECT_TRUE(std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z)) << c.what;
    }
}

TEST(StrikeRule, OnlyTheServerAndThenThePlayersTheBallComesToMayStrike)
{
    matchtest::MatchWorld world;
    StrikeRule& rule = StrikeRule::getInstance();
    Environment::MatchState = 0;
    rule.applyWith(0.0333f);
    EXPECT_EQ(world.players[0]->getRejectedGoals(), 0) << "player 0 serves";
    // 8 is the goal value that bars a player from striking; 0 leaves him free.
    EXPECT_EQ(world.players[1]->getRejectedGoals(), 8);

    // In the rally: the ball flies toward the far player, still in front of him.
    Environment::MatchState = 1;
    world.ball->adjustPosition({0, 2, 1});
    world.ball->setVelocity({0, 15, 2});
    world.ball->setMotionFactor(0.62f);
    rule.applyWith(0.0333f);
    EXPECT_EQ(world.players[0]->getRejectedGoals(), 8);
    EXPECT_EQ(world.players[1]->getRejectedGoals(), 0);

    // Past him, or at rest: nobody.
    world.ball->adjustPosition({0, 13, 1});
    rule.applyWith(0.0333f);
    EXPECT_EQ(world.players[1]->getRejectedGoals(), 8);
    // The ball goes back in front of him, so only its zero motion factor can be the reason for the
    // rejection.
    world.ball->adjustPosition({0, 2, 1});
    world.ball->setMotionFactor(0.0f);
    rule.applyWith(0.0333f);
    EXPECT_EQ(world.players[1]->getRejectedGoals(), 8);
}

} // namespace

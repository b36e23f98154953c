/*
 * Checks how a serve is built, from the swinging power meter through the aim to the launch
 * velocity, and which lines hold the server in place meanwhile. Power and aim go into one rule
 * object first; computeServe then reads both and leaves the corrected aim in the rule, where the
 * tests read it back. The ground, the current match and the tutorial flag are shared state that
 * outlives the rule, so the fixture clears them after each test.
 */
#include "base/JsonRecords.h"
#include "match/Environment.h"
#include "match/Physics.h"
#include "match/Player.h"
#include "rules/MatchRule.h"
#include "rules/ServeRule.h"
#include "rules/StrikeRule.h"
#include "rules/mrutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using irr::core::vector3df;

namespace
{

json::FIELD court()
{
    json::FIELD field{};
    field.groundWidth = 18.29f;
    field.serviceLineDistance = 6.40f;
    field.singlesWidth = 8.23f;
    field.courtLength = 23.77f;
    field.doublesWidth = 10.97f;
    field.groundLength = 36.57f;
    return field;
}

class ServeRuleTest : public ::testing::Test
{
protected:
    // A tutorial flag left on, for instance, would replace the aim of a computer serve in a later
    // test.
    void TearDown() override
    {
        Physics::getInstance().getPlayerGround().clearConstraintLines();
        matchmodel::mrutil::deleteMR();
        Environment::TutorialMode = false;
    }

    ServeRule rule{court()};
};

// Power climbs linearly to 1 at half the period and falls back to 0 at its end, so 750 of 1000
// gives 0.5 on the way down. With a period of 2 the time equals the power up to 1, which other
// tests use to set an exact power.
TEST_F(ServeRuleTest, MeterRisesAndFallsOverItsPeriodAndStopsWhenFixed)
{
    struct Case
    {
        float t, period, power;
    };
    const Case cases[] = {{0, 1000, 0.0f},   {250, 1000, 0.5f},  {500, 1000, 1.0f},
                          {750, 1000, 0.5f}, {1000, 1000, 0.0f}, {0.8f, 2, 0.8f}};
    for (const Case& c : cases)
    {
        rule.setPowerPrecent(c.t, c.period);
        EXPECT_FLOAT_EQ(rule.getPower(), c.power) << c.t << " of " << c.period;
    }
    rule.setPowerPrecent(500, 1000);
    rule.fixPowerPrecent();
    // On a free meter this would give 0.5; the fixed one must keep the 1.0 it held.
    rule.setPowerPrecent(250, 1000);
    EXPECT_FLOAT_EQ(rule.getPower(), 1.0f);
    rule.resetMeter();
    EXPECT_FALSE(rule.isFrozen());
    EXPECT_FLOAT_EQ(rule.getPower(), 0.0f);
}

TEST_F(ServeRuleTest, SpreadShrinksWithPowerAndAimIsPulledIntoTheBox)
{
    struct Case
    {
        float power, aimY, spread, y;
    };
    // The expected sideways spread follows 1.5 * (1 - power * power), so 0.5 gives 1.5 * 0.75 =
    // 1.125. The distance |y| is held between 1.0 and 6.5 with its sign kept, and 0 goes to the
    // negative side.
    const Case cases[] = {
        {1.0f, 5.0f, 0.0f, 5.0f},   {0.0f, 5.0f, 1.5f, 5.0f},   {0.5f, 5.0f, 1.125f, 5.0f},
        {1.0f, 7.0f, 0.0f, 6.5f},   {1.0f, -7.0f, 0.0f, -6.5f}, {1.0f, 0.3f, 0.0f, 1.0f},
        {1.0f, -0.3f, 0.0f, -1.0f}, {1.0f, 0.0f, 0.0f, -1.0f},  {1.0f, 6.4f, 0.0f, 6.4f},
    };
    for (const Case& c : cases)
    {
        rule.setPowerPrecent(c.power, 2.0f);
        rule.setServeAim({0.5f, c.aimY, 0.0f});
        vector3df velocity, launch;
        rule.computeServe(1.0f, velocity, launch, Player::PT_COMPUTER);
        // Only the size of the shift is compared, so it may fall to either side of 0.5.
        EXPECT_NEAR(std::fabs(rule.getServeAim().X - 0.5f), c.spread, 1e-5f) << c.power;
        EXPECT_FLOAT_EQ(rule.getServeAim().Y, c.y) << c.aimY;
    }
}

TEST_F(ServeRuleTest, LaunchStartsAtTheServerThreeMetresUpAndLowServesOfTheLocalPlayerFlyFlat)
{
    Player server(0, {1.0f, -12.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, Player::PT_COMPUTER);
    // Full power leaves no spread, so only the height can make the two player types differ.
    rule.setAIServePower(1.0f);
    rule.setAIServePos({2.0f, 2.0f, 0.0f});
    rule.startToServeBy(server);

    for (int type : {Player::PT_LOCAL, Player::PT_COMPUTER})
    {
        rule.setServeAim({2.0f, 2.0f, 0.0f});
        vector3df velocity, launch;
        rule.computeServe(1.3f, velocity, launch, type);
        EXPECT_EQ(launch, vector3df(1.0f, -12.0f, 3.0f));
        // |y| 2 is under 0.4 of the service line: the local server's height is 0.5.
        const float h = type == Player::PT_LOCAL ? 0.5f : 1.3f;
        vector3df expected;
        StrikeRule::getInstance().getStrokeParam(launch, rule.getServeAim(), 0.0f, h, expected);
        EXPECT_EQ(velocity, expected) << type;
    }
}

TEST_F(ServeRuleTest, TheComputerServesItsChosenPowerAndAimAtOnce)
{
    Player server(1, {-2.0f, 12.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, Player::PT_COMPUTER);
    rule.setAIServePower(0.8f);
    rule.setAIServePos({-2.1f, -5.5f, 0.0f});
    rule.startToServeBy(server);
    EXPECT_TRUE(rule.isServing());
    EXPECT_TRUE(rule.isFrozen());
    EXPECT_FLOAT_EQ(rule.getPower(), 0.8f);
    EXPECT_EQ(rule.getServeAim(), vector3df(-2.1f, -5.5f, 0.0f));
    EXPECT_EQ(rule.getServerPosition(), vector3df(-2.0f, 12.0f, 0.0f));

    Player human(0, {1.0f, -12.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, Player::PT_LOCAL);
    // The same rule goes straight from a frozen computer serve to a human one, which must begin
    // with a free meter at zero.
    rule.startToServeBy(human);
    EXPECT_FALSE(rule.isFrozen());
    EXPECT_FLOAT_EQ(rule.getPower(), 0.0f);
}

TEST_F(ServeRuleTest, TheTutorialComputerServesToTheBoxCorner)
{
    Environment::TutorialMode = true;
    // Time 1 of period 2 is the peak, so no spread shifts the expected corner.
    rule.setPowerPrecent(1.0f, 2.0f);
    rule.setServeAim({1.0f, -5.0f, 0.0f});
    vector3df velocity, launch;
    rule.computeServe(1.0f, velocity, launch, Player::PT_COMPUTER);
    EXPECT_EQ(rule.getServeAim(), vector3df(2.15f, -6.4f, 0.0f));
}

TEST_F(ServeRuleTest, LinesHoldTheServerInsideTheSidelinesOfTheMatch)
{
    const float w = 8.23f / 2.0f;
    const float d = 10.97f / 2.0f;
    struct Case
    {
        bool doubles;
        bool tutorial;
        float sideline;
    };
    // The sideline is half the court width, 4.115 for singles and 5.485 for doubles. The tutorial
    // keeps the singles one even in a doubles match.
    const Case cases[] = {{false, false, w}, {true, false, d}, {true, true, w}};
    for (const Case& c : cases)
    {
        matchmodel::mrutil::createNewMR()->setDoublePlay(c.doubles);
        Environment::TutorialMode = c.tutorial;
        PlayerGround& ground = Physics::getInstance().getPlayerGround();
        rule.applyConstraintLines();
        const auto& lines = ground.getConstraintLines();
        ASSERT_EQ(lines.size(), 6u);
        // The first four lines run along the court: a pair 0.1 to each side of the centre, then
        // the two sidelines. The last two cross it at y -15 and 15.
        const float xs[4] = {-0.1f, 0.1f, -c.sideline, c.sideline};
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_FLOAT_EQ(lines[i].start.X, xs[i]) << i;
            EXPECT_FLOAT_EQ(lines[i].start.Y, 23.77f);
            EXPECT_FLOAT_EQ(lines[i].end.Y, -23.77f);
        }
        EXPECT_FLOAT_EQ(lines[4].start.Y, -15.0f);
        EXPECT_FLOAT_EQ(lines[5].start.Y, 15.0f);
        EXPECT_FLOAT_EQ(lines[5].start.X, -100.0f);
        EXPECT_FLOAT_EQ(lines[5].end.X, 100.0f);
        rule.removeConstraintLines();
        EXPECT_TRUE(ground.getConstraintLines().empty());
    }
}

TEST_F(ServeRuleTest, ANewGameResetsTheMeter)
{
    rule.setPowerPrecent(500, 1000);
    rule.fixPowerPrecent();
    rule.setServing(true);
    ServeRuleMRHook hook(&rule);
    matchmodel::MatchRule* match = matchmodel::mrutil::createNewMR();
    // The hook is called by hand; power, freeze and serving flag were all set before, so that each
    // reset shows.
    hook.gameStarted(*match, false);
    EXPECT_FLOAT_EQ(rule.getPower(), 0.0f);
    EXPECT_FALSE(rule.isFrozen());
    EXPECT_FALSE(rule.isServing());
}

} // namespace

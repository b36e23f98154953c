/*
 * Checks the computer player from single random draws up to whole brain updates. The draw tests
 * call static functions of BrainInput after a fixed seed and compare frequencies or ranges with a
 * table for each level. The BrainWorld tests put a computer in slot 1 of a two-player world, step
 * Brain by hand and read the goal, serve or movement that results. The last tests cover which
 * player of a doubles side may return the ball. Return rights, the serve wait and the level choice
 * are static state, so the tests set or clear them before relying on them.
 */
#include "BehaviorFixtures.h"
#include "MatchWorld.h"

#include "match/Behavior.h"
#include "match/BehaviorGraph.h"
#include "match/Brain.h"
#include "match/BrainInput.h"
#include "match/Environment.h"
#include "match/Player.h"
#include "rules/MPI.h"
#include "rules/MatchRule.h"
#include "rules/ServeRule.h"
#include "rules/mrutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using irr::core::vector3df;

namespace
{

// Enough draws to make the tolerances wide: at 5 percent the standard deviation of the measured
// rate is about 0.1 points against 0.5 allowed, and near 50 percent it is about 0.22 against 1.0.
constexpr int kDraws = 50000;

TEST(ComputerDecisions, NetRushChanceGrowsWithTheLevel)
{
    const int percent[3] = {3, 4, 5};
    for (int level = 0; level < 3; ++level)
    {
        // Seeding inside the loop makes each level's result independent of the levels before it.
        std::srand(1234);
        int rushes = 0;
        for (int i = 0; i < kDraws; ++i)
            rushes += BrainInput::drawNetStatus(level) == 2 ? 1 : 0;
        EXPECT_NEAR(100.0 * rushes / kDraws, percent[level], 0.5) << "level " << level;
    }
}

// The drawn value is used directly as an index into counts, so it must be 0, 1 or 2, in the order
// of the table's columns.
TEST(ComputerDecisions, WaitingChoicesFollowTheLevelTable)
{
    // Percent of keep x, left, right.
    const double expected[3][3] = {{10, 45, 45}, {10, 60, 30}, {0, 90, 10}};
    for (int level = 0; level < 3; ++level)
    {
        std::srand(99);
        int counts[3] = {};
        for (int i = 0; i < kDraws; ++i)
            ++counts[BrainInput::drawWaitChoice(level)];
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(100.0 * counts[k] / kDraws, expected[level][k], 1.0)
                << "level " << level << " choice " << k;
    }
}

TEST(ComputerDecisions, ServeTargetsLieAtTheLevelsDistanceFromTheBoxCentre)
{
    struct Case
    {
        int level;
        bool tutorial;
        float minOff, maxOff, minPower, maxPower;
    };
    // The offsets are distances in x from the box centre. In the tutorial, level 2 must draw from
    // the same ranges as level 0.
    const Case cases[] = {{0, false, 0.0f, 0.6f, 0.55f, 0.7f},
                          {1, false, 0.6f, 1.2f, 0.6f, 0.75f},
                          {2, false, 0.6f, 1.4f, 0.65f, 0.8f},
                          {2, true, 0.0f, 0.6f, 0.55f, 0.7f}};
    for (const Case& c : cases)
    {
        std::srand(7);
        for (int i = 0; i < 2000; ++i)
        {
            // Alternates between the two sides of the net so that the sign of the target's y is
            // tested as well.
            const float cy = i % 2 == 0 ? 3.2f : -3.2f;
            const BrainInput::ServeChoice s = BrainInput::drawServe(c.level, c.tutorial, -2.0f, cy);
            // The box centre is at x -2, so adding 2 gives the distance from it. A target at x
            // -2.6 has offset 0.6 and must have y 7.5 - 0.25 * 2.6 = 6.85, with the sign of cy.
            const float off = std::fabs(s.target.X + 2.0f);
            ASSERT_GE(off, c.minOff - 1e-4f) << c.level;
            ASSERT_LE(off, c.maxOff + 1e-4f) << c.level;
            ASSERT_GE(s.power, c.minPower);
            ASSERT_LE(s.power, c.maxPower);
            // Deeper the nearer the centre line, on the box's side of the net.
            ASSERT_FLOAT_EQ(s.target.Y,
                            (cy > 0 ? 1.0f : -1.0f) * (7.5f - 0.25f * std::fabs(s.target.X)));
        }
    }
}

TEST(ComputerDecisions, LevelsOutsideTheTablesAreTakenAsTheNearest)
{
    // Levels run from 0 to 2, so -4 becomes 0 and 9 becomes 2.
    EXPECT_EQ(BrainInput(1, -4).getLevel(), 0);
    EXPECT_EQ(BrainInput(1, 1).getLevel(), 1);
    EXPECT_EQ(BrainInput(1, 9).getLevel(), 2);
}

// A singles world with the computer in slot 1 and its brain.
class BrainWorld : public ::testing::Test
{
protected:
    // The level choice is stored before the players and the brain are initialised, because the
    // computer is expected to come out with aiLevel 2. Resetting with -1 clears the return rights
    // of both sides, and the zeroed wait makes the serve delay count from the start of the test.
    void SetUp() override
    {
        mpi = new MPI(true);
        Environment::LastInstantSettingChoice[0] = 2;
        for (int slot = 0; slot < 2; ++slot)
        {
            world.players[slot]->initializeBehavior();
        }
        Brain::getInstance().initializePlayerWith(1, world.players[1]);
        BrainInput::ResetReturnRight(-1);
        BrainInput::waitForServeDt = 0.0f;
    }
    // Brain is cleared while the players it was given still exist: world is a member and is
    // destroyed only after TearDown.
    void TearDown() override
    {
        Brain::getInstance().clear();
        delete mpi;
        Environment::LastInstantSettingChoice[0] = 0;
    }

    BrainInput& brain() { return *Brain::getInstance().getInputForPlayer(1); }

    behaviortest::BundleClips clips;
    matchtest::MatchWorld world;
    MPI* mpi = nullptr;
};

TEST_F(BrainWorld, TheComputerTakesTheQuickMatchLevelAndServesAfterFourSeconds)
{
    EXPECT_EQ(world.players[1]->aiLevel, 2);
    matchmodel::workingMRInstance->setMatchInitServerID(matchmodel::PlayerID(1));
    ASSERT_EQ(matchmodel::mrutil::getServer(), world.players[1]);
    Environment::MatchState = 0;
    float waited = 0.0f;
    // The limit of 10 seconds turns a computer that never serves into a failure instead of an
    // endless loop.
    while (world.players[1]->getGoal() != BHV_STROKE && waited < 10.0f)
    {
        Brain::getInstance().update(0.0333f);
        waited += 0.0333f;
    }
    // The goal can change only on a step: 120 steps make 3.996 s and 121 make 4.029 s. The
    // tolerance of 0.04 covers one step of 0.0333.
    EXPECT_NEAR(waited, 4.0f, 0.04f);
    const vector3df aim = ServeRule::getInstance().getAIServePos();
    // The computer on the far half serves into a box of the near half.
    EXPECT_LT(aim.Y, 0.0f);
    // Level 2 draws its power from 0.65 upwards, so 0.64 is a lower bound with a little room for
    // rounding.
    EXPECT_GT(ServeRule::getInstance().getAIServePower(), 0.64f);
}

TEST_F(BrainWorld, ABallLandingDeepBehindTheCourtIsLeftAlone)
{
    Environment::MatchState = 1;
    Player* computer = world.players[1];
    world.ball->strike(world.players[0], 0, {0.0f, -10.0f, 1.0f}, {0.0f, 40.0f, 3.0f}, 0.0f);
    // These assertions fix the precondition: the ball comes towards the computer but first lands
    // at 12 or more from the net line. Otherwise an unchanged goal would prove nothing.
    ASSERT_GE(std::fabs(world.ball->getFirstGP().Y), 12.0f);
    ASSERT_TRUE(world.ball->isRunningTowardsAndInFrontOf(computer));
    computer->setGoal(BHV_STILL, true);
    BrainInput::onNetStatus = 1;
    Brain::getInstance().update(0.0333f);
    EXPECT_EQ(computer->getGoal(), BHV_STILL);

    // The counterpart with a weaker strike that lands short of 12. The goal must now change, which
    // shows that the brain was active and that the landing point made the difference.
    world.ball->strike(world.players[0], 0, {0.0f, -10.0f, 1.0f}, {0.0f, 18.0f, 4.0f}, 0.0f);
    ASSERT_LT(std::fabs(world.ball->getFirstGP().Y), 12.0f);
    Brain::getInstance().update(0.0333f);
    EXPECT_NE(computer->getGoal(), BHV_STILL);
}

TEST_F(BrainWorld, AStrikeStopsTheComputersRunInSlotOne)
{
    Player* computer = world.players[1];
    computer->runTo(computer->getPosition() + vector3df(3.0f, 0.0f, 0.0f), false);
    ASSERT_TRUE(computer->isAutoRun());
    // The argument is the side that struck, here the computer's own. Besides stopping the run, the
    // call must bring the move target back to the current position.
    BrainInput::ResetReturnRight(1);
    EXPECT_FALSE(computer->isAutoRun());
    EXPECT_EQ(computer->getMoveTarget(), computer->getPosition());
}

TEST(ReturnRights, OnePlayerOfADoublesSideClaimsTheReturn)
{
    // Players a and b share side 1 in slots 1 and 3, so they compete for one right.
    // GetReturnRight() claims it for the first caller and keeps granting it to that player, while
    // haveReturnRight() only asks and changes nothing.
    Player a(1, {2, 10, 0}, {0, -1, 0}, Player::PT_COMPUTER);
    Player b(3, {-2, 10, 0}, {0, -1, 0}, Player::PT_COMPUTER);
    Player partner(2, {1, -5, 0}, {0, 1, 0}, Player::PT_COMPUTER);
    a.setSide(1);
    b.setSide(1);
    BrainInput::ResetReturnRight(-1);
    EXPECT_FALSE(BrainInput::haveReturnRight(&a));
    EXPECT_TRUE(BrainInput::GetReturnRight(&a));
    EXPECT_TRUE(BrainInput::GetReturnRight(&a));
    EXPECT_FALSE(BrainInput::GetReturnRight(&b));
    EXPECT_TRUE(BrainInput::haveReturnRight(&a));
    EXPECT_FALSE(BrainInput::haveReturnRight(&b));
    // Slot 2 may always return, and never holds the right.
    EXPECT_TRUE(BrainInput::GetReturnRight(&partner));
    EXPECT_FALSE(BrainInput::haveReturnRight(&partner));
    // A strike from side 0 frees the right of side 1.
    BrainInput::ResetReturnRight(0);
    // Player b was refused while a held the right, so success here shows that the reset released
    // it.
    EXPECT_TRUE(BrainInput::GetReturnRight(&b));
    BrainInput::ResetReturnRight(-1);
}

TEST(ReturnRights, ANullPlayerIsAProgrammingError)
{
    // The query and the claim must both stop the process on null, with a message containing
    // "player".
    EXPECT_DEATH(BrainInput::haveReturnRight(nullptr), "player");
    EXPECT_DEATH(BrainInput::GetReturnRight(nullptr), "player");
}

} // namespace

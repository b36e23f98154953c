/*
 * Plays shots on a simulated court and checks how the ball's contacts decide a point, and what a
 * strike sets up. The fixture joins a collision scene, a match world, the shared physics and a
 * sound log; shoot() works out a launch velocity and strikes, and fly() then steps the physics.
 * Some tests skip the flight and feed contacts to onCollision directly. The network tests put a
 * fake link behind the global facade to see which device decides and what it sends. The rest
 * covers the trail, the shadow, who may hit, and the predicted trajectory.
 */
#include "MatchWorld.h"

#include "FakeGameLink.h"
#include "match/BallArea.h"
#include "match/Environment.h"
#include "match/Physics.h"
#include "net/MPwrapper.h"
#include "rules/MatchRule.h"
#include "rules/StrikeRule.h"
#include "rules/mrutil.h"

#include "../../../engine/src/scene/CSceneManager.h"
#include "IMetaTriangleSelector.h"
#include "ISceneNode.h"

#include <gtest/gtest.h>

#include <vector>

#include <cmath>

using irr::core::vector3df;

namespace
{

// In seconds, so the default 300 steps of fly() cover about 10 s of flight.
constexpr float kStep = 0.0333f;

// The dead types the facade told the peer, in order.
std::vector<int> deadSent(const testsupport::FakeLinkState& link)
{
    std::vector<int> types;
    // The dead type is the second byte of the body. A body too short to hold it gives -1, so a
    // malformed message shows up as a wrong value rather than being read past its end.
    for (const testsupport::SentMessage& message : link.sentWithTag(MPwrapper::MSG_BALL_DEAD))
        types.push_back(message.body.size() > 1 ? message.body[1] : -1);
    return types;
}

class BallTest : public ::testing::Test
{
protected:
    // Runs after the members are built, so the world has already added its ball to the physics
    // when the scene manager is handed over.
    void SetUp() override { physics.initialize(scene.manager()); }
    // freezeTime is global and would carry over into the next test.
    void TearDown() override { freezeTime = 0.0f; }

    // Launches a shot of the player toward a target at the given net height.
    void shoot(int slot, const vector3df& from, const vector3df& to, float passHeight,
               float spin = 0.0f)
    {
        vector3df v;
        // Finds the velocity that takes the ball from one point to the other at passHeight over
        // the net; the strike then launches with it. A passHeight below the net's height makes a
        // shot into the net.
        StrikeRule::getInstance().getStrokeParam(from, to, 0, passHeight, v);
        world.ball->strike(world.players[slot], 0, from, v, spin);
    }
    // Steps the rule set's physics and reach-out test for up to `steps` steps,
    // and `after` more once the ball is dead.
    void fly(int steps = 300, int after = 60)
    {
        // The second count only runs down once the ball is dead. The extra steps let late contacts
        // happen, so a test can see that they change nothing.
        for (int step = 0; step < steps && after > 0; ++step)
        {
            // Tested before the physics step, on the position the last step left.
            if (BallArea::getInstance().fliesOut(world.ball->getPosition()))
                world.ball->invalidate();
            physics.applyWith(kStep);
            if (world.ball->isDead())
                --after;
        }
    }

    // The order matters at the end of a test: members are destroyed in reverse, so the log lets go
    // of the sound sink first and the world is gone before the scene.
    matchtest::CollisionScene scene;
    matchtest::MatchWorld world;
    Physics& physics = Physics::getInstance();
    matchtest::SoundLog sounds;
};

TEST_F(BallTest, ShotsEndAsTheirContactsDecide)
{
    // One shot by player 0 and its expected outcome. The sounds are the ids in the order they are
    // asked for, and errors is the striker's count after the point.
    struct Case
    {
        const char* what;
        bool rally; // a shot after the serve
        bool fence; // a fence across the far half at y = 5
        vector3df from, to;
        float pass;
        EBallDeadType dead;
        std::vector<int> sounds;
        size_t bounces;
        int errors;
    };
    // In this table the striker gets an error when a contact decides against him: the net, a serve
    // outside the box, or the fence before a bounce. A ball that leaves the reachable area without
    // a bounce is also EBDT_OUT, but without an error. After a good bounce, the fence or leaving
    // the area gives the striker the point.
    const Case cases[] = {
        {"serve into the net",
         false,
         false,
         {0.5f, -6, 1},
         {-1, 4, 0},
         0.3f,
         EBDT_NET,
         {13, 70},
         0,
         1},
        {"rally shot into the net",
         true,
         false,
         {0.5f, -6, 1},
         {-1, 4, 0},
         0.3f,
         EBDT_NET,
         {13, 44},
         0,
         1},
        {"serve outside its box",
         false,
         false,
         {1, -12, 2.5f},
         {2, 9, 0},
         1.5f,
         EBDT_OUT,
         {5, 70},
         1,
         1},
        {"serve in, then a second bounce",
         false,
         false,
         {1, -12, 2.5f},
         {-2, 5, 0},
         3.0f,
         EBDT_STRIKER_WINS,
         {5, 6},
         2,
         0},
        {"rally shot in, then out of reach across the sideline",
         true,
         false,
         {-4.5f, -6, 1},
         {4, 2, 0},
         1.2f,
         EBDT_STRIKER_WINS,
         {5},
         1,
         0},
        {"rally shot out of reach without a bounce",
         true,
         false,
         {0, -11, 2},
         {0, 60, 0},
         3.0f,
         EBDT_OUT,
         {},
         0,
         0},
        {"rally shot into the fence",
         true,
         true,
         {0, -11, 1},
         {0, 11, 0},
         2.0f,
         EBDT_OUT,
         {5, 47},
         0,
         1},
        {"rally shot bouncing into the fence",
         true,
         true,
         {0, -3, 1},
         {0, 3, 0},
         1.0f,
         EBDT_STRIKER_WINS,
         {5, 6},
         1,
         0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts with fresh rules, so the rally count begins at zero. Adding one here
        // makes the shot the second hit, and it is no longer judged as a serve.
        matchmodel::mrutil::createNewMR();
        if (c.rally)
            matchmodel::workingMRInstance->addRallyCount();
        // Takes away the fence of an earlier case, or the last case would meet two of them.
        physics.getMetaSelector()->removeAllTriangleSelectors();
        if (c.fence)
            scene.addBox(physics, {-6, 5, 0}, {6, 5.2f, 4});
        world.players[0]->setErrorCount(0);
        world.ball->reset();
        // The result is thrown away on purpose: ids heard before this shot must not count for it.
        sounds.take();

        shoot(0, c.from, c.to, c.pass);
        EXPECT_EQ(world.ball->getHitCount(), c.rally ? 2 : 1);
        fly();
        EXPECT_EQ(world.ball->getDeadType(), c.dead);
        EXPECT_EQ(sounds.take(), c.sounds);
        EXPECT_EQ(world.ball->getBouncePoints().size(), c.bounces)
            << "no bounce is added once the shot is dead";
        EXPECT_EQ(world.players[0]->getErrorCount(), c.errors);
        // Lost means that the striker loses the point, which holds for out and net but not for
        // EBDT_STRIKER_WINS.
        EXPECT_EQ(world.ball->isLostDead(), c.dead == EBDT_OUT || c.dead == EBDT_NET);
    }
}

TEST_F(BallTest, StrikeSetsUpTheShot)
{
    Environment::ControlType = 0;
    shoot(0, {1, -12, 2.5f}, {-2, 4, 0}, 1.5f);
    EXPECT_EQ(Environment::MatchState, 1);
    EXPECT_EQ(world.ball->getLastStriker(), world.players[0]);
    EXPECT_TRUE(world.ball->struck);
    EXPECT_EQ(world.ball->strikePosition, vector3df(1, -12, 2.5f));
    // The strike sets this factor; reset() brings it back to 0, and a ball with 0 counts as at
    // rest.
    EXPECT_FLOAT_EQ(world.ball->getMotionFactor(), 0.62f);
    EXPECT_EQ(world.ball->getFlightTime(), 0.0f);
    // The serve of player 0 in the first point goes into the box with x < 0.
    const auto& areas = BallArea::getInstance().getLandingAreas();
    ASSERT_EQ(areas.size(), 1u);
    // The landing areas are replaced on each strike: one service box here, and the receiver's half
    // of the singles court for the return below.
    EXPECT_EQ(areas.front(), Environment::singleServeBallArea[0][0]);
    EXPECT_FLOAT_EQ(physics.getNetHeight(), 0.7f);
    // The prediction: a first ground point in the box, well ahead of the launch.
    EXPECT_GT(world.ball->getFirstGP().Y, 0.0f);
    EXPECT_LT(world.ball->getFirstGP().X, 0.0f);
    // Three is the least that BallTraj::search needs to give an answer.
    EXPECT_GE(world.ball->getTrajectory().samples.size(), 3u);

    // The computer's return is aimed at the local player: the drop cross shows
    // where it lands.
    irr::scene::ISceneNode* cross = scene.manager()->addEmptySceneNode();
    cross->setVisible(false);
    world.ball->setDropCross(cross);
    shoot(1, {-1, 4, 1}, {1, -8, 0}, 1.5f, 0.5f);
    EXPECT_TRUE(cross->isVisible());
    EXPECT_NEAR(cross->getPosition().X, world.ball->getFirstGP().X, 1e-6f);
    // The cross takes x from the predicted ground point but lies slightly above the ground.
    EXPECT_EQ(cross->getPosition().Z, 0.05f);
    EXPECT_EQ(world.ball->getHitCount(), 2);
    EXPECT_EQ(BallArea::getInstance().getLandingAreas().front(),
              Environment::singlePlayBallArea[1]);
    // A spin of 0.5 times -3.
    EXPECT_FLOAT_EQ(world.ball->getSpinAccel(), -1.5f);
    shoot(0, {1, -8, 1}, {0, 8, 0}, 1.5f);
    EXPECT_FALSE(cross->isVisible()) << "not for the local player's own shots";
    // The ball outlives this test body, so it should not keep a pointer to the test's node.
    world.ball->setDropCross(nullptr);
}

TEST_F(BallTest, NetworkRalliesPassThroughTheNetFromTheSecondHit)
{
    // Declared before the facade that uses it, so it is destroyed after it.
    testsupport::FakeLinkState link;
    MPwrapper facade(MPwrapper::MULTI_TYPE_WIFI, testsupport::FakeGameLink::make(link));
    // The global points at a local object, so it has to be cleared before the test returns.
    // GameMode needs no such step, as the world's destructor resets it.
    MPwrapper::g_MPwrapper = &facade;
    Environment::GameMode = 1;
    world.players[0]->setTurn(true);
    shoot(0, {1, -12, 2.5f}, {-2, 4, 0}, 1.5f);
    EXPECT_FLOAT_EQ(physics.getNetHeight(), 0.7f) << "the serve meets the net";
    // Passing at 0.3 would hit a net of 0.7, as the table of shots above shows. With the height at
    // 0 the same kind of shot gets through.
    shoot(1, {0.5f, 6, 1}, {-1, -4, 0}, 0.3f);
    EXPECT_EQ(physics.getNetHeight(), 0.0f);
    // About 2 s of flight, ending with the step in which the ball dies.
    fly(60, 1);
    EXPECT_NE(world.ball->getDeadType(), EBDT_NET);
    EXPECT_LT(world.ball->getPosition().Y, 0.0f) << "through the net";
    MPwrapper::g_MPwrapper = nullptr;
}

TEST_F(BallTest, InANetworkMatchOnlyTheDeviceWhoseTurnItIsDecides)
{
    testsupport::FakeLinkState link;
    MPwrapper facade(MPwrapper::MULTI_TYPE_WIFI, testsupport::FakeGameLink::make(link));
    MPwrapper::g_MPwrapper = &facade;
    Environment::GameMode = 1;
    const CollisionEvent ground{{-1, 3, 0}, {0, 0, 1}};
    // Half the doubles width is 10.97 / 2 = 5.485, so x = 6 is out on any court. The other
    // contact, at x = -1 and y = 3, lies in the service box of this serve, short of the service
    // line at 6.40.
    const CollisionEvent outside{{6, 3, 0}, {0, 0, 1}};

    world.players[0]->setTurn(false);
    shoot(0, {1, -12, 2.5f}, {-2, 4, 0}, 1.5f);
    world.ball->onCollision(outside);
    EXPECT_EQ(world.ball->getDeadType(), EBDT_ALIVE) << "the other device decides";
    // Leaving the reachable area follows the same rule as a contact: without the turn it neither
    // ends the point nor sends anything.
    world.ball->invalidate();
    EXPECT_EQ(world.ball->getDeadType(), EBDT_ALIVE);
    EXPECT_EQ(deadSent(link).size(), 0u);

    world.players[0]->setTurn(true);
    shoot(0, {1, -12, 2.5f}, {-2, 4, 0}, 1.5f);
    world.ball->onCollision(outside);
    EXPECT_EQ(world.ball->getDeadType(), EBDT_OUT);
    EXPECT_EQ(deadSent(link).size(), 1u);
    EXPECT_EQ(deadSent(link).back(), EBDT_OUT);

    // A stroke about to meet the ball keeps it alive past its second bounce.
    shoot(0, {1, -12, 2.5f}, {-2, 4, 0}, 1.5f);
    // Normally the second ground contact ends the point. With a stroke pending it is let pass, and
    // the third one decides.
    world.ball->strokePending = true;
    world.ball->onCollision(ground);
    world.ball->onCollision(ground);
    EXPECT_EQ(world.ball->getDeadType(), EBDT_ALIVE);
    world.ball->onCollision(ground);
    EXPECT_EQ(world.ball->getDeadType(), EBDT_STRIKER_WINS);
    EXPECT_EQ(deadSent(link).size(), 2u);

    shoot(0, {1, -12, 2.5f}, {-2, 4, 0}, 1.5f);
    // The ball has not touched the ground since this strike, so leaving the area counts against
    // the striker. After a bounce it would be his point.
    world.ball->invalidate();
    EXPECT_EQ(deadSent(link).back(), EBDT_OUT) << "out of reach, no bounce";
    EXPECT_EQ(deadSent(link).size(), 3u);
    MPwrapper::g_MPwrapper = nullptr;
}

TEST_F(BallTest, HistoryTrailAndBounceRecordsStayBounded)
{
    const CollisionEvent ground{{-1, 3, 0}, {0, 0, 1}};
    // Three contacts follow each strike, but the second ends the point and the third is not
    // recorded. Six shots would make 12 entries, of which the history keeps 8.
    for (int shot = 0; shot < 6; ++shot)
    {
        shoot(0, {1, -12, 2.5f}, {-2, 4, 0}, 1.5f);
        world.ball->onCollision(ground);
        world.ball->onCollision(ground);
        world.ball->onCollision(ground);
        EXPECT_EQ(world.ball->getBouncePoints().size(), 2u) << "emptied by every strike";
    }
    EXPECT_EQ(world.ball->getBounceHistory().size(), 8u);

    for (int step = 0; step < 30; ++step)
        world.ball->setPosition({0, static_cast<float>(step), 1});
    // The newest position comes first. Of 30 positions the trail keeps y = 29 down to y = 19, each
    // raised by 0.08.
    ASSERT_EQ(world.ball->getTailPositions().size(), 11u);
    EXPECT_EQ(world.ball->getTailPositions().front(), vector3df(0, 29, 1.08f));
    EXPECT_EQ(world.ball->getTailPositions().back(), vector3df(0, 19, 1.08f));
    EXPECT_TRUE(world.ball->isTailVisible());

    // A reset must clear what a strike and a flight leave behind, so that the next point starts
    // from rest at the origin.
    world.ball->reset();
    EXPECT_FALSE(world.ball->isTailVisible());
    EXPECT_EQ(world.ball->getMotionFactor(), 0.0f);
    EXPECT_EQ(world.ball->getPosition(), vector3df(0, 0, 0));
    EXPECT_TRUE(world.ball->getBouncePoints().empty());
    EXPECT_TRUE(world.ball->getTrajectory().samples.empty());
    EXPECT_EQ(world.ball->getSpinRate(), 0.0f);
}

TEST_F(BallTest, ShadowLiesUnderTheBallScaledByItsHeight)
{
    irr::scene::ISceneNode* root = scene.manager()->addEmptySceneNode();
    irr::scene::ISceneNode* node = scene.manager()->addEmptySceneNode(root);
    irr::scene::ISceneNode* shadow = scene.manager()->addEmptySceneNode(root);
    // The ball finds its shadow by this name beside its own node, so the name has to be set before
    // initializeWithObject.
    shadow->setName("BallShadow");
    world.ball->initializeWithObject(node);
    ASSERT_EQ(world.ball->getShadow(), shadow);
    EXPECT_STREQ(node->getName(), "Ball@PhysicActor");
    world.ball->setVisible(true);
    struct Case
    {
        float z, scale;
        bool visible;
    };
    // The scale is 0.15 + z / 6: a height of 4.5 gives 0.15 + 0.75 = 0.9 and 9 gives 1.65. Below
    // the ground the height counts as 0. At 9.5 the shadow is hidden, and the 0 in that row is not
    // compared.
    const Case cases[] = {{0, 0.15f, true},
                          {-0.2f, 0.15f, true},
                          {4.5f, 0.9f, true},
                          {9, 1.65f, true},
                          {9.5f, 0, false}};
    for (const Case& c : cases)
    {
        world.ball->setPosition({2, 3, c.z});
        // The shadow follows x and y but keeps its own height just above the ground, whatever the
        // ball's z.
        EXPECT_EQ(shadow->getPosition(), vector3df(2, 3, 0.1f));
        EXPECT_EQ(shadow->isVisible(), c.visible) << c.z;
        if (c.visible)
        {
            EXPECT_NEAR(shadow->getScale().X, c.scale, 1e-5f) << c.z;
        }
    }
    world.ball->setVisible(false);
    world.ball->setPosition({2, 3, 1});
    EXPECT_FALSE(shadow->isVisible()) << "follows the ball's visibility";
}

TEST_F(BallTest, WhoMayHitFollowsTheRallyCount)
{
    // No stroke yet: the server's side hits first.
    EXPECT_TRUE(world.ball->canHit(world.players[0]));
    EXPECT_FALSE(world.ball->canHit(world.players[1]));
    shoot(0, {1, -12, 2.5f}, {-2, 4, 0}, 1.5f);
    EXPECT_FALSE(world.ball->canHit(world.players[1])) << "the serve must bounce first";
    EXPECT_FALSE(world.ball->canHit(world.players[0]));
    // A contact inside the service box. It makes the serve good and gives the receiver the right
    // to hit.
    world.ball->onCollision({{-1, 3, 0}, {0, 0, 1}});
    EXPECT_TRUE(world.ball->canHit(world.players[1]));
    shoot(1, {-1, 4, 1}, {1, -8, 0}, 1.5f);
    // No bounce came after the return: the wait for a bounce applies to the serve, so a return may
    // be taken out of the air.
    EXPECT_TRUE(world.ball->canHit(world.players[0]));
    EXPECT_FALSE(world.ball->canHit(world.players[1]));
}

TEST_F(BallTest, ComingTowardAPlayerMeansFlyingAtHimAndStillInFront)
{
    Player* far = world.players[1]; // at y = 12 facing -y
    struct Case
    {
        vector3df p, v;
        float motion;
        bool expected;
    };
    // The first row meets all the conditions; each later row breaks one of them.
    const Case cases[] = {
        {{0, 2, 1}, {0, 15, 1}, 0.62f, true},
        {{0, 2, 1}, {0, -15, 1}, 0.62f, false}, // flying away
        {{0, 13, 1}, {0, 15, 1}, 0.62f, false}, // already behind him
        {{0, 2, 1}, {0, 15, 1}, 0.0f, false},   // at rest
    };
    for (const Case& c : cases)
    {
        // Position, velocity and factor are set directly, without a strike, so no rule or
        // prediction takes part.
        world.ball->adjustPosition(c.p);
        world.ball->setVelocity(c.v);
        world.ball->setMotionFactor(c.motion);
        EXPECT_EQ(world.ball->isRunningTowardsAndInFrontOf(far), c.expected)
            << c.p.Y << " " << c.v.Y << " " << c.motion;
    }
    // Comes last because the dead type is not put back afterwards. The other values repeat the row
    // that was expected to be true.
    world.ball->setBallDeadType(EBDT_OUT);
    world.ball->adjustPosition({0, 2, 1});
    world.ball->setVelocity({0, 15, 1});
    world.ball->setMotionFactor(0.62f);
    EXPECT_FALSE(world.ball->isRunningTowardsAndInFrontOf(far)) << "dead";
}

TEST_F(BallTest, PredictingAFirstGroundPointKeepsTheBallsSpin)
{
    world.ball->setSpinRate(0.5f);
    const vector3df gp = world.ball->predictFirstGP({0, -10, 1}, {0, 8, 3}, 2.0f);
    // The prediction runs with a spin of 2, which would leave -6 here. The ball must be back at
    // its own 0.5 * -3 afterwards.
    EXPECT_FLOAT_EQ(world.ball->getSpinAccel(), -1.5f);
    // Topspin 2: gravity 16 pulls it down sooner than without spin.
    const float t = (3 + std::sqrt(9 + 32.0f)) / 16;
    EXPECT_NEAR(gp.Y, -10 + 8 * t, 1e-3f);
}

TEST_F(BallTest, FakeStrikeLaunchesWithoutBookkeeping)
{
    // Velocity and motion factor are set as in a strike, while the hit count, landing areas and
    // match state stay as they were.
    world.ball->fakeStrike({0, -5, 1}, {0, 9, 2}, 0.25f);
    EXPECT_EQ(world.ball->getHitCount(), 0);
    EXPECT_TRUE(BallArea::getInstance().getLandingAreas().empty());
    EXPECT_FLOAT_EQ(world.ball->getMotionFactor(), 0.62f);
    EXPECT_EQ(world.ball->getVelocity(), vector3df(0, 9, 2));
    EXPECT_EQ(Environment::MatchState, 0);
}

TEST_F(BallTest, SearchAnswersFromTheSamplesTwoIntervalsEarly)
{
    shoot(0, {0, -11, 1}, {0, 9, 0}, 1.5f);
    // Both references stay bound to the ball's one trajectory, so after each later shot they show
    // that shot's samples.
    const BallTraj& traj = world.ball->getTrajectory();
    const std::vector<vector3df>& s = traj.samples;
    ASSERT_GE(s.size(), 6u);
    float timeMs = -1;
    vector3df point;
    traj.search(BallTraj::SEARCH_Y, -20, 0, 0, timeMs, point);
    EXPECT_EQ(timeMs, 0.0f) << "before the first sample";
    EXPECT_EQ(point, traj.start);
    traj.search(BallTraj::SEARCH_Y, 40, 0, 0, timeMs, point);
    // Samples are 100 ms apart. With 6 of them the answer is 300 ms and the point s[3], two before
    // the last.
    EXPECT_FLOAT_EQ(timeMs, static_cast<float>(s.size() - 3) * 100.0f) << "beyond the last";
    EXPECT_EQ(point, s[s.size() - 3]);
    // Halfway between samples 3 and 4: (0.5 + 4 - 2) intervals.
    const float key = (s[3].Y + s[4].Y) / 2;
    traj.search(BallTraj::SEARCH_Y, key, 0, 0, timeMs, point);
    EXPECT_NEAR(timeMs, 250.0f, 1e-2f);
    // Only the time is early; the point is interpolated at the key itself.
    EXPECT_NEAR(point.Z, (s[3].Z + s[4].Z) / 2, 1e-5f);

    // The same from the far end, the samples running down in y.
    shoot(1, {0, 11, 1}, {0, -9, 0}, 1.5f);
    // The key lies between samples again, but now y falls from one to the next, so the search has
    // to handle both directions.
    traj.search(BallTraj::SEARCH_Y, (s[3].Y + s[4].Y) / 2, 0, 0, timeMs, point);
    EXPECT_NEAR(timeMs, 250.0f, 1e-2f);
    EXPECT_LT(traj.firstGP.Y, 0.0f);
    EXPECT_GT(traj.secondGPTime, traj.firstGPTime);

    // A shot into the net stops recording there; its second ground point stays zero.
    shoot(0, {0.5f, -6, 1}, {-1, 4, 0}, 0.3f);
    // The net stands at y = 0 and the shot started at y = -6, so no sample may lie clearly beyond
    // it.
    EXPECT_LT(s.back().Y, 0.1f);
    EXPECT_EQ(traj.secondGP, vector3df(0, 0, 0));

    BallTraj empty;
    empty.clearSamples();
    // An arbitrary mark that no search has written, so finding it unchanged proves that the output
    // was left alone.
    timeMs = 7;
    empty.search(BallTraj::SEARCH_Y, 0, 0, 0, timeMs, point);
    EXPECT_EQ(timeMs, 7.0f) << "fewer than 3 samples write nothing";
}

} // namespace

// The match player: its abilities, goals and stroke requests, its run
// target and confinement, its clips and skeleton root, and the action
// records it writes and receives.
#include "MatchWorld.h"
#include "PlayerFixtures.h"

#include "match/Action.h"
#include "match/BehaviorGraph.h"
#include "match/CameraManager.h"
#include "match/Environment.h"
#include "match/NetworkBehavior.h"
#include "match/Player.h"
#include "match/PlayerRoster.h"
#include "match/VirtualTimeline.h"
#include "shell/Game.h"

#include "LogCapture.h"
#include "TestSupport.h"

#include "IFileSystem.h"

#include "ISceneManager.h"
#include "ISceneNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace
{

using irr::core::vector3df;
using matchtest::MatchWorld;

TEST(PlayerAbilities, LevelIsTheFirstBoundNotBelowTheValue)
{
    // Each pair is an ability value and its expected level. 50 and 75 lie exactly on a bound and
    // keep the lower level, while 51 and 76 already belong to the next one. 94, 95 and 100 all
    // give 9, so the top of the range adds no further level.
    const int cases[][2] = {{0, 0}, {50, 0}, {51, 1}, {75, 5}, {76, 6}, {94, 9}, {95, 9}, {100, 9}};
    for (const auto& c : cases)
        EXPECT_EQ(Player::getPlayerMapsLevel(c[0]), c[1]) << c[0];
}

TEST(PlayerAbilities, ExperienceBuysStepsUpToTheCeiling)
{
    // One row sets the experience points of one character and names the ability to read back. The
    // serve power rows show that a step can cost more than one point: from 80, 1 point leaves 80,
    // 2 give 81 and 5 give 82. For strike power 3 points turn 70 into 73. Base speed 95 stays at
    // 95 even with 40 points, because it is at the ceiling.
    struct Case
    {
        int character, ability, points, expected;
    };
    // Character 2's strike power is 70, character 0's serve power 80,
    // character 1's strike power 75 and character 0's base speed 95.
    const Case cases[] = {{2, 0, 3, 73}, {0, 2, 5, 82}, {1, 0, 1, 76}, {0, 1, 40, 95},
                          {2, 0, 0, 70}, {0, 2, 1, 80}, {0, 2, 2, 81}};
    for (const Case& c : cases)
    {
        Player player(0);
        // Model ids run from 95 for character 0, so the id selects the roster row. Both the id and
        // the points must be in place before initIncreaseAttribute, which works the abilities out
        // from them.
        player.setModelId(95 + c.character);
        Environment::incAttributes[c.character] = c.points;
        player.initIncreaseAttribute();
        EXPECT_EQ(player.getRealAbility(c.ability), c.expected)
            << "character " << c.character << " ability " << c.ability << " points " << c.points;
        // The points are global and outlive the player. A failed EXPECT does not leave the loop,
        // so this reset runs in that case too and the next row or test starts without bought
        // steps.
        Environment::incAttributes[c.character] = 0;
    }
}

TEST(PlayerAbilities, WithoutExperienceTheMatchPlaysTheRostersAbilities)
{
    // The selection screen shows the roster's table: the match must play
    // the same numbers for every player.
    for (int slot = 0; slot < roster::kPlayers; ++slot)
    {
        Player player(0);
        player.setModelId(95 + slot);
        // Points left over from elsewhere would raise the abilities above the table, so they are
        // cleared before the abilities are worked out.
        Environment::incAttributes[slot] = 0;
        player.initIncreaseAttribute();
        for (int ability = 0; ability < roster::kAbilities; ++ability)
            EXPECT_EQ(player.getRealAbility(ability), roster::_playerAbility[slot][ability])
                << "player " << slot << " ability " << ability;
    }
}

TEST(PlayerAbilities, TheLoadersOrderSetsTheEffectiveAbilitiesAndRunSpeed)
{
    Player player(0);
    player.setModelId(95 + 3); // 90, 75, 95, 55, 85
    // The abilities must be filled in first, since the setters below pick from them. The run speed
    // comes last because it is derived from the base speed set just before it. Of the five roster
    // numbers, the fourth, 55, has no check here.
    player.initIncreaseAttribute();
    player.setServePowerByIndex(0);
    player.setStrikePowerByIndex(0);
    player.setStrikePrecisionByIndex(0);
    player.setBaseSpeedByIndex(0);
    player.setRuningSpeedByAbility();
    EXPECT_EQ(player.getStrikePower(), 90);
    EXPECT_EQ(player.getBaseSpeed(), 75);
    EXPECT_EQ(player.getServePower(), 95);
    EXPECT_EQ(player.getStrikePrecision(), 85);
    // Base speed 75 is level 5.
    EXPECT_FLOAT_EQ(player.getRunSpeed(), 4.8f);
}

TEST(PlayerMovement, RunTargetLiesOneMetreFurtherWithExtendExceptForNetworkPlayers)
{
    struct Case
    {
        int type;
        bool extend;
        vector3df target;
    };
    // The player stands at Y -10 and is sent to Y -7. Extending adds one metre along the line from
    // him to the target, giving -6. The network row asks for the extension as well, yet keeps -7,
    // so a peer stops exactly where it was told to.
    const Case cases[] = {{Player::PT_LOCAL, true, {0.0f, -6.0f, 0.0f}},
                          {Player::PT_LOCAL, false, {0.0f, -7.0f, 0.0f}},
                          {Player::PT_COMPUTER, true, {0.0f, -6.0f, 0.0f}},
                          {Player::PT_NETWORK, true, {0.0f, -7.0f, 0.0f}}};
    for (const Case& c : cases)
    {
        Player player(0, {0.0f, -10.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, c.type);
        player.runTo({0.0f, -7.0f, 0.0f}, c.extend);
        EXPECT_TRUE(player.isAutoRun());
        EXPECT_FLOAT_EQ(player.getMoveTarget().Y, c.target.Y) << c.type << " " << c.extend;
        // Stopping also pulls the target back to the player's own position, so no old target is
        // left behind to run to.
        player.stopAutoRun();
        EXPECT_FALSE(player.isAutoRun());
        EXPECT_EQ(player.getMoveTarget(), player.getPosition());
    }
    // A point on the player himself gives no direction to extend along.
    Player player(0, {1.0f, -10.0f, 0.0f});
    // The extension needs a direction from player to target. Here that vector has zero length, and
    // the target must come back unchanged instead of being pushed a metre some arbitrary way.
    player.runTo({1.0f, -10.0f, 0.0f}, true);
    EXPECT_EQ(player.getMoveTarget(), vector3df(1.0f, -10.0f, 0.0f));
}

TEST(PlayerMovement, TargetCountsAsReachedBelowASquaredDistanceOfATenth)
{
    Player player(0, {0.0f, -10.0f, 0.0f});
    // The comparison uses squared metres: 0.3 x 0.3 = 0.09 is below 0.1 and counts as reached,
    // 0.32 x 0.32 = 0.1024 does not. The real radius is therefore about 0.316 m.
    player.runTo({0.3f, -10.0f, 0.0f}, false);
    EXPECT_TRUE(player.hasReachedMoveTarget());
    player.runTo({0.32f, -10.0f, 0.0f}, false);
    EXPECT_FALSE(player.hasReachedMoveTarget());

    // A network player that arrives runs at its normal speed again.
    Player peer(1, {0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, Player::PT_NETWORK);
    // A speed other than the base speed makes the reset visible. hasReachedMoveTarget is more than
    // a query: when a network player has arrived, here 0.1 m from the target, the call itself puts
    // the run speed back to the base value.
    peer.setRunSpeed(12.0f);
    peer.runTo({0.0f, 10.1f, 0.0f}, false);
    EXPECT_TRUE(peer.hasReachedMoveTarget());
    EXPECT_FLOAT_EQ(peer.getRunSpeed(), peer.getBaseRunSpeed());
}

TEST(PlayerMovement, StepTowardAPointSetsVelocityUntilItArrives)
{
    Player player(0, {0.0f, -10.0f, 0.0f});
    // The way to the point is (3, 4), 5 m long, so at speed 5 the velocity becomes (3, 4). The
    // step of 0.1 s covers 0.5 m, which falls short of the point, so the call sets only the
    // velocity and leaves the position alone.
    player.moveTowardsPoint2d({3.0f, -6.0f, 0.0f}, 0.1f, 5.0f);
    EXPECT_FALSE(player.arrived);
    EXPECT_FLOAT_EQ(player.getVelocity().X, 3.0f);
    EXPECT_FLOAT_EQ(player.getVelocity().Y, 4.0f);
    EXPECT_EQ(player.getPosition(), vector3df(0.0f, -10.0f, 0.0f)) << "the rule moves it";

    // A step that passes the point lands on it and leaves the velocity.
    player.moveTowardsPoint2d({0.2f, -10.0f, 0.0f}, 0.1f, 5.0f);
    EXPECT_TRUE(player.arrived);
    EXPECT_EQ(player.getPosition(), vector3df(0.2f, -10.0f, 0.0f));
    EXPECT_FLOAT_EQ(player.getVelocity().X, 3.0f);
}

TEST(PlayerMovement, ConfinementPullsBackAtMostAFifthOfAMetrePerCall)
{
    MatchWorld world;
    matchtest::installGround();
    Player& player = *world.players[0];
    player.adjustPosition({1.0f, -12.0f, 0.0f});
    // Into the strip along the net that no half of the ground holds.
    player.setPosition({1.0f, -0.5f, 0.0f});
    // With the flag set, confine must leave even a position outside the ground alone. The same
    // position is then confined with the flag cleared: one call moves Y from -0.5 to -0.7, which
    // is 0.2 m back towards the player's own side, and X does not change.
    player.doNotConfine = true;
    player.confine();
    EXPECT_FLOAT_EQ(player.getPosition().Y, -0.5f);
    player.doNotConfine = false;
    player.confine();
    EXPECT_FLOAT_EQ(player.getPosition().Y, -0.7f);
    EXPECT_FLOAT_EQ(player.getPosition().X, 1.0f);
    // Inside the ground it stays.
    player.adjustPosition({1.0f, -8.0f, 0.0f});
    player.confine();
    EXPECT_EQ(player.getPosition(), vector3df(1.0f, -8.0f, 0.0f));
}

// Gives player 0 a behaviour graph before each test, so that goals and behaviours have somewhere
// to go. MatchState is global and outlives the fixture, so it returns to 0, outside a point, after
// every test.
class PlayerStrokes : public ::testing::Test
{
protected:
    void SetUp() override { matchtest::giveGraph(local()); }
    void TearDown() override { Environment::MatchState = 0; }

    Player& local() { return *world.players[0]; }
    // The ball above (x, y) moving at v.
    void ballAt(float x, float y, const vector3df& v)
    {
        world.ball->setPosition({x, y, 1.0f});
        world.ball->setVelocity(v);
    }

    MatchWorld world;
};

TEST_F(PlayerStrokes, OutsideAPointARequestBecomesTheStrokeGoalAtOnce)
{
    local().wants = Player::WANT_START;
    // produceStrokeAction turns the wants into a counted request and consumeStrokeAction turns a
    // request into the goal. With MatchState 0 there is no ball condition in between, so one call
    // of each is enough. The goal is set but not yet reached.
    local().produceStrokeAction();
    EXPECT_EQ(local().getStrokeRequests(), 1);
    local().consumeStrokeAction();
    EXPECT_EQ(local().getStrokeRequests(), 0);
    EXPECT_EQ(local().getGoal(), BHV_STROKE);
    EXPECT_FALSE(local().isGoalReached());
}

TEST_F(PlayerStrokes, InAPointTheRequestWaitsForAComingBallWithinTenMetres)
{
    Environment::MatchState = 1;
    struct Case
    {
        float x, y;
        vector3df velocity;
        bool consumed;
    };
    // The player stands at (1.25, -12).
    const Case cases[] = {{1.0f, 5.0f, {0.0f, -10.0f, 0.0f}, false},
                          {1.0f, -5.0f, {0.0f, 10.0f, 0.0f}, false},
                          {1.0f, -5.0f, {0.0f, -10.0f, 0.0f}, true}};
    for (const Case& c : cases)
    {
        // Forcing the goal back to BHV_STILL removes the stroke goal a previous row may have left,
        // so the check below sees only this row's result.
        local().setGoal(BHV_STILL, true);
        local().wants = Player::WANT_STROKE;
        local().produceStrokeAction();
        ballAt(c.x, c.y, c.velocity);
        local().consumeStrokeAction();
        EXPECT_EQ(local().getStrokeRequests(), c.consumed ? 0 : 1) << c.y;
        EXPECT_EQ(local().getGoal(), c.consumed ? BHV_STROKE : BHV_STILL) << c.y;
        // A row whose ball does not qualify leaves its request waiting. Without this call it would
        // be added to the count of the next row.
        local().clearStrokeAction();
    }
    // A dead ball, or one this player struck last, takes no request.
    world.ball->setBallDeadType(EBDT_OUT);
    local().produceStrokeAction();
    EXPECT_EQ(local().getStrokeRequests(), 0);
}

TEST_F(PlayerStrokes, LobAndSlicePressesAreCountedForTheComingStroke)
{
    local().wants = Player::WANT_LOB;
    // The second call with unchanged wants counts again: each call is one press. Two lobs and one
    // slice make the three requests checked below.
    local().produceStrokeAction();
    local().produceStrokeAction();
    local().wants = Player::WANT_SLICE;
    local().produceStrokeAction();
    EXPECT_EQ(local().lobCount, 2);
    EXPECT_EQ(local().sliceCount, 1);
    EXPECT_TRUE(local().lobWanted);
    EXPECT_TRUE(local().sliceWanted);
    EXPECT_EQ(local().getStrokeRequests(), 3);

    // A lob press is not also a drop shot; a drop is one on one device and
    // counts as a slice in a network match.
    local().wants = Player::WANT_LOB | Player::WANT_DROP;
    local().produceStrokeAction();
    EXPECT_FALSE(local().dropWanted);
    local().wants = Player::WANT_DROP;
    local().produceStrokeAction();
    EXPECT_TRUE(local().dropWanted);
    EXPECT_EQ(local().sliceCount, 1);
    // The drop want is still set. On one device it left the slice count at 1; with GameMode 1 the
    // same press raises it to 2.
    Environment::GameMode = 1;
    local().produceStrokeAction();
    EXPECT_EQ(local().sliceCount, 2);
}

TEST_F(PlayerStrokes, RejectedGoalsAreIgnoredUnlessForced)
{
    // Goals are bits, so several can be rejected at once. An unforced stroke goal is dropped and
    // the goal stays BHV_NONE, the goal BHV_MOVE is not in the mask and passes, and a forced
    // stroke goal gets through although it is still rejected.
    local().rejectGoal(BHV_STROKE);
    local().setGoal(BHV_STROKE, false);
    EXPECT_EQ(local().getGoal(), BHV_NONE);
    local().setGoal(BHV_MOVE, false);
    EXPECT_EQ(local().getGoal(), BHV_MOVE);
    local().setGoal(BHV_STROKE, true);
    EXPECT_EQ(local().getGoal(), BHV_STROKE);
    local().clearRejectedGoals();
    EXPECT_EQ(local().getRejectedGoals(), 0);

    // Goals rejected before the graph exists reach it when it is given.
    Player later(2);
    // This player has no graph yet, so he has to keep the mask himself until giveGraph hands it
    // on.
    later.rejectGoal(BHV_STROKE | BHV_MOVE);
    matchtest::giveGraph(later);
    EXPECT_EQ(later.getGraph()->getRejectedGoals(), BHV_STROKE | BHV_MOVE);
}

// Writes down the calls it receives.
class Recorder : public Behavior
{
public:
    Recorder(Player* owner, const char* name, std::vector<std::string>& log)
        : Behavior(owner, name, BHV_STILL, 100.0f), calls(log)
    {
    }
    // Needs a behaviour to come from, because its name goes into the entry. Unlike the two methods
    // below, this one does not call the base class.
    void preCondition(Behavior* from) override
    {
        calls.push_back(std::string(name) + ".pre(" + from->getName() + ")");
    }
    void postCondition() override
    {
        calls.push_back(std::string(name) + ".post");
        Behavior::postCondition();
    }
    irr::f32 process(irr::f32 dt) override
    {
        // The time is cut to a whole number, so 0 is written as "0", but so would 0.5 be.
        calls.push_back(std::string(name) + ".process(" + std::to_string(static_cast<int>(dt)) +
                        ")");
        return Behavior::process(dt);
    }
    // Refers to the test's own vector, so several recorders can write to one log and the order
    // between them shows.
    std::vector<std::string>& calls;
};

TEST_F(PlayerStrokes, SetCurBehaviorLeavesTheOldOneFirstAndProcessesTheNewForNothing)
{
    std::vector<std::string> log;
    auto* a = new Recorder(&local(), "A", log);
    auto* b = new Recorder(&local(), "B", log);
    local().addBehavior(a);
    local().addBehavior(b);
    local().setCurBehavior(a);
    // Entering A has written entries of its own. Clearing them leaves just the change from A to B:
    // A is left, B is entered and told where it came from, then B is processed with no time
    // passing.
    log.clear();
    local().setCurBehavior(b);
    EXPECT_EQ(log, (std::vector<std::string>{"A.post", "B.pre(A)", "B.process(0)"}));
    EXPECT_EQ(local().getCurBehavior(), b);
}

TEST_F(PlayerStrokes, ServingOperationsPlaceThePlayerAndAimForStanding)
{
    std::vector<std::string> log;
    auto* ready = new Recorder(&local(), "Ready", log);
    local().addBehavior(ready);
    // prepareServing makes this behaviour the current one. The lines below then set every value
    // the call has to change to something else, so that none of the checks can pass by accident.
    local().readyServeBehavior = ready;
    local().setStartPosition({2.0f, -11.0f, 0.0f});
    local().setPosition({0.0f, -5.0f, 0.0f});
    local().rejectGoal(BHV_STROKE);
    local().lookAroundSuppressed = false;
    local().lookAround = true;
    Environment::GameMode = 1;
    local().prepareServing();
    EXPECT_EQ(local().getCurBehavior(), ready);
    EXPECT_EQ(local().getPosition(), vector3df(2.0f, -11.0f, 0.0f));
    // The previous real position moves along with the player, so the jump from (0, -5) to the
    // start position does not remain as a difference between the two.
    EXPECT_EQ(local().getPrevRealPosition(), vector3df(2.0f, -11.0f, 0.0f));
    EXPECT_EQ(local().getRejectedGoals(), 0);
    EXPECT_EQ(local().getGoal(), BHV_STILL);
    EXPECT_TRUE(local().isMyTurn());
    EXPECT_TRUE(local().lookAroundSuppressed);
    EXPECT_FALSE(local().lookAround);
    EXPECT_EQ(CameraManager::getInstance().getFollowMethod(), CameraManager::FOLLOW_LOCKED);
    // The camera manager is a singleton and outlives this test, so the follow method is set free
    // again for the tests after it.
    CameraManager::getInstance().setFollowMethod(CameraManager::FOLLOW_FREE);
}

TEST_F(PlayerStrokes, AStrikeRecordSurvivesLaterWritesOfTheSameFrame)
{
    ActionInfo strike;
    strike.code = 20;
    strike.flags = ActionInfo::KEYED;
    ActionInfo run;
    run.code = 30;
    run.flags = ActionInfo::LOOP;

    // Setting this flag stands for the start of a frame. The strike is the first write after it,
    // and the run record that follows in the same frame is dropped. Once the flag is set again,
    // the run record gets through.
    writeActionOncePerFrame = true;
    local().writeAction(strike);
    local().writeAction(run);
    EXPECT_EQ(local().getAction().code, 20) << "same frame";
    writeActionOncePerFrame = true;
    local().writeAction(run);
    EXPECT_EQ(local().getAction().code, 30) << "next frame";
    // A strike always replaces what was written.
    local().writeAction(strike);
    EXPECT_EQ(local().getAction().code, 20);
}

class NetworkRecords : public ::testing::Test
{
protected:
    NetworkRecords()
    {
        // Ten clips give the valid codes 0 to 9, on which the choice of codes in these tests
        // relies.
        matchtest::installClipLibrary(10);
        Environment::GameMode = 1;
        peer = new Player(1, {0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, Player::PT_NETWORK);
        Environment::setPlayer(1, peer, nullptr);
        // Objects of this kind are reference counted and start with one reference. Dropping it
        // here leaves the player to the slot set on the line above, so peer only borrows him and
        // must not drop him again.
        peer->drop();
        peer->createNetworkBehavior();
    }

    MatchWorld world;
    Player* peer;
};

TEST_F(NetworkRecords, ARecordWithTheSameCodeAndFlagsChangesNothing)
{
    ActionInfo first;
    first.code = 5;
    first.flags = ActionInfo::LOOP;
    first.position = {1.0f, 2.0f, 0.0f};
    peer->setAction(first);
    // Only the position differs. Code and flags decide whether a record is new, so this one is
    // taken for a repeat and the first position stays.
    ActionInfo moved = first;
    moved.position = {7.0f, 7.0f, 0.0f};
    peer->setAction(moved);
    EXPECT_EQ(peer->getAction().position, first.position);

    ActionInfo strike;
    strike.code = 6;
    // The flags choose the kind of action: a keyed record with the serve bit becomes a
    // ServeAction, and the action bit arrives as its flag. A new code and new flags make sure the
    // record is not taken for a repeat.
    strike.flags = ActionInfo::KEYED | ActionInfo::SERVE | ActionInfo::ACTION_FLAG;
    strike.velocity = {0.0f, -20.0f, 3.0f};
    peer->setAction(strike);
    Action* pending = peer->getNetworkBehavior()->getPendingAction();
    ASSERT_NE(pending, nullptr);
    EXPECT_NE(dynamic_cast<ServeAction*>(pending), nullptr);
    EXPECT_TRUE(pending->flag);
    EXPECT_EQ(pending->launchVelocity, strike.velocity);
}

TEST_F(NetworkRecords, RecordsNamingNoClipOrHoldingNoNumberAreIgnoredWithALogLine)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ActionInfo unknownClip;
    // One past the last clip, as the library holds codes 0 to 9.
    unknownClip.code = 10;
    ActionInfo unknownVirtualClip;
    // Negative codes name virtual clips, from -1 down to minus their count. One further down names
    // nothing.
    unknownVirtualClip.code = static_cast<irr::s8>(-VirtualTimeline::getVirtualClipCount() - 1);
    ActionInfo badVelocity;
    badVelocity.code = 3;
    badVelocity.flags = ActionInfo::KEYED;
    badVelocity.velocity = {nan, 0.0f, 0.0f};
    ActionInfo badSpin;
    badSpin.code = 3;
    badSpin.spin = std::numeric_limits<float>::infinity();
    // So far up that the ball's prediction would follow it for hours.
    ActionInfo tooHigh;
    tooHigh.code = 3;
    tooHigh.flags = ActionInfo::KEYED;
    tooHigh.position = {0.0f, 10.0f, 1e20f};
    for (const ActionInfo& record :
         {unknownClip, unknownVirtualClip, badVelocity, badSpin, tooHigh})
    {
        // A fresh capture for each record means every one of them has to write its own line.
        LogCapture log;
        peer->setAction(record);
        EXPECT_TRUE(log.contains("Ignored a peer's action record")) << int(record.code);
        // 4 is the code the peer holds before the first record, so an ignored record changes
        // neither it nor the pending action.
        EXPECT_EQ(peer->getAction().code, 4);
        EXPECT_EQ(peer->getNetworkBehavior()->getPendingAction(), nullptr);
    }
}

TEST(PlayerNode, SkeletonRootGivesTheRealPositionAndAClipChangeSyncsToIt)
{
    matchtest::CollisionScene scene;
    irr::scene::ISceneNode* node = matchtest::addPlayerNode(scene.manager(), {0.5f, 0.25f, 1.0f});
    Player player(0, {0.0f, -10.0f, 0.0f});
    player.initializeWithObject(node);
    ASSERT_NE(player.getRootNode(), nullptr);
    EXPECT_EQ(node->getName(), std::string("PLAYER_1P"));

    node->setPosition({0.0f, -10.0f, 0.0f});
    // Setting a node's position changes only its relative transform. The absolute ones are worked
    // out parent first and then child, otherwise the root would still use the old place of its
    // parent. Node (0, -10) plus root offset (0.5, 0.25) gives the real position (0.5, -9.75),
    // with Z held at 0.
    node->updateAbsolutePosition();
    player.getRootNode()->updateAbsolutePosition();
    player.setPosition({0.0f, -10.0f, 0.0f});
    EXPECT_EQ(player.getRealPosition(), vector3df(0.5f, -9.75f, 0.0f));

    player.setCurrentClip(7, true);
    // After the reset no clip is set, so the later call with 7 counts as a change although 7 was
    // also the last clip.
    player.resetClip();
    EXPECT_EQ(player.getCurrentClip(), Player::NO_CLIP);
    // The body moved under the clip; any clip now syncs the player to it.
    player.getRootNode()->setPosition({1.0f, 0.25f, 1.0f});
    player.getRootNode()->updateAbsolutePosition();
    player.setCurrentClip(7, true);
    EXPECT_EQ(player.getPosition(), vector3df(1.0f, -9.75f, 0.0f));
    EXPECT_EQ(player.getRealPosition(), vector3df(1.0f, -9.75f, 0.0f));
    // The same clip again is no change.
    node->updateAbsolutePosition();
    player.getRootNode()->updateAbsolutePosition();
    player.setCurrentClip(7, true);
    EXPECT_EQ(player.getPosition(), vector3df(1.0f, -9.75f, 0.0f));
}

TEST(PlayerNode, ANodeWithoutSkeletonRootIsLoggedOnceAndStandsOnItsOwnPosition)
{
    matchtest::CollisionScene scene;
    LogCapture log;
    Player player(0, {0.0f, -10.0f, 0.0f});
    // Both nodes lack the root bone, but only one line naming it may appear. Repeated
    // initialisation must not fill the log.
    player.initializeWithObject(scene.manager()->addEmptySceneNode());
    player.initializeWithObject(scene.manager()->addEmptySceneNode());
    int lines = 0;
    for (const LogCapture::Line& line : log.lines)
        lines += line.text.find("Bip01") != std::string::npos ? 1 : 0;
    EXPECT_EQ(lines, 1);

    player.setPosition({2.0f, -9.0f, 0.5f});
    EXPECT_EQ(player.getRealPosition(), vector3df(2.0f, -9.0f, 0.0f));
    EXPECT_EQ(player.getPrevRealPosition(), vector3df(0.0f, -10.0f, 0.0f));
    // Clip writes skip the missing animator.
    player.doNotConfine = true;
    player.writeTimelineStick(3, 100.0f, 0.0f, true);
    player.writeTimelineLoop(3, 100.0f, 0.0f, true);
    EXPECT_EQ(player.getCurrentClip(), 3);
    // Without a root there is nothing to sync to, so the position keeps its Z of 0.5, while the
    // real position above has Z 0.
    player.syncPositionNode();
    EXPECT_EQ(player.getPosition(), vector3df(2.0f, -9.0f, 0.5f));
}

TEST(PlayerShadow, TheFrameTableIsReadOncePerRunAndAMissingOneIsEmpty)
{
    testsupport::TempDir folder;
    irr::io::IFileSystem* files = irr::io::createFileSystem();
    files->addFolderFileArchive(folder.path().string().c_str());
    // Opening the stream replaces the old content, and it closes when the lambda returns, so the
    // bytes are written out before the next read.
    const auto write = [&](std::initializer_list<unsigned char> bytes)
    {
        std::ofstream out(folder.file("ShadowIFL.bin"), std::ios::binary);
        for (const unsigned char b : bytes)
            out.put(static_cast<char>(b));
    };

    Player::initializeShadow(files);
    EXPECT_EQ(Player::shadowIFL, nullptr);
    EXPECT_EQ(Player::shadowIFLSize, 0);
    Player::deinitializeShadow();

    // Little-endian entries; a trailing odd byte is ignored.
    write({0x01, 0x04, 0x02, 0x00, 0xff});
    Player::initializeShadow(files);
    ASSERT_EQ(Player::shadowIFLSize, 2);
    EXPECT_EQ(Player::shadowIFL[0], 0x0401);
    EXPECT_EQ(Player::shadowIFL[1], 2);
    // The file now holds a single entry. The size stays 2 because a loaded table is not read again
    // until deinitializeShadow frees it.
    write({0x07, 0x00});
    Player::initializeShadow(files);
    EXPECT_EQ(Player::shadowIFLSize, 2) << "kept until freed";
    Player::deinitializeShadow();
    EXPECT_EQ(Player::shadowIFL, nullptr);
    EXPECT_EQ(Player::shadowIFLSize, 0);
    files->drop();
}

} // namespace

// The traversal rule: the goal each player on this device gets from its
// wants, the network player's replay and run, and the confined move.
#include "rules/AllTraversalRule.h"
#include "rules/mrutil.h"

#include "base/JsonRecords.h"
#include "match/Ball.h"
#include "match/BehaviorGraph.h"
#include "match/Environment.h"
#include "match/Physics.h"
#include "match/Player.h"

#include "RecordWriter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

using irr::core::vector3df;

// One step of roughly a thirtieth of a second. The distances expected below follow from it: a
// speed of 2 m/s covers 0.0666 m in one step.
constexpr float Step = 0.0333f;

// A singles world: the local player (slot 0, serving) and the computer
// (slot 1), each with a graph over a standing behaviour, a ball at rest and
// the court's ground.
class Traversal : public ::testing::Test
{
protected:
    // The raw pointers kept here stay usable after drop() because Environment holds the objects
    // from setPlayer and setBall on. They end with Environment::destroy() in the destructor.
    Traversal()
    {
        matchmodel::mrutil::createNewMR();
        installGround();
        local = addPlayer(0, {1.0f, -11.0f, 0.0f}, Player::PT_LOCAL);
        computer = addPlayer(1, {-1.0f, 11.0f, 0.0f}, Player::PT_COMPUTER);
        ball = new Ball();
        Environment::setBall(ball);
        ball->drop();
    }
    // The Environment fields are static and outlive the fixture, so a test that sets a match
    // state, game mode or control type would pass it on to the next one without these resets.
    ~Traversal() override
    {
        Environment::destroy();
        matchmodel::mrutil::deleteMR();
        Environment::MatchState = 0;
        Environment::GameMode = 0;
        Environment::ControlType = 0;
    }

    static void installGround()
    {
        std::vector<unsigned char> bytes;
        std::string error;
        // ASSERT_TRUE needs a function returning void, which is one reason this stands outside the
        // constructor. On failure it returns before the bytes are copied.
        ASSERT_TRUE(writers::encodeRecord(*writers::findRecordFormat("FIELD"),
                                          {{{"groundWidth", {18.29f}},
                                            {"serviceLineDistance", {6.40f}},
                                            {"singlesWidth", {8.23f}},
                                            {"courtLength", {23.77f}},
                                            {"doublesWidth", {10.97f}},
                                            {"groundLength", {36.57f}}}},
                                          bytes, error))
            << error;
        // The encoded record is copied over the struct byte for byte, so the writer's FIELD layout
        // and json::FIELD must agree.
        json::FIELD field{};
        std::memcpy(&field, bytes.data(), sizeof(field));
        Physics::getInstance().getPlayerGround().initializeWithField(field);
    }

    Player* addPlayer(int slot, const vector3df& at, int type)
    {
        // Even slots face +Y and odd ones -Y. Slot 0 stands at y -11 and slot 1 at y 11, so both
        // look towards the net at y 0.
        const vector3df facing(0.0f, slot % 2 == 0 ? 1.0f : -1.0f, 0.0f);
        auto* player = new Player(slot, at, facing, type);
        player->setSide(slot % 2);
        // A network player gets no behaviours and no graph, so its test looks at position and run
        // and not at goals.
        if (type != Player::PT_NETWORK)
        {
            auto* still = new Behavior(player, "Still", BHV_STILL, 5.0f);
            player->addBehavior(still);
            auto* graph =
                new BehaviorGraph(player, "ActionSetBehaviorGraph", BHV_NONE, 0.0f, still);
            player->addBehavior(graph);
            player->setGraph(graph);
        }
        Environment::setPlayer(slot, player, nullptr);
        player->drop();
        return player;
    }

    void step(float dt = Step) { AllTraversalRule::getInstance().applyWith(dt); }

    Player* local;
    Player* computer;
    Ball* ball;
};

TEST_F(Traversal, APlayerDrivenByItsAnimationIsLeftAloneForTheStep)
{
    // Goal, wants and velocity are all set, so the step would change something visible if the rule
    // did not pass this player over.
    local->animDriven = true;
    local->setGoal(BHV_MOVE);
    local->wants = Player::WANT_STROKE;
    local->setVelocity({2.0f, 0.0f, 0.0f});
    step();
    EXPECT_EQ(local->getPosition(), vector3df(1.0f, -11.0f, 0.0f));
    EXPECT_EQ(local->getGoal(), BHV_MOVE);
    EXPECT_EQ(local->getStrokeRequests(), 0);
    // Clearing the flag is enough to resume: the velocity set before is still there and moves the
    // player from x 1.0 to 1.0666.
    local->animDriven = false;
    step();
    EXPECT_NEAR(local->getPosition().X, 1.0f + 2.0f * Step, 1e-5f);
}

TEST_F(Traversal, AStrokeWantIsAGoalForTheComputerAndARequestForTheLocalPlayer)
{
    // A slice want also ends as the goal BHV_STROKE for the computer, while the local player's
    // want is only counted as a request.
    Environment::MatchState = 1;
    local->wants = Player::WANT_STROKE;
    computer->wants = Player::WANT_SLICE;
    step();
    EXPECT_EQ(computer->getGoal(), BHV_STROKE);
    // The ball lies still, so the request waits.
    EXPECT_EQ(local->getStrokeRequests(), 1);
    EXPECT_EQ(local->getGoal(), BHV_NONE);
    // Outside a point the start key asks for the serve at once.
    Environment::MatchState = 0;
    local->wants = Player::WANT_START;
    step();
    // The request counted in the step before is gone as well: the count falls from 1 to 0 as the
    // goal is set.
    EXPECT_EQ(local->getStrokeRequests(), 0);
    EXPECT_EQ(local->getGoal(), BHV_STROKE);
    // An unreached stroke goal stays whatever the wants.
    local->wants = Player::WANT_MOVE;
    step();
    EXPECT_EQ(local->getGoal(), BHV_STROKE);
}

TEST_F(Traversal, BeforeTheServeTheServerMovesOnlySideways)
{
    struct Case
    {
        bool server;
        float x, y;
        BHV_CATEGORY goal;
    };
    // A purely forward or backward wish leaves the server standing, while (-0.7, 0.7) has a
    // sideways part and counts as a move. The receiver may run straight ahead.
    const Case cases[] = {{true, 0.0f, 1.0f, BHV_STILL},
                          {true, 0.0f, -1.0f, BHV_STILL},
                          {true, 1.0f, 0.0f, BHV_MOVE},
                          {true, -0.7f, 0.7f, BHV_MOVE},
                          {false, 0.0f, 1.0f, BHV_MOVE}};
    // The cases share one world, so each player keeps the goal of its earlier case when the next
    // begins. MatchState stays 0 throughout.
    for (const Case& c : cases)
    {
        Player* player = c.server ? local : computer;
        player->wants = Player::WANT_MOVE;
        player->moveWish = {c.x, c.y};
        step();
        EXPECT_EQ(player->getGoal(), c.goal) << player->getIndex() << ": " << c.x << "," << c.y;
        EXPECT_TRUE(player->beforePoint);
    }
    // In a point the server runs where it likes.
    Environment::MatchState = 1;
    // The same wish gave BHV_STILL in the first case. WANT_MOVE is still set from the loop, so the
    // match state makes the difference.
    local->moveWish = {0.0f, 1.0f};
    step();
    EXPECT_EQ(local->getGoal(), BHV_MOVE);
    local->wants = 0;
    step();
    EXPECT_EQ(local->getGoal(), BHV_STILL);
}

TEST_F(Traversal, AnAutomaticRunEndsStandingAtItsTarget)
{
    computer->runTo({-1.0f, 8.0f, 0.0f}, false);
    step();
    EXPECT_EQ(computer->getGoal(), BHV_MOVE);
    EXPECT_TRUE(computer->isAutoRun());
    // The player is put 0.2 m short of the target at y 8, and the next step ends the run from
    // there.
    computer->adjustPosition({-1.0f, 8.2f, 0.0f});
    step();
    EXPECT_EQ(computer->getGoal(), BHV_STILL);
    EXPECT_FALSE(computer->isAutoRun());
}

TEST_F(Traversal, ANetworkPlayerMovedToItsTargetIsNotMovedAgain)
{
    Environment::GameMode = 1;
    // The peer takes slot 1 from the computer player, so the fixture's computer pointer is not to
    // be used in this test.
    Player* peer = addPlayer(1, {0.0f, 10.0f, 0.0f}, Player::PT_NETWORK);
    peer->setVelocity({0.0f, -5.0f, 0.0f});
    peer->runTo({0.0f, 9.9f, 0.0f}, false);
    step();
    // At 5 m/s a step covers 0.1665 m but only 0.1 m is left. The player must end on 9.9 exactly,
    // neither overshooting to 9.8335 nor being moved a second time by its velocity.
    EXPECT_EQ(peer->getPosition(), vector3df(0.0f, 9.9f, 0.0f));
    EXPECT_FALSE(peer->arrived);
    // Not running, it still moves by its velocity.
    peer->stopAutoRun();
    peer->setVelocity({2.0f, 0.0f, 0.0f});
    step(0.5f);
    EXPECT_NEAR(peer->getPosition().X, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(peer->getPosition().Y, 9.9f);
}

TEST_F(Traversal, TheGroundStopsAMoveAndUnderTiltTheRunWithIt)
{
    // Position, run and velocity are set anew for both control types, as the first pass leaves its
    // own behind.
    for (const int control : {0, 2})
    {
        Environment::ControlType = control;
        local->adjustPosition({1.0f, -2.0f, 0.0f});
        local->runTo({1.0f, 5.0f, 0.0f}, false);
        local->setVelocity({0.0f, 10.0f, 0.0f});
        // The move would be 10 m/s for 0.1 s, from y -2 to y -1. It is refused whole, not
        // shortened to the edge of the allowed ground.
        step(0.1f);
        // The strip along the net is no one's ground.
        EXPECT_EQ(local->getPosition(), vector3df(1.0f, -2.0f, 0.0f)) << control;
        EXPECT_EQ(local->isAutoRun(), control != 2) << control;
    }
}

} // namespace

// The replay of a network peer's player: each action record restarts the
// clip it names, loops or holds it, and performs the strike that came with
// it at the key time or when the next record overtakes it.
#include "MatchWorld.h"
#include "PlayerFixtures.h"

#include "match/Environment.h"
#include "match/NetworkBehavior.h"
#include "match/Player.h"

#include <gtest/gtest.h>

namespace
{

using irr::core::vector3df;

class NetworkReplay : public ::testing::Test
{
protected:
    NetworkReplay()
    {
        // Clip i spans 1000 ms with its key 500 ms in.
        matchtest::installClipLibrary(10);
        matchtest::installGround();
        Environment::GameMode = 1;
        // Slot 3: every strike stops slot 1's automatic run (the computer's
        // slot), which would move the target this fixture places him at.
        peer = new Player(3, {0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, Player::PT_NETWORK);
        Environment::setPlayer(3, peer, nullptr);
        peer->drop();
        replay = peer->createNetworkBehavior();
        world.players[0]->setTurn(false);
    }

    static ActionInfo record(int clip, irr::u8 flags)
    {
        ActionInfo a;
        a.code = static_cast<irr::s8>(clip);
        a.flags = flags;
        if ((flags & ActionInfo::KEYED) != 0)
        {
            a.position = {0.5f, 9.0f, 1.0f};
            a.velocity = {0.0f, -20.0f, 3.0f};
        }
        return a;
    }

    matchtest::MatchWorld world;
    Player* peer;
    NetworkBehavior* replay;
};

TEST_F(NetworkReplay, ARepeatedRecordDoesNotRestartTheClip)
{
    peer->setAction(record(5, ActionInfo::LOOP));
    peer->updateNetworkBehavior(100.0f);
    EXPECT_EQ(replay->getClip(), 5);
    EXPECT_FLOAT_EQ(replay->getTime(), 100.0f);
    peer->setAction(record(5, ActionInfo::LOOP));
    peer->updateNetworkBehavior(50.0f);
    EXPECT_FLOAT_EQ(replay->getTime(), 150.0f);
    // Other flags make another record.
    peer->setAction(record(5, ActionInfo::LOOP | ActionInfo::ORIENT));
    EXPECT_FLOAT_EQ(replay->getTime(), 0.0f);
}

TEST_F(NetworkReplay, ALoopPastItsEndWaitsThatLongAndAHeldClipStaysAtItsEnd)
{
    peer->setAction(record(5, ActionInfo::LOOP));
    peer->updateNetworkBehavior(1030.0f);
    EXPECT_FLOAT_EQ(replay->getTime(), -30.0f);
    peer->updateNetworkBehavior(30.0f);
    EXPECT_FLOAT_EQ(replay->getTime(), 0.0f);

    peer->setAction(record(6, 0));
    peer->updateNetworkBehavior(1030.0f);
    EXPECT_FLOAT_EQ(replay->getTime(), 1000.0f);
    EXPECT_EQ(peer->getCurrentClip(), 6);
}

TEST_F(NetworkReplay, AStrikeHappensAtTheKeyTime)
{
    peer->setAction(record(6, ActionInfo::KEYED));
    peer->updateNetworkBehavior(400.0f);
    EXPECT_EQ(world.ball->getLastStriker(), nullptr);
    peer->updateNetworkBehavior(200.0f);
    EXPECT_EQ(world.ball->getLastStriker(), peer);
    EXPECT_EQ(world.ball->getVelocity(), vector3df(0.0f, -20.0f, 3.0f));
    EXPECT_EQ(replay->getPendingAction(), nullptr);
    EXPECT_TRUE(world.players[0]->isMyTurn()) << "the local player may answer";
}

TEST_F(NetworkReplay, AStrikeOvertakenBeforeItsKeyTimeStillHappensAtTheTarget)
{
    peer->setAction(record(6, ActionInfo::KEYED));
    peer->runTo({2.0f, 9.0f, 0.0f}, false);
    peer->setVelocity({3.0f, 0.0f, 0.0f});
    peer->updateNetworkBehavior(100.0f);
    EXPECT_EQ(world.ball->getLastStriker(), nullptr);
    peer->setAction(record(7, ActionInfo::LOOP));
    EXPECT_EQ(world.ball->getLastStriker(), peer);
    EXPECT_EQ(peer->getPosition(), vector3df(2.0f, 9.0f, 0.0f));
    EXPECT_EQ(peer->getVelocity(), vector3df(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(peer->getPrevVelocity(), vector3df(3.0f, 0.0f, 0.0f));
    EXPECT_EQ(replay->getClip(), 7);
}

TEST_F(NetworkReplay, AStrikeWhileTheBallIsDeadIsDroppedUnperformed)
{
    world.ball->setBallDeadType(EBDT_OUT);
    peer->setAction(record(6, ActionInfo::KEYED | ActionInfo::SERVE));
    ASSERT_NE(replay->getPendingAction(), nullptr);
    peer->updateNetworkBehavior(600.0f);
    EXPECT_EQ(replay->getPendingAction(), nullptr);
    EXPECT_EQ(world.ball->getLastStriker(), nullptr);
    EXPECT_FALSE(world.players[0]->isMyTurn());
}

} // namespace

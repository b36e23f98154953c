/*
 * Checks when computer strokes miss, which sounds a stroke makes and when a swing really hits the
 * ball. The miss and grunt rules are static functions, so those tests call them with plain
 * numbers. The other tests use a fixture that builds a match world, initializes the players'
 * behaviors and routes stroke sounds into a static list. Such a test finds a stroke by player slot
 * and name, sets its state by hand and reads the ball, the player or the sound list.
 */
#include "BehaviorFixtures.h"
#include "MatchWorld.h"

#include "match/BehaviorMotion.h"
#include "match/Physics.h"
#include "match/Player.h"
#include "match/StrokeBehavior.h"

#include "match/Environment.h"

#include <gtest/gtest.h>

#include <vector>

using irr::core::vector3df;

namespace
{

TEST(StrokeMisses, TheComputerMissesHardStrokesByLevelAndDraw)
{
    struct Case
    {
        int level, kind, lastMiss;
    };
    // The highest draw of 0 to 99 that still misses; -1 never misses.
    const Case cases[] = {
        {0, StrokeBehavior::KIND_DIFFICULT, 9}, {1, StrokeBehavior::KIND_DIFFICULT, 4},
        {2, StrokeBehavior::KIND_DIFFICULT, 1}, {0, StrokeBehavior::KIND_DIVING, 29},
        {1, StrokeBehavior::KIND_DIVING, 14},   {2, StrokeBehavior::KIND_DIVING, 6},
        {7, StrokeBehavior::KIND_DIVING, 6},    {1, StrokeBehavior::KIND_NORMAL, -1},
        {1, StrokeBehavior::KIND_SMASH, -1},
    };
    for (const Case& c : cases)
    {
        // Sweeping the whole range pins the threshold from both sides: level 0 diving misses on
        // draws 0 to 29 and hits from 30. Level 7 shares level 2's limit of 6, so a level past the
        // table does not run off it.
        for (int r = 0; r < 100; ++r)
            EXPECT_EQ(StrokeBehavior::computerMissesStroke(c.level, c.kind, r), r <= c.lastMiss)
                << "level " << c.level << " kind " << c.kind << " draw " << r;
    }
}

TEST(StrokeMisses, FastServesNearTheCentreOrTheSidelineAreReturnedIntoTheNetSometimes)
{
    struct Case
    {
        int level;
        float bounceX;
        bool doubles;
        int lastMiss;
    };
    // The sideline depends on the court: 3.2 misses in singles but not in doubles, where 3.8 does.
    // 1.5 is near neither line, and level 5 has no misses even at 0.1, close to the centre.
    const Case cases[] = {{0, 0.5f, false, 29}, {1, -3.2f, false, 24}, {2, 3.2f, false, 19},
                          {2, 3.2f, true, -1},  {2, 3.8f, true, 19},   {1, 1.5f, false, -1},
                          {5, 0.1f, false, -1}};
    for (const Case& c : cases)
    {
        // Only the edges are tried: a limit of 29 gives draws 0, 29, 30 and 99. A limit of -1
        // gives 0, -1, 0 and 99, and the -1 is no draw, so it is skipped.
        for (int r : {0, c.lastMiss, c.lastMiss + 1, 99})
        {
            if (r < 0)
                continue;
            EXPECT_EQ(StrokeBehavior::computerMissesReturn(c.level, c.bounceX, c.doubles, r),
                      r <= c.lastMiss)
                << c.level << " " << c.bounceX << " " << r;
        }
    }
}

TEST(StrokeSounds, GruntsFollowTheCharacterModel)
{
    // Ids 95 to 99 give the id minus 70, ids 100 to 104 the id minus 80; the neighbours 94 and 105
    // give -1, no grunt.
    const int ids[][2] = {{94, -1}, {95, 25}, {99, 29}, {100, 20}, {104, 24}, {105, -1}};
    for (const auto& id : ids)
        EXPECT_EQ(StrokeBehavior::gruntSound(id[0]), id[1]) << id[0];
}

class StrokeWorld : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Physics::getInstance().getPlayerGround().initializeWithField(matchtest::bundleField());
        for (Player* p : world.players)
            p->initializeBehavior();
        bhv::soundSink = &StrokeWorld::record;
        sounds.clear();
    }
    void TearDown() override { bhv::soundSink = nullptr; }

    StrokeBehavior& stroke(int slot, const char* name)
    {
        // The name must be that of a stroke this player has: a failed cast would be dereferenced
        // as null.
        return *dynamic_cast<StrokeBehavior*>(behaviortest::find(*world.players[slot], name));
    }

    // Lets the ball bounce once, so strokes are no volleys.
    void bounceBall()
    {
        world.ball->strike(world.players[0], 0, {0.0f, 2.0f, 1.0f}, {0.0f, 5.0f, -2.0f}, 0.0f);
        for (int i = 0; i < 60 && world.ball->getBouncePoints().empty(); ++i)
            Physics::getInstance().applyWith(0.0333f);
        ASSERT_FALSE(world.ball->getBouncePoints().empty());
    }

    static void record(int id) { sounds.push_back(id); }
    static inline std::vector<int> sounds;
    behaviortest::BundleClips clips;
    matchtest::MatchWorld world;
};

TEST_F(StrokeWorld, OnlyTheLocalPlayersStrongStrokesAreBig)
{
    StrokeBehavior& human = stroke(0, "Forehand");
    StrokeBehavior& computer = stroke(1, "Forehand");
    // Both strokes get the same strength, three key times; only slot 0, the local player, becomes
    // big. At 1.5 key times even that one is ordinary.
    human.acceptTransition(3.0f * human.getKeytime());
    computer.acceptTransition(3.0f * computer.getKeytime());
    EXPECT_TRUE(human.isBigStroke());
    EXPECT_FALSE(computer.isBigStroke());
    human.acceptTransition(1.5f * human.getKeytime());
    EXPECT_FALSE(human.isBigStroke());
    // A volley is never big, a slice never.
    StrokeBehavior& volley = stroke(0, "Forehand Volley");
    volley.acceptTransition(3.0f * volley.getKeytime());
    EXPECT_FALSE(volley.isBigStroke());
}

TEST_F(StrokeWorld, ABigStrokePlaysItsSoundThenTheGruntOfTheModel)
{
    bounceBall();
    // Both players get the same model, whose grunt is 97 - 70 = 27, so only who strikes can make
    // the sounds differ.
    world.players[0]->setModelId(97);
    world.players[1]->setModelId(97);
    StrokeBehavior& human = stroke(0, "Forehand");
    human.acceptTransition(3.0f * human.getKeytime());
    human.playStrokeSoundFX();
    EXPECT_EQ(sounds, (std::vector<int>{11, 27}));

    sounds.clear();
    StrokeBehavior& computer = stroke(1, "Forehand");
    computer.acceptTransition(3.0f * computer.getKeytime());
    computer.playStrokeSoundFX();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_TRUE(sounds[0] == 8 || sounds[0] == 12) << sounds[0];

    sounds.clear();
    stroke(1, "ForeFish").playStrokeSoundFX();
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[1], 38);
}

TEST_F(StrokeWorld, AStandingPointOutsideTheGroundSwingsWithoutStriking)
{
    Player& player = *world.players[1];
    StrokeBehavior& s = stroke(1, "Forehand");
    s.slideStart = player.getPosition();
    // Far beyond the sideline.
    s.slideDelta = vector3df(30.0f, 0.0f, 0.0f);
    s.slideRatio = 0.0f;
    s.doSliding(1.0f);
    EXPECT_TRUE(s.hitCancelled);
    EXPECT_LT(player.getPosition().X, 10.0f);

    world.ball->strike(world.players[0], 0, {0.0f, -2.0f, 1.0f}, {0.0f, 10.0f, 2.0f}, 0.0f);
    const int hits = world.ball->getHitCount();
    // The key frame still passes, so the swing runs on, but a cancelled hit must leave both the
    // ball's count and the sound list as they were.
    s.keyFrameAction(33.3f);
    EXPECT_TRUE(s.keyReached);
    EXPECT_EQ(world.ball->getHitCount(), hits);
    EXPECT_TRUE(sounds.empty());

    // Inside the ground the slide is not cancelled.
    StrokeBehavior& other = stroke(1, "Backhand");
    other.slideStart = player.getPosition();
    other.slideDelta = vector3df(0.5f, 0.0f, 0.0f);
    other.slideRatio = 0.0f;
    other.hitCancelled = false;
    other.doSliding(1.0f);
    EXPECT_FALSE(other.hitCancelled);
}

TEST_F(StrokeWorld, InANetworkMatchEveryStrokeAfterTheServeGoesToThePeerBeforeItsContact)
{
    // Sent only at the contact, a stroke reaches the peer a whole swing late:
    // the peer begins its copy of the swing then. The return of serve (the
    // ball hit once so far) is sent early as every later stroke is.
    Environment::GameMode = 1;
    Player& player = *world.players[1];
    StrokeBehavior& s = stroke(1, "Forehand");
    const auto swing = [&]
    {
        // Reset so that the second call of config starts from the same delay as the first; KEYED
        // on the action then tells whether the stroke went out before its contact.
        s.netDelay = -1.0f;
        s.config(&player, 33.3f);
        return (player.getAction().flags & ActionInfo::KEYED) != 0;
    };
    EXPECT_FALSE(swing()) << "no ball in play yet";
    world.ball->strike(world.players[0], 0, {0.0f, -11.0f, 2.5f}, {0.0f, 25.0f, -1.0f}, 0.0f);
    ASSERT_EQ(world.ball->getHitCount(), 1);
    EXPECT_TRUE(swing()) << "the return of serve";
    EXPECT_EQ(player.getAction().code, static_cast<irr::s8>(s.getAnim().mainClip));
    Environment::GameMode = 0;
}

} // namespace

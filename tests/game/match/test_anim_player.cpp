/*
 * Drives a player's animation queue in fixed time steps and checks when clips change, hold or
 * stop. The fixture builds a library of three clips, installs it and the factory, and only then
 * creates the player whose animation player is tested. Tests push clips, start them with play or
 * playAndStayAtLastFrame, and step with update, directly or through a registry. The flag
 * animDriven on the player is watched as the sign that the animation is in control.
 */
#include "base/MyCLibraryAnimationClips.h"
#include "match/AnimPlayer.h"
#include "match/Environment.h"
#include "match/Player.h"
#include "rules/MPI.h"

#include <gtest/gtest.h>

namespace
{

// Clip 0 lasts 1000 ms, clip 1 300 ms, clip 2 500 ms.
constexpr irr::s32 kLong = 0;
// The ids are positions in the library, so they must follow the order of the addClip calls in
// SetUp.
constexpr irr::s32 kShort = 1;
constexpr irr::s32 kHold = 2;

class AnimPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        library = new MyCLibraryAnimationClips();
        // A clip's length is the second number minus the first: 1100 - 100 = 1000 ms.
        library->addClip({"LONG", 100, 1100, 100});
        library->addClip({"SHORT", 2000, 2300, 2000});
        library->addClip({"HOLD", 3000, 3500, 3000});
        Environment::setPlayerAnimClipLibrary(library);
        AnimPlayer::installFactory();
        // Created after the library and the factory are in place; the assert below stops a test
        // from going on without an animation player.
        player = new Player(0, {0.0f, -12.0f, 0.0f});
        animation = player->getAnimPlayer();
        ASSERT_NE(animation, nullptr);
    }
    void TearDown() override
    {
        // The player goes before the library whose clips it plays.
        player->drop();
        Environment::setPlayerAnimClipLibrary(nullptr);
        library->drop();
    }

    // Steps of ms until the animation player stops; the time stepped, or -1.
    float runUntilEnded(float ms, int maxSteps)
    {
        for (int i = 1; i <= maxSteps; ++i)
        {
            // The end is looked for after the step, so the returned time includes the step that
            // noticed it.
            animation->update(ms);
            if (animation->isEnded())
                return static_cast<float>(i) * ms;
        }
        return -1.0f;
    }

    MyCLibraryAnimationClips* library = nullptr;
    Player* player = nullptr;
    AnimPlayer* animation = nullptr;
};

TEST_F(AnimPlayerTest, AnEmptyQueueLeavesItIdle)
{
    animation->play(false);
    EXPECT_TRUE(animation->isEnded());
    EXPECT_FALSE(animation->isPlaying());
    EXPECT_FALSE(player->animDriven);
}

TEST_F(AnimPlayerTest, ClipsPlayInTurnAndTheLastNonLoopingOneStopsIt)
{
    animation->push({kShort, false, false});
    animation->push({kHold, false, false});
    animation->play(false);
    EXPECT_TRUE(player->animDriven);
    EXPECT_FLOAT_EQ(animation->getLength(), 300.0f);

    animation->update(100.0f);
    EXPECT_EQ(player->getCurrentClip(), kShort);
    // Playing again does not restart the running clip.
    animation->play(false);
    EXPECT_FLOAT_EQ(animation->getTime(), 100.0f);

    // 300 ms of the first clip, then 500 ms of the second, each ended in
    // the step after its time ran out.
    EXPECT_FLOAT_EQ(runUntilEnded(100.0f, 50), 800.0f);
    EXPECT_FALSE(player->animDriven);
    EXPECT_TRUE(animation->queue().empty());
}

TEST_F(AnimPlayerTest, ALoopingClipHoldsThePlayerUntilStopped)
{
    animation->push({kShort, false, false});
    animation->push({kHold, true, false});
    animation->push({kLong, false, false});
    animation->play(false);
    // That is 10,000 ms of steps, far beyond the 300 + 500 ms of the first two clips.
    EXPECT_FLOAT_EQ(runUntilEnded(100.0f, 100), -1.0f);
    EXPECT_EQ(animation->getCurrentAnimClip(), kHold);
    EXPECT_EQ(player->getCurrentClip(), kHold);
    // The finished short clip has left the queue; the looping one and the long one behind it
    // remain.
    EXPECT_EQ(animation->queue().size(), 2u);

    animation->stop();
    EXPECT_TRUE(animation->isEnded());
    EXPECT_TRUE(animation->queue().empty());
    EXPECT_FALSE(player->animDriven);
}

TEST_F(AnimPlayerTest, ALastFrameIsHeldOrEndsAsAsked)
{
    struct Case
    {
        bool stopAtEnd;
        float endedAfter;
    };
    for (const Case c : {Case{true, 600.0f}, Case{false, -1.0f}})
    {
        SCOPED_TRACE(c.stopAtEnd);
        // The cases share one animation player, so whatever the case before left behind is cleared
        // first.
        animation->stop();
        animation->push({kHold, false, false});
        animation->playAndStayAtLastFrame(false, c.stopAtEnd);
        // Stopping takes the clip's 500 ms plus the step that finds it over, 600 in total. A held
        // frame never ends, so the run gives up after 20 steps.
        EXPECT_FLOAT_EQ(runUntilEnded(100.0f, 20), c.endedAfter);
        if (!c.stopAtEnd)
        {
            // Each update clamps the time to 500 and then adds its 100, so it reads 600 however
            // many steps follow.
            EXPECT_FLOAT_EQ(animation->getTime(), 600.0f);
            animation->update(100.0f);
            // Clamped to the end before every advance.
            EXPECT_FLOAT_EQ(animation->getTime(), 600.0f);
            EXPECT_TRUE(animation->isCurrentAnimEnd());
        }
    }
}

TEST_F(AnimPlayerTest, TheSpeedScalesTheClipsTime)
{
    animation->push({kLong, false, false});
    animation->setSpeed(0.8f);
    animation->playAndStayAtLastFrame(false, false);
    // 24 steps of 50 ms at speed 0.8 come to 960 ms of the clip, just short of 1000; the 25th
    // reaches it.
    for (int i = 0; i < 24; ++i)
        animation->update(50.0f);
    EXPECT_FALSE(animation->isCurrentAnimEnd());
    animation->update(50.0f);
    // 1250 ms of steps make 1000 ms of the clip.
    EXPECT_TRUE(animation->isCurrentAnimEnd());
    animation->stop();
    // Stopping also puts the speed back, so it does not carry over to the next clips.
    EXPECT_FLOAT_EQ(animation->getSpeed(), 1.0f);
}

TEST_F(AnimPlayerTest, WaitingForTheGoalWritesNothing)
{
    animation->push({kShort, false, false});
    // The argument makes the clip wait: it counts as playing, but its time stands still and the
    // player is not yet driven by it.
    animation->play(true);
    EXPECT_TRUE(animation->isWaitingForGoal());
    EXPECT_FALSE(player->animDriven);
    animation->update(100.0f);
    // A player without a graph never reaches its goal.
    EXPECT_FLOAT_EQ(animation->getTime(), 0.0f);
    EXPECT_TRUE(animation->isPlaying());
}

TEST_F(AnimPlayerTest, StopEndsItsProcessEvenWhenIdle)
{
    MPI registry(true);
    animation->push({kShort, false, false});
    registry.appendProcessing(animation);
    // play was never called, yet stop must still empty the queue and mark the process as
    // completed, or the registry would wait for it for good.
    animation->stop();
    EXPECT_TRUE(registry.isAllCompleted());
    EXPECT_TRUE(animation->queue().empty());
    // Not registered: harmless.
    animation->stop();

    // Registered, it is stepped by the registry until it stops itself.
    animation->push({kShort, false, false});
    animation->play(false);
    registry.appendProcessing(animation);
    // The 300 ms clip needs four steps, three to run and one to notice the end. The limit of 10
    // keeps a failure from looping forever.
    for (int i = 0; i < 10 && !registry.isAllCompleted(); ++i)
        registry.process(100.0f);
    EXPECT_TRUE(registry.isAllCompleted());
    EXPECT_TRUE(animation->isEnded());
}

} // namespace

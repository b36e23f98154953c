/*
 * Drives a timeline controller with hand-picked clock values and checks the playing time it
 * reports. The first update after creation or a jump only sets the reference clock, and later
 * updates advance by the scaled difference, so nearly every test begins with an update that moves
 * nothing. At the end of the range the time either wraps or is held, and a counting callback
 * records how often the end was reported. The clip tests load a scene first, because the
 * controller takes its clips from the database's library.
 */
#include "AnimationTest.h"
#include "CTimelineController.h"

using namespace irr;
using namespace irr::collada;

namespace
{

class Timeline : public bdaetest::AnimationTest
{
protected:
    // A controller over the clips "Idle" [0, 500] and "Serve" [1000, 2000].
    CTimelineController* withClips()
    {
        // The library has to be set before a clip can be chosen from it. Clip indices follow the
        // order of this list, so "Serve" is 1.
        writers::BdaeScene scene;
        scene.animation.clips = {{"Idle", 0, 500}, {"Serve", 1000, 2000}};
        load(scene);
        Controller->setClipLibrary(Database.getAnimationClipLibrary());
        Controller->setClip(0);
        return Controller;
    }
    // The controller goes first, since it may still be using the clip library that belongs to the
    // database.
    void TearDown() override
    {
        Controller->drop();
        Database = CColladaDatabase();
        AnimationTest::TearDown();
    }
    static void countEnd(scene::ITimelineController*, void* count) { ++*static_cast<int*>(count); }

    CTimelineController* Controller = new CTimelineController();
};

TEST_F(Timeline, ScaledClockAndTheFirstUpdateAfterAJump)
{
    Controller->setRange(0, 10000);
    Controller->setScale(2.0f);
    Controller->update(5000);
    EXPECT_EQ(Controller->getCurrentTime(), 0);
    // 125 ms on the clock at scale 2 gives 250 ms of playing time.
    Controller->update(5125);
    EXPECT_EQ(Controller->getCurrentTime(), 250);
    Controller->jumpTo(1000);
    // The clock has leapt by almost 4 s, but after a jump this update is only the new reference.
    // The next one adds 50 ms at scale 2, giving 1100.
    Controller->update(9000);
    EXPECT_EQ(Controller->getCurrentTime(), 1000);
    Controller->update(9050);
    EXPECT_EQ(Controller->getCurrentTime(), 1100);
}

TEST_F(Timeline, LoopWrapsAndCallsBackOnEveryWrap)
{
    int ends = 0;
    Controller->setEndCallback(countEnd, &ends);
    Controller->setLoop(true);
    Controller->setRange(1000, 2000);
    Controller->update(0);
    Controller->update(500);
    EXPECT_EQ(Controller->getCurrentTime(), 1500);
    EXPECT_EQ(ends, 0);
    // 2.25 s of playing time wraps to 1.25 s.
    Controller->update(1250);
    EXPECT_EQ(Controller->getCurrentTime(), 1250);
    EXPECT_EQ(ends, 1);
    // A clip equal to its end is not past it.
    Controller->jumpTo(2000);
    Controller->update(0);
    EXPECT_EQ(Controller->getCurrentTime(), 2000);
    EXPECT_EQ(ends, 1);
}

TEST_F(Timeline, HeldEndCallsBackOnceUntilAJump)
{
    int ends = 0;
    Controller->setEndCallback(countEnd, &ends);
    Controller->setRange(1000, 2000);
    Controller->update(0);
    // The time is held at 2000 and the end reported once; the update at 6000 stays there silently.
    Controller->update(5000);
    EXPECT_EQ(Controller->getCurrentTime(), 2000);
    Controller->update(6000);
    EXPECT_EQ(Controller->getCurrentTime(), 2000);
    EXPECT_EQ(ends, 1);
    // The jump arms the callback again. The update at 6000 is the new reference, and 500 ms more
    // from 1900 runs past 2000 for the second report.
    Controller->jumpTo(1900);
    Controller->update(6000);
    Controller->update(6500);
    EXPECT_EQ(ends, 2);
}

TEST_F(Timeline, ZeroLengthLoopJumpsToItsStart)
{
    Controller->setLoop(true);
    // With a length of 0 there is nothing to wrap by, so the 100 ms step must end on the start and
    // not at 400.
    Controller->setRange(300, 300);
    Controller->update(0);
    Controller->update(100);
    EXPECT_EQ(Controller->getCurrentTime(), 300);
}

TEST_F(Timeline, ClipsByIndexAndByName)
{
    withClips();
    EXPECT_EQ(Controller->getClipCount(), 2);
    EXPECT_EQ(Controller->getCurrentClipEnd(), 500);
    // Names are matched without regard to case. Success returns the index and moves the time to
    // the clip's start; an unknown name returns -1 and changes neither clip nor time.
    EXPECT_EQ(Controller->setClip("sERVE"), 1);
    EXPECT_EQ(Controller->getCurrentClipIndex(), 1);
    EXPECT_EQ(Controller->getCurrentTime(), 1000);
    EXPECT_EQ(Controller->getCurrentClipLength(), 1000);
    EXPECT_STREQ(Controller->getClipName(1), "Serve");
    EXPECT_EQ(Controller->setClip("Volley"), -1);
    EXPECT_EQ(Controller->getCurrentClipIndex(), 1);
    EXPECT_EQ(Controller->getCurrentTime(), 1000);
}

TEST_F(Timeline, RangeWithALibraryKeepsTheClip)
{
    withClips();
    Controller->setClip(1);
    Controller->jumpTo(1500);
    // With a library set, the bounds passed here are not used. The time goes from 1500 back to the
    // current clip's start at 1000, and the end stays at 2000.
    Controller->setRange(0, 500);
    EXPECT_EQ(Controller->getCurrentTime(), 1000);
    EXPECT_EQ(Controller->getCurrentClipEnd(), 2000);
}

TEST_F(Timeline, NoLibraryNoClipsAndTruncatedMilliseconds)
{
    EXPECT_EQ(Controller->getClipCount(), 0);
    Controller->setRange(0, 10);
    Controller->update(0);
    Controller->update(1);
    Controller->update(2);
    // 0.0019 s reads as 1 ms.
    Controller->jumpTo(0);
    Controller->setScale(1.9f);
    Controller->update(0);
    Controller->update(1);
    EXPECT_EQ(Controller->getCurrentTime(), 1);
}

} // namespace

// Virtual clips, the trivial controller and the stroke selectors: the
// tables of cases the timeline arithmetic must meet.
#include "match/BlendedAnim.h"
#include "match/TrivialTimelineCtrl.h"
#include "match/VirtualTimeline.h"

#include "base/MyCLibraryAnimationClips.h"

#include <gtest/gtest.h>

using namespace irr;

namespace
{

// Walks one virtual clip from empty to two spans. Ids are negative and count down with each clip
// created, and the count is shared by the whole process, so ids are compared with the count or
// with each other, not with fixed numbers.
TEST(VirtualTimeline, SpansMapToTheTimeline)
{
    const int id = VirtualTimeline::createVirtualClip();
    EXPECT_EQ(id, -VirtualTimeline::getVirtualClipCount());
    EXPECT_EQ(VirtualTimeline::getLength(id), 0.0f);
    EXPECT_EQ(VirtualTimeline::getKeytime(id), -1.0f);
    VirtualTimeline::addClip(id, 10, 20, -1, false);
    VirtualTimeline::addClip(id, 50, 80, 5, true);
    // The spans last 10 and 30, so the length is 40. The first span has no key time (-1); the
    // second has one 5 after its start, which gives 10 + 5 = 15 on the clip's own time.
    EXPECT_FLOAT_EQ(VirtualTimeline::getLength(id), 40.0f);
    EXPECT_FLOAT_EQ(VirtualTimeline::getKeytime(id), 15.0f);

    struct Case
    {
        float t, stick;
        int segment;
        bool adjust;
    };
    // Time 10 is the exact end of the first span and still belongs to it, while 10.5 is 0.5 into
    // the second: 50 + 0.5. There the flag is still the first span's, although the segment is 1.
    // Time 45 exceeds the length of 40, so the last span's end and flag are returned and the
    // segment is not written.
    for (const Case& c : {Case{4, 14, 0, false}, Case{10, 20, 0, false},
                          Case{10.5f, 50.5f, 1, false}, Case{45, 80, 7, true}})
    {
        // Seeded with 7, which is no valid index here, so the last case can show that the argument
        // was left alone.
        int segment = 7;
        EXPECT_FLOAT_EQ(VirtualTimeline::getStickTimelineTime(c.t, id, segment), c.stick) << c.t;
        EXPECT_EQ(segment, c.segment) << c.t;
        EXPECT_EQ(VirtualTimeline::shouldAdjustPosition(c.t, id), c.adjust) << c.t;
    }
    EXPECT_EQ(VirtualTimeline::createVirtualClip(), id - 1);
}

TEST(VirtualTimeline, LoopAndStickTimes)
{
    // The span 100 to 110 is 10 long, so looping 25 leaves a remainder of 5 and gives 105. A
    // negative time is not wrapped: -5 simply gives 95, before the span's start. The stick variant
    // clamps 25 to 110.
    EXPECT_FLOAT_EQ(VirtualTimeline::getLoopTimelineTime(25, 0, 100, 110), 105.0f);
    EXPECT_FLOAT_EQ(VirtualTimeline::getLoopTimelineTime(-5, 0, 100, 110), 95.0f);
    EXPECT_FLOAT_EQ(VirtualTimeline::getStickTimelineTime(25, 0, 100, 110), 110.0f);
    EXPECT_FLOAT_EQ(VirtualTimeline::getStickTimelineTime(3, 0, 100, 110), 103.0f);
}

TEST(VirtualTimelineDeathTest, EmptySpanIsAProgrammingError)
{
    // Equal ends are the boundary case: start must be strictly less than end. The statement runs
    // in a child process, so the abort does not end the test program.
    EXPECT_DEATH(TimelineMapping(20, 20, -1, false), "start < end");
}

TEST(VirtualTimeline, StrokeClipsFromTheLibrary)
{
    MyCLibraryAnimationClips library;
    // Clip i starts at 1000 * i, lasts 600 and has its key 250 after the start, so the thousands
    // of a timeline time reveal which clip it came from.
    for (int i = 0; i < ANIM_CLIP_COUNT; ++i)
        library.addClip({ANIM_CLIP_NAME[i], 1000 * i, 1000 * i + 600, 1000 * i + 250});
    VClipData data;
    // Other tests may already have created virtual clips, so every id below is taken relative to
    // this count.
    const int before = VirtualTimeline::getVirtualClipCount();
    data.buildAll(library);
    EXPECT_TRUE(data.built);
    EXPECT_EQ(VirtualTimeline::getVirtualClipCount(), before + 14);
    // Table order: smash first, then forehands, forehand slices, backhands,
    // backhand slices.
    EXPECT_EQ(data.smash, -before - 1);
    EXPECT_EQ(data.forehandSliceLow, -before - 6);
    EXPECT_EQ(data.backhandLow, -before - 9);
    EXPECT_EQ(data.backhandSliceHigh, -before - 14);

    int segment = -1;
    // backhandLow: ready clip 16, hit clip 17.
    EXPECT_FLOAT_EQ(VirtualTimeline::getLength(data.backhandLow), 1200.0f);
    // The ready clip's 600 come first, then the hit clip's key 250 after its start: 850. In the
    // same way time 700 is 100 into clip 17, hence 17100.
    EXPECT_FLOAT_EQ(VirtualTimeline::getKeytime(data.backhandLow), 850.0f);
    EXPECT_FLOAT_EQ(VirtualTimeline::getStickTimelineTime(700, data.backhandLow, segment),
                    17100.0f);
    EXPECT_EQ(segment, 1);
    // Time 700 is inside the hit span, but the answer is the ready span's flag: set for
    // backhandLow, not set for smash. At 5000, past the end, the last span's flag counts.
    EXPECT_TRUE(VirtualTimeline::shouldAdjustPosition(700, data.backhandLow));
    EXPECT_FALSE(VirtualTimeline::shouldAdjustPosition(700, data.smash)) << "smash ready span";
    EXPECT_TRUE(VirtualTimeline::shouldAdjustPosition(5000, data.smash));
}

TEST(TrivialTimelineCtrl, MovesOnlyWhenJumped)
{
    auto* ctrl = new TrivialTimelineCtrl();
    EXPECT_EQ(ctrl->getCurrentTime(), 0);
    ctrl->jumpTo(1234);
    // Updates with times up to 400000 must leave the jumped time unchanged.
    for (int i = 0; i < 5; ++i)
        ctrl->update(100000 * i);
    EXPECT_EQ(ctrl->getCurrentTime(), 1234);
    EXPECT_EQ(ctrl->setClip("SERVE"), 0);
    EXPECT_EQ(ctrl->getClipCount(), 0);
    EXPECT_EQ(ctrl->getCurrentClipLength(), 0);
    EXPECT_EQ(ctrl->getClipName(0), nullptr);
    EXPECT_FALSE(ctrl->getLoop());
    EXPECT_FLOAT_EQ(ctrl->getScale(), 1.0f);
    ctrl->drop();
}

// An expected entry of the primary group; the position in the list matters as well.
struct Pick
{
    int clip;
    float weight;
};

// The size is asserted first because the loop indexes both lists. A failed ASSERT leaves only this
// helper, not the calling test. The checks at the end require a selector to use the primary group
// alone, at full group weight.
void expectPicks(const BlendedAnim& anim, std::vector<Pick> picks, int mainClip)
{
    const std::vector<BlendedAnim::animSt>& group = anim.getGroup(BlendedAnim::PRIMARY);
    ASSERT_EQ(group.size(), picks.size());
    for (std::size_t i = 0; i < picks.size(); ++i)
    {
        EXPECT_EQ(group[i].clip, picks[i].clip) << i;
        EXPECT_NEAR(group[i].weight, picks[i].weight, 1e-6f) << i;
        EXPECT_FALSE(group[i].useOwnTime);
    }
    EXPECT_EQ(anim.mainClip, mainClip);
    EXPECT_TRUE(anim.getGroup(BlendedAnim::SECONDARY).empty());
    EXPECT_EQ(anim.secondaryWeight, 0.0f);
    EXPECT_EQ(anim.primaryWeight, 1.0f);
}

TEST(StrokeAnimSelector, PicksNeighboursByHeight)
{
    // The rows below fit clips 10, 12 and 14 at heights 0, 1.2 and 2.4. For example, 2.0 is 0.8 of
    // 1.2 above clip 12, so clip 14 gets 2/3. In each row mainClip is the first pick, whose weight
    // is never the larger of the two.
    SimpleStrokeAnimSelector simple(10, 12, 14);
    EXPECT_EQ(simple.syncMark, 100000.0f);
    EXPECT_EQ(simple.getDefault(), 10);
    struct Case
    {
        float h;
        std::vector<Pick> picks;
        int mainClip;
    };
    const Case cases[] = {
        {1.8f, {{14, 0.5f}, {12, 0.5f}}, 14},
        {2.0f, {{12, 1.0f / 3}, {14, 2.0f / 3}}, 12},
        // Exactly at a height: all weight on that pair, below the next one.
        {1.2f, {{14, 0.0f}, {12, 1.0f}}, 14},
        // The last height takes the last two pairs.
        {2.4f, {{12, 0.0f}, {14, 1.0f}}, 12},
        {0.3f, {{12, 0.25f}, {10, 0.75f}}, 12},
    };
    for (const Case& c : cases)
    {
        float h = c.h;
        SCOPED_TRACE(h);
        expectPicks(simple.doSelect(nullptr, nullptr, &h), c.picks, c.mainClip);
    }
    // Both values lie just outside the range 0 to 2.4, where the selection must come back empty.
    for (float h : {-0.01f, 2.41f})
    {
        EXPECT_FALSE(simple.heightCheck(h));
        EXPECT_TRUE(simple.doSelect(nullptr, nullptr, &h).getGroup(BlendedAnim::PRIMARY).empty());
    }
}

TEST(StrokeAnimSelector, SingleClipYieldsItTwice)
{
    SingleClipStrokeAnimSelector single(37, 420.0f);
    EXPECT_EQ(single.syncMark, 420.0f);
    float h = 1.0f;
    const BlendedAnim anim = single.doSelect(nullptr, nullptr, &h);
    ASSERT_EQ(anim.getGroup(BlendedAnim::PRIMARY).size(), 2u);
    EXPECT_EQ(anim.getGroup(BlendedAnim::PRIMARY)[0].clip, 37);
    EXPECT_EQ(anim.getGroup(BlendedAnim::PRIMARY)[1].clip, 37);
    // Height limits apply to a single clip too: 1.0 is accepted above, while these two give an
    // empty group.
    for (float outside : {-0.5f, 3.5f})
        EXPECT_TRUE(
            single.doSelect(nullptr, nullptr, &outside).getGroup(BlendedAnim::PRIMARY).empty());
}

TEST(BlendedAnim, AddingRescalesTheGroup)
{
    BlendedAnim anim;
    anim.addAnimator(BlendedAnim::PRIMARY, 1, 1.0f, 0, false);
    // A new entry of weight w scales the earlier ones by 1 - w. The weights go from 1 to 0.5, 0.5
    // and then to 0.25, 0.25, 0.5, so the sum stays 1.
    anim.addAnimator(BlendedAnim::PRIMARY, 2, 0.5f, 0, false);
    anim.addAnimator(BlendedAnim::PRIMARY, 3, 0.5f, 0, false);
    const auto& group = anim.getGroup(BlendedAnim::PRIMARY);
    EXPECT_FLOAT_EQ(group[0].weight, 0.25f);
    EXPECT_FLOAT_EQ(group[1].weight, 0.25f);
    EXPECT_FLOAT_EQ(group[2].weight, 0.5f);
    // The fourth entry fills the group, so the fifth must abort.
    anim.addAnimator(BlendedAnim::PRIMARY, 4, 0.5f, 0, false);
    EXPECT_DEATH(anim.addAnimator(BlendedAnim::PRIMARY, 5, 0.5f, 0, false),
                 "max 4 animators in one group");
    EXPECT_TRUE(anim.getGroup(BlendedAnim::SECONDARY).empty());
}

} // namespace

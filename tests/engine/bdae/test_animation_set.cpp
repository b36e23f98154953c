/*
 * Checks how animation libraries are merged into one set and how an animator plays that set into
 * plain vectors. The tests add libraries, call compile, and only then ask for channels and
 * bindings or build an animator on the set. Targets are bound by channel number, animateNode is
 * called with a time, and the written values are compared. With keys at 0 and 100, a time of 50
 * gives the middle of the two key values.
 */
#include "AnimationTest.h"
#include "CAnimationSet.h"
#include "ITimelineController.h"

using namespace irr;
using namespace irr::collada;
using bdaetest::animationOf;

namespace
{

class AnimationSets : public bdaetest::AnimationTest
{
protected:
    void TearDown() override
    {
        // The animator was built on the set and the set on the libraries, so the references are
        // given up in that order, before the base class tears down.
        if (Animator)
            Animator->drop();
        if (Set)
            Set->drop();
        Libraries.clear();
        Database = CColladaDatabase();
        AnimationTest::TearDown();
    }

    // Adds a library of the given animations over the given nodes.
    void addLibrary(std::vector<writers::BdaeAnimation> animations,
                    std::vector<std::string> nodes = {"A", "B"})
    {
        std::vector<writers::BdaeNode> records;
        for (const std::string& id : nodes)
        {
            records.push_back(bdaetest::nodeOf(id));
            // Every node rests at (1, 2, 3), the value the tests expect wherever a default stands
            // in for an animation.
            records.back().position = {1, 2, 3};
        }
        writers::BdaeScene scene = bdaetest::sceneOf(records);
        scene.animation.animations = std::move(animations);
        load(scene);
        // Database is reused by the next call, so a handle to each library is kept here until
        // TearDown.
        Libraries.push_back(Database);
        Set->addAnimationLibrary(Database);
    }

    CAnimationSet* Set = new CAnimationSet();
    CSceneNodeAnimatorSet* Animator = nullptr;
    std::vector<CColladaDatabase> Libraries;
};

TEST_F(AnimationSets, ChannelsAreMergedByTypeIndexAndId)
{
    // Four animations give three channels, because the two for B share both type and id.
    addLibrary({animationOf("A", 1, {0, 100}, {0, 0, 0, 1, 1, 1}),
                animationOf("A", 5, {0, 100}, {0, 0, 0, 1, 0, 0, 0, 1}),
                animationOf("B", 1, {20, 300}, {0, 0, 0, 1, 1, 1}),
                animationOf("B", 1, {0, 100}, {5, 5, 5, 6, 6, 6})});
    Set->compile();
    ASSERT_EQ(Set->getChannelCount(), 3u);
    for (s32 j = 0; j < 3; ++j)
        EXPECT_EQ(Set->getBinding(0, j).Kind, CAnimationSet::SBinding::Animated);
    EXPECT_EQ(Set->getAnimationStart(0), 0);
    EXPECT_EQ(Set->getAnimationLength(0), 100);
    Animator = new CSceneNodeAnimatorSet(Set);
    // A type 1 target takes three floats and a type 5 target four: 12 + 16 + 12 = 40 bytes.
    EXPECT_EQ(Animator->getTargetsSize(), 12 + 16 + 12);
    EXPECT_EQ(Animator->getTimelineCtrl()->getCurrentClipEnd(), 100);
}

TEST_F(AnimationSets, SecondLibraryWithADefaultOrWithout)
{
    addLibrary({animationOf("A", 1, {0, 100}, {0, 0, 0, 10, 10, 10}),
                animationOf("B", 1, {0, 100}, {0, 0, 0, 10, 10, 10})});
    // The second library has node A but no animation of it, and no node B.
    addLibrary({animationOf("C", 2, {0, 100}, {0, 1})}, {"A", "C"});
    // Only A remains: the second library has neither an animation nor a node for B, and the first
    // knows nothing of C.
    Set->compile();
    ASSERT_EQ(Set->getChannelCount(), 1u);
    EXPECT_STREQ(Set->getAnimationTrack(0).getTargetId(), "A");
    EXPECT_EQ(Set->getBinding(1, 0).Kind, CAnimationSet::SBinding::DefaultOnly);

    Animator = new CSceneNodeAnimatorSet(Set);
    core::vector3df a;
    Animator->setTarget(0, &a);
    Animator->animateNode(nullptr, 0);
    Animator->animateNode(nullptr, 50);
    EXPECT_EQ(a, core::vector3df(5, 5, 5));
    // Animation 1 has no track for A, so the node's own position is written instead of an
    // interpolated value.
    Animator->setCurrentAnimation(1);
    Animator->animateNode(nullptr, 60);
    EXPECT_EQ(a, core::vector3df(1, 2, 3));
}

TEST_F(AnimationSets, KeyModeOneStepsAndUnboundTargetsStayUntouched)
{
    addLibrary({animationOf("A", 1, {0, 100}, {0, 0, 0, 10, 10, 10})});
    Set->compile();
    Animator = new CSceneNodeAnimatorSet(Set);
    // No target is bound yet, so the channel has nowhere to write on this call.
    Animator->animateNode(nullptr, 0);
    core::vector3df a;
    Animator->setTarget(0, &a);
    // Mode 1 holds the earlier key: at 90 the value is still that of time 0, where interpolation
    // would give 9.
    Animator->setKeyMode(1);
    Animator->animateNode(nullptr, 90);
    EXPECT_EQ(a, core::vector3df(0, 0, 0));
    Animator->setKeyMode(0);
    Animator->animateNode(nullptr, 80);
    EXPECT_EQ(a, core::vector3df(8, 8, 8));
}

TEST_F(AnimationSets, DefaultsAroundAComponentTrackAreWrittenEveryFrame)
{
    // Type 3 keys a single float that lands in y, half of 10 at time 50.
    addLibrary({animationOf("A", 3, {0, 100}, {0, 10}),
                animationOf("B", 1, {0, 100}, {0, 0, 0, 10, 10, 10})});
    Set->compile();
    Animator = new CSceneNodeAnimatorSet(Set);
    core::vector3df a(7, 7, 7), b(7, 7, 7);
    Animator->setTarget(0, &a);
    Animator->setTarget(1, &b);
    Animator->animateNode(nullptr, 0);
    Animator->animateNode(nullptr, 50);
    EXPECT_EQ(a, core::vector3df(1, 5, 3)) << "the node's x and z come from its default";
    EXPECT_EQ(b, core::vector3df(5, 5, 5));
    // Overwriting x on both targets shows that the default is written again on the next frame, not
    // just once.
    a.X = b.X = 7;
    Animator->animateNode(nullptr, 60);
    EXPECT_EQ(a, core::vector3df(1, 6, 3));
    EXPECT_EQ(b, core::vector3df(6, 6, 6));
}

TEST_F(AnimationSets, ChannelsWritingOneTargetRunInChannelOrder)
{
    for (bool sharedCache : {false, true})
    {
        SCOPED_TRACE(sharedCache);
        writers::BdaeScene scene = bdaetest::sceneOf(
            {bdaetest::nodeOf("A"), bdaetest::nodeOf("B"), bdaetest::nodeOf("C")});
        scene.sharedKeyCache = sharedCache;
        scene.animation.animations = {animationOf("A", 1, {0, 100}, {0, 0, 0, 10, 10, 10}),
                                      animationOf("B", 10, {0, 100}, {0, 0, 0, 20, 20, 20}),
                                      animationOf("C", 1, {0, 100}, {0, 0, 0, 30, 30, 30})};
        load(scene);
        CAnimationSet* set = new CAnimationSet();
        set->addAnimationLibrary(Database);
        set->compile();
        ASSERT_EQ(set->getChannelCount(), 3u);
        CSceneNodeAnimatorSet* animator = new CSceneNodeAnimatorSet(set);
        // A caller may hand one target to several channels: the last wins.
        core::vector3df shared;
        for (s32 j = 0; j < 3; ++j)
            animator->setTarget(j, &shared);
        // At time 50 the three channels yield 5, 10 and 15 in turn, so 15 remains in the shared
        // vector.
        animator->animateNode(nullptr, 0);
        animator->animateNode(nullptr, 50);
        EXPECT_EQ(shared, core::vector3df(15, 15, 15));
        animator->drop();
        set->drop();
    }
}

} // namespace

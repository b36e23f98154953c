// The character animator on a two-bone skeleton written with the scene
// writer: layers on spans of one timeline, blended by weight into the bones.
#include "match/BlendedAnim.h"
#include "match/CCharacterAnimator.h"
#include "match/Environment.h"
#include "match/TrivialTimelineCtrl.h"
#include "match/VirtualTimeline.h"

#include "base/MyCLibraryAnimationClips.h"
#include "shell/CharacterLoadSteps.h"

#include "../../../engine/src/bdae/CRootSceneNode.h"
#include "BdaeWriter.h"
#include "CAnimationSet.h"
#include "CColladaDatabase.h"
#include "IFileSystem.h"
#include "IrrlichtDevice.h"
#include "LogCapture.h"
#include "OutputFile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace irr;

namespace
{

// Values are packed key after key, so their count must be the number of times multiplied by the
// track's width. In skeleton() four times go with 12 floats for type 1 (x, y, z) and with 16 for
// type 5 (x, y, z, w). Both vectors are taken by value and moved into the result.
writers::BdaeAnimation track(const std::string& target, std::int32_t type,
                             std::vector<std::int32_t> times, std::vector<float> values)
{
    writers::BdaeAnimation animation;
    animation.targetId = target;
    animation.type = type;
    animation.times = std::move(times);
    animation.values = std::move(values);
    animation.interpolation = 1;
    return animation;
}

// One string fills id, name and scope id, so the tracks' target ids and the fixture's lookups by
// UID can all use the same spelling.
writers::BdaeNode bone(const std::string& id, std::vector<writers::BdaeNode> children = {})
{
    writers::BdaeNode node;
    node.id = id;
    node.name = id;
    node.scopeId = id;
    node.children = std::move(children);
    return node;
}

// Clip "A" spans 0 to 1000 ms with bone1 at x 0 and no turn; clip "B" spans
// 1000 to 2000 ms with bone1 at x 4 and a quarter turn about z. bone0 moves
// from y 0 to 10 over the whole timeline.
writers::BdaeScene skeleton()
{
    writers::BdaeScene scene;
    scene.visualScenes.push_back({"vs", "Visual", {bone("bone0", {bone("bone1")})}});
    scene.sceneInstances.push_back({6, "#vs"});
    // A quaternion holds the sine and cosine of half the angle. For a quarter turn that is 45
    // degrees, where both equal sqrt(0.5), hence 0, 0, s, s in the turn track.
    const float s = std::sqrt(0.5f);
    // Keys at 1000 and 1001 squeeze the change from A to B into one millisecond, so bone1 is
    // constant inside each clip. bone0 moves evenly instead, which lets a test tell times apart:
    // 500 gives y 2.5 and 1500 gives y 7.5. The blender is expected to have one target for each of
    // these three tracks.
    scene.animation.animations = {
        track("bone1", 1, {0, 1000, 1001, 2000}, {0, 0, 0, 0, 0, 0, 4, 0, 0, 4, 0, 0}),
        track("bone1", 5, {0, 1000, 1001, 2000}, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, s, s, 0, 0, s, s}),
        track("bone0", 1, {0, 2000}, {0, 0, 0, 0, 10, 0}),
    };
    return scene;
}

// Each test gets its own device, temporary directory, scene and animator. The pointers start as
// null because TearDown also runs after SetUp has stopped at a failed ASSERT, and it releases only
// what was reached.
class CharacterAnimation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SIrrlichtCreationParameters params;
        params.DriverType = video::EDT_NULL;
        // Log has to be the receiver from the start, since the clone test looks in it for the
        // engine's warning.
        params.EventReceiver = &Log;
        Device = createDeviceEx(params);
        ASSERT_NE(Device, nullptr);
        // The old directory is read before the change so that TearDown can go back to it. The
        // change itself must come before both loads, which name the file without a path.
        Previous = Device->getFileSystem()->getWorkingDirectory();
        ASSERT_TRUE(Device->getFileSystem()->changeWorkingDirectoryTo(Dir.path().c_str()));
        std::string error;
        ASSERT_TRUE(writers::writeOutputFile(Dir.file("skeleton.bdae"),
                                             writers::encodeBdae(skeleton()), error))
            << error;
        Root = collada::CColladaDatabase::constructScene("skeleton.bdae", false);
        ASSERT_NE(Root, nullptr);
        Bone0 = Root->getSceneNodeFromUID("bone0");
        Bone1 = Root->getSceneNodeFromUID("bone1");
        ASSERT_NE(Bone1, nullptr);
        Animator = loadCharacterAnimationFrom("skeleton.bdae");
        ASSERT_NE(Animator, nullptr);
        // Adding the animator to the root does not end the fixture's own use of it: TearDown still
        // drops the reference the loader returned.
        Root->addAnimator(Animator);
    }
    void TearDown() override
    {
        if (Animator)
            Animator->drop();
        if (Root)
            Root->drop();
        // The clip library is global state. Clearing it keeps the clips of setLibrary() from
        // reaching the next test.
        Environment::setPlayerAnimClipLibrary(nullptr);
        if (Device)
        {
            // The working directory is restored while the device, and with it the file system,
            // still exists. Dir is a member and goes later, so the process has left the temporary
            // directory by then.
            Device->getFileSystem()->changeWorkingDirectoryTo(Previous.c_str());
            Device->drop();
        }
    }
    // Animates the root directly, without a scene manager pass. The time can default to 0 because
    // the layers are sampled at the times set through jumpTo() or setupBlender().
    void frame(u32 timeMs = 0) { Animator->animateNode(Root, timeMs); }

    LogCapture Log;
    testsupport::TempDir Dir;
    IrrlichtDevice* Device = nullptr;
    std::string Previous;
    collada::CRootSceneNode* Root = nullptr;
    scene::ISceneNode* Bone0 = nullptr;
    scene::ISceneNode* Bone1 = nullptr;
    CCharacterAnimator* Animator = nullptr;
};

// The angle about z of a unit quaternion, degrees.
float turnAboutZ(const core::quaternion& q)
{
    // With Z = sin(a/2) and W = cos(a/2), atan2 returns half the angle, which is then doubled and
    // turned into degrees. For Z = W it gives 45 degrees, so the result is 90.
    return 2.0f * std::atan2(q.Z, q.W) * 180.0f / 3.14159265f;
}

TEST_F(CharacterAnimation, LoaderBuildsTwoLayersOnTheirOwnTimelines)
{
    ASSERT_EQ(Animator->getLayerCount(), 2);
    EXPECT_FLOAT_EQ(Animator->getBlender()->getWeight(0), 1.0f);
    EXPECT_FLOAT_EQ(Animator->getBlender()->getWeight(1), 0.0f);
    const scene::ITimelineController* first = Animator->getLayer(0)->getTimelineCtrl();
    const scene::ITimelineController* second = Animator->getLayer(1)->getTimelineCtrl();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_NE(dynamic_cast<const TrivialTimelineCtrl*>(first), nullptr);
    // Binding found both bones' members.
    ASSERT_EQ(Animator->getBlender()->getTargetCount(), 3);
    for (u32 i = 0; i < 3; ++i)
        EXPECT_NE(Animator->getBlender()->getTarget(i), nullptr);

    Animator->jumpTo(0, 500);
    // The frame time lies far past the last key at 2000. If it were used, bone0 would stand at its
    // final y of 10 and not at 2.5, the value for time 500.
    frame(123456);
    EXPECT_FLOAT_EQ(Bone0->getPosition().Y, 2.5f) << "layers sample their own time";
}

TEST_F(CharacterAnimation, WeightsAreNormalisedAndBlendedIntoTheBones)
{
    Animator->jumpTo(0, 500);
    Animator->jumpTo(1, 1500);
    // The raw weights 3 and 1 sum to 4, so after a frame they read 0.75 and 0.25. Layer 0 stands
    // in clip A and layer 1 in clip B, which puts bone1 at x = 0.75 * 0 + 0.25 * 4 = 1.
    Animator->setWeight(0, 3.0f);
    Animator->setWeight(1, 1.0f);
    frame();
    EXPECT_FLOAT_EQ(Animator->getBlender()->getWeight(0), 0.75f);
    EXPECT_FLOAT_EQ(Animator->getBlender()->getWeight(1), 0.25f);
    EXPECT_NEAR(Bone1->getPosition().X, 1.0f, 1e-5f);
    // A quarter of the way from 0 to 90 degrees is 22.5. Mixing the quaternions linearly and
    // normalising would give about 21.6, so the tolerance demands a spherical blend.
    EXPECT_NEAR(turnAboutZ(Bone1->getRotation()), 22.5f, 1e-3f);
    EXPECT_NEAR(Bone0->getPosition().Y, 0.75f * 2.5f + 0.25f * 7.5f, 1e-4f);
    frame();
    EXPECT_FLOAT_EQ(Animator->getBlender()->getWeight(0), 0.75f) << "stays normalised";
}

TEST_F(CharacterAnimation, ZeroWeightsKeepLayerZerosLastValues)
{
    // This first frame leaves x 4 from clip B as the last value sampled by layer 0. Both layers
    // then move to clip A, where x is 0, so a 4 in the next frame can only be the kept value.
    Animator->jumpTo(0, 1500);
    frame();
    EXPECT_NEAR(Bone1->getPosition().X, 4.0f, 1e-5f);
    Animator->jumpTo(0, 500);
    Animator->jumpTo(1, 500);
    Animator->setWeight(0, 0.0f);
    Animator->setWeight(1, 0.0f);
    // A position no track contains shows that the zero-weight frame still writes to the bone.
    Bone1->setPosition({9, 9, 9});
    frame();
    EXPECT_FLOAT_EQ(Animator->getBlender()->getWeight(0), 1.0f);
    EXPECT_NEAR(Bone1->getPosition().X, 4.0f, 1e-5f) << "nothing was sampled this frame";
    frame();
    EXPECT_NEAR(Bone1->getPosition().X, 0.0f, 1e-5f) << "layer 0 samples again at weight 1";
}

TEST_F(CharacterAnimation, CloneIsRefusedWithALogLine)
{
    EXPECT_EQ(Animator->createClone(), nullptr);
    EXPECT_TRUE(Log.contains("CCharacterAnimator::createClone Not Implemented!", ELL_WARNING));
}

// Clips 0 ("A") and 1 ("B") as the players' library.
void setLibrary()
{
    auto* library = new MyCLibraryAnimationClips();
    library->addClip({"A", 0, 1000, 400});
    library->addClip({"B", 1000, 2000, 1300});
    Environment::setPlayerAnimClipLibrary(library);
    // Drops the creator's reference once Environment has the library; the tests go on using it
    // through Environment until TearDown clears it.
    library->drop();
}

TEST_F(CharacterAnimation, SetupBlenderWithOneEntrySilencesLayerOne)
{
    setLibrary();
    auto* own = new TrivialTimelineCtrl();
    Animator->setTimelineCtrl(own);
    own->drop();
    // Layer 1 starts audible so that the zero checked below has to come from setupBlender().
    Animator->setWeight(1, 1.0f);

    BlendedAnim anim;
    anim.addAnimator(BlendedAnim::PRIMARY, 1, 1.0f, 0.0f, false);
    anim.mainClip = 1;
    // Now minus the start instant is 2300 - 2000 = 300, and clip B begins at 1000, so the layer is
    // set to 1300. The controller given to the animator itself must follow to the same time.
    anim.setupBlender(Animator, 2300.0f, 2000.0f, nullptr, nullptr);
    EXPECT_EQ(Animator->getLayer(0)->getTimelineCtrl()->getCurrentTime(), 1300);
    EXPECT_FLOAT_EQ(Animator->getBlender()->getWeight(1), 0.0f);
    EXPECT_EQ(own->getCurrentTime(), 1300);
    frame();
    EXPECT_NEAR(Bone1->getPosition().X, 4.0f, 1e-5f);

    // Past the clip's end the time holds its end.
    anim.setupBlender(Animator, 9000.0f, 2000.0f, nullptr, nullptr);
    EXPECT_EQ(Animator->getLayer(0)->getTimelineCtrl()->getCurrentTime(), 2000);
}

TEST_F(CharacterAnimation, SetupBlenderMixesGroupsAndPlaysVirtualClips)
{
    setLibrary();
    const int clip = VirtualTimeline::createVirtualClip();
    VirtualTimeline::addClip(clip, 0.0f, 1000.0f, -1.0f, false);
    VirtualTimeline::addClip(clip, 1000.0f, 2000.0f, 300.0f, true);

    BlendedAnim anim;
    // This entry uses its own time of 250 in place of now: 250 - 100 = 150 into clip A. With now
    // it would be 1100, beyond the clip's end.
    anim.addAnimator(BlendedAnim::SECONDARY, 0, 1.0f, 250.0f, true);
    anim.addAnimator(BlendedAnim::PRIMARY, clip, 1.0f, 0.0f, false);
    anim.secondaryWeight = 0.25f;
    anim.primaryWeight = 0.75f;
    anim.mainClip = clip;
    // Starts at a value that is no span index, so the 1 expected below proves that the call wrote
    // it.
    int segment = -1;
    bool adjust = false;
    // The virtual clip takes now as its own time: 1200 lies 200 into its
    // second span.
    anim.setupBlender(Animator, 1200.0f, 100.0f, &segment, &adjust);
    EXPECT_EQ(Animator->getLayer(0)->getTimelineCtrl()->getCurrentTime(), 150);
    EXPECT_EQ(Animator->getLayer(1)->getTimelineCtrl()->getCurrentTime(), 1200);
    EXPECT_EQ(segment, 1);
    EXPECT_FALSE(adjust) << "the first span's flag";
    // The secondary entry lands on layer 0 and the primary one on layer 1. Each group holds a
    // single entry of weight 1, so the layer weights equal the group weights.
    EXPECT_FLOAT_EQ(Animator->getBlender()->getWeight(0), 0.25f);
    EXPECT_FLOAT_EQ(Animator->getBlender()->getWeight(1), 0.75f);
}

} // namespace

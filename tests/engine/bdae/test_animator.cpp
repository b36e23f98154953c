/*
 * Tests the node animator in two settings: put together by hand from the tracks of a loaded file,
 * and created as part of a whole built scene. The first setting covers the time span, event
 * reporting and sampling without a controller. The second checks which object each track is bound
 * to, then advances the scene with OnAnimate and reads the animated values from nodes, lights,
 * materials, morph weights and images. Bindings are numbered in the order of the file's
 * animations, so the order in which a test lists them matters.
 */
#include "../../../engine/src/bdae/CColladaImage.h"
#include "../../../engine/src/bdae/CColladaMorphingMesh.h"
#include "../../../engine/src/bdae/CLightSceneNode.h"
#include "../../../engine/src/bdae/CRootSceneNode.h"
#include "AnimationTest.h"
#include "CAnimationTrack.h"
#include "CMaterial.h"
#include "CSceneNodeAnimator.h"
#include "CTimelineController.h"
#include "IMeshBuffer.h"
#include "SLight.h"

#include <string>
#include <vector>

using namespace irr;
using namespace irr::collada;
using bdaetest::animationOf;
using writers::BdaeInstanceKind;

namespace
{

// Collects events for comparison. The callback is a plain function with a user pointer, so record
// is static and gets its object back from self.
struct Reported
{
    std::vector<std::pair<std::string, s32>> Events;
    static void record(const STriggeredEvent& event, void* self)
    {
        static_cast<Reported*>(self)->Events.push_back({event.Name, event.Delay});
    }
};

class Animator : public bdaetest::AnimationTest
{
protected:
    void TearDown() override
    {
        // Each track was constructed with a reference that belongs to the fixture; adding it to
        // the animator does not give that reference away.
        for (CAnimationTrack* track : Tracks)
            track->drop();
        if (Made)
            Made->drop();
        if (Root)
            Root->drop();
        // The file handle goes after the tracks, animator and scene made from it, and before the
        // base class tears down.
        Database = CColladaDatabase();
        AnimationTest::TearDown();
    }

    // An animator over every animation of the loaded file.
    CSceneNodeAnimator* animatorOf(const writers::BdaeScene& scene)
    {
        load(scene);
        Made = new CSceneNodeAnimator(Database.getAnimationClipLibrary(), false);
        // Tracks are added in file order, so binding i belongs to animation i of the scene
        // description.
        for (u32 i = 0; i < Database.getRoot().count<SAnimation>(); ++i)
        {
            Tracks.push_back(Database.constructAnimation(animation(i)));
            Made->addAnimationTrack(Tracks.back());
        }
        return Made;
    }

    CRootSceneNode* build(const writers::BdaeScene& scene)
    {
        const std::string path = write(scene, "built.bdae");
        Root = CColladaDatabase::constructScene(path.c_str(), true);
        // An ASSERT cannot be used in a function that returns a value, so a failed build is
        // recorded here and the caller must still check for null.
        EXPECT_NE(Root, nullptr);
        return Root;
    }

    CSceneNodeAnimator* animatorOf(CRootSceneNode* root)
    {
        // Other kinds of animator may hang on the root; the first one of the wanted type is
        // returned, or null if there is none.
        for (scene::ISceneNodeAnimator* animator : root->getAnimators())
            if (auto* found = dynamic_cast<CSceneNodeAnimator*>(animator))
                return found;
        return nullptr;
    }

    std::vector<CAnimationTrack*> Tracks;
    CSceneNodeAnimator* Made = nullptr;
    CRootSceneNode* Root = nullptr;
};

TEST_F(Animator, SpanFromTheTracksKeys)
{
    writers::BdaeScene scene;
    scene.animation.animations = {animationOf("a", 2, {0, 2000}, {0, 1}),
                                  animationOf("b", 2, {500, 1500}, {0, 1})};
    const CSceneNodeAnimator* animator = animatorOf(scene);
    // The span starts at the earliest first key, min(0, 500) = 0, and ends at the earliest last
    // key, min(2000, 1500) = 1500. The length is not the difference of the two: it is 2000, as
    // long as the longer track.
    EXPECT_EQ(animator->getStart(), 0);
    EXPECT_EQ(animator->getEnd(), 1500);
    EXPECT_EQ(const_cast<CSceneNodeAnimator*>(animator)->getLength(), 2000);
    // Each type 2 track counts a whole vector of three floats, 12 bytes, although its keys hold
    // one float.
    EXPECT_EQ(animator->getTargetsSize(), 24);
    EXPECT_EQ(animator->getWeight(), 1.0f);
}

TEST_F(Animator, EventsAcrossAWrapAndAfterIt)
{
    writers::BdaeScene scene;
    scene.animation.animations = {animationOf("a", 2, {0, 1000}, {0, 1})};
    scene.animation.clips = {{"Loop", 0, 1000}};
    scene.animation.events = {{100, "racket"}, {900, "step"}};
    CSceneNodeAnimator* animator = animatorOf(scene);
    u32 table;
    // The pointer to the event table sits at offset 0x18 of the root record.
    ASSERT_TRUE(Database.getRoot().pointer(0x18, table));
    CEventsManager* events = new CEventsManager(Database.getRoot().getFile(), table);
    animator->setEventsManager(events);
    // The test gives up its own reference here; from now on the manager is used through the
    // animator.
    events->drop();
    Reported reported;
    animator->setEventsCallback(Reported::record, &reported);
    ITimelineController* controller = animator->getTimelineCtrl();
    controller->setLoop(true);
    // Starting at 850 places the event at 900 just ahead and the one at 100 behind the wrap. The
    // update at time 0 sets the starting point and must report nothing.
    controller->jumpTo(850);
    animator->updateTime(0);
    EXPECT_TRUE(reported.Events.empty());
    // 850 + 200 = 1050 wraps to 50. The event at 900 was passed 150 ago, which is its delay, and
    // the one at 100 is not reached yet.
    animator->updateTime(200);
    ASSERT_EQ(reported.Events.size(), 1u);
    EXPECT_EQ(reported.Events[0], std::make_pair(std::string("step"), 150));
    // The position moves from 50 to 150, so the event at 100 is reported with a delay of 50.
    animator->updateTime(300);
    ASSERT_EQ(reported.Events.size(), 2u);
    EXPECT_EQ(reported.Events[1], std::make_pair(std::string("racket"), 50));
    // Standing on an event reports it no more.
    animator->updateTime(300);
    EXPECT_EQ(reported.Events.size(), 2u);
}

TEST_F(Animator, UnhandledEventsAreLoggedAsInformation)
{
    // Called directly, without an animator, since only the logging matters: the text says warning
    // but the level is information.
    FxEchoNotHandledEvents({5, "bounce"}, nullptr);
    EXPECT_TRUE(Log.contains(
        "Warning - Event not handled : See collada::CSceneNodeAnimator::setEventsCallback",
        ELL_INFORMATION));
    EXPECT_TRUE(Log.contains("bounce", ELL_INFORMATION));
}

TEST_F(Animator, BuiltSceneAnimatesItsNodeAndLight)
{
    writers::BdaeScene scene = bdaetest::sceneOf(
        {bdaetest::nodeOf("mover"),
         bdaetest::nodeOf("lamp", {bdaetest::instanceOf(BdaeInstanceKind::Light, "#l")})});
    scene.lights.push_back({"l", 1, {255, 255, 255, 255}, 1.0f, {1, 0, 0}});
    scene.animation.animations = {animationOf("mover", 1, {0, 1000}, {0, 0, 0, 10, 0, 0}),
                                  animationOf("nowhere", 1, {0, 1000}, {0, 0, 0, 1, 1, 1}),
                                  animationOf("l", 19, {0, 1000}, {})};
    // Colour keys are bytes, three for each of the two keys: (255, 0, 51) at 0 and black at 1000.
    scene.animation.animations[2].bytes = {255, 0, 51, 0, 0, 0};
    CRootSceneNode* root = build(scene);
    ASSERT_NE(root, nullptr);
    CSceneNodeAnimator* animator = animatorOf(root);
    ASSERT_NE(animator, nullptr);
    scene::ISceneNode* mover = root->getSceneNodeFromUID("mover");
    ASSERT_NE(mover, nullptr);
    // Equal addresses mean the track writes straight into the node's own position, with no copying
    // step in between.
    EXPECT_EQ(animator->getBinding(0).Target, &mover->getPosition());
    EXPECT_TRUE(mover->isAnimated(scene::ESNAF_POSITION));
    // No node is called "nowhere", so the track stays without a target while the others still run.
    EXPECT_EQ(animator->getBinding(1).Target, nullptr);
    ASSERT_FALSE(root->Lights.empty());
    CLightSceneNode* light = *root->Lights.begin();
    EXPECT_EQ(animator->getBinding(2).Target, &light->getLightData().DiffuseColor);

    root->OnAnimate(0);
    root->OnAnimate(250);
    // A quarter of the way from 0 to 10 is 2.5. The light's colour is not interpolated: blue stays
    // at 51 / 255 = 0.2, where blending towards black would give 0.15.
    EXPECT_FLOAT_EQ(mover->getPosition().X, 2.5f);
    EXPECT_FLOAT_EQ(light->getLightData().DiffuseColor.b, 0.2f);

    // Bound again to the same root: nothing changes.
    animator->setTarget(0, nullptr);
    animator->onBind(root);
    EXPECT_EQ(animator->getBinding(0).Target, nullptr);
    // Unbinding the root's own id leaves the node's target alone.
    animator->forceBind();
    animator->onUnbind(root);
    EXPECT_EQ(animator->getBinding(0).Target, &mover->getPosition());
}

// Three vertices at `x`, one buffer drawn with material "#m".
writers::BdaeGeometry triangleAt(const std::string& id, float x)
{
    writers::BdaeGeometry geometry;
    geometry.id = id;
    // All three vertices share one x, so a blend of two such triangles can be read from the x of
    // any vertex.
    geometry.sources.push_back(writers::floatSource({x, 0, 0, x, 1, 0, x, 0, 1}));
    writers::BdaeMeshBuffer& buffer = geometry.buffers.emplace_back();
    buffer.indices = {0, 1, 2};
    return geometry;
}

writers::BdaeInstance drawnWithM(BdaeInstanceKind kind, const std::string& url)
{
    writers::BdaeInstance instance = bdaetest::instanceOf(kind, url);
    instance.bindings.push_back({"", "#m", 0});
    return instance;
}

TEST_F(Animator, BuiltSceneBindsMaterialsMorphWeightsAndImageSequences)
{
    writeTexture("first.png");
    writeTexture("second.png");
    writers::BdaeScene scene = bdaetest::sceneOf(
        {bdaetest::nodeOf("quad", {drawnWithM(BdaeInstanceKind::Geometry, "#base")}),
         bdaetest::nodeOf("face", {drawnWithM(BdaeInstanceKind::Controller, "#morph")})});
    // Two textures fill three frames; the last key at 1000 returns to the first texture.
    scene.images.push_back(
        {"flip", "", {{0, "first.png"}, {500, "second.png"}, {1000, "first.png"}}});
    writers::BdaeEffect& effect = scene.effects.emplace_back();
    effect.id = "fx";
    effect.diffuse = {true, {}, {0}};
    scene.materials.emplace_back().id = "m";
    scene.geometries = {triangleAt("base", 0), triangleAt("t0", 10), triangleAt("t1", 20)};
    writers::BdaeController& morph = scene.controllers.emplace_back();
    morph.kind = 1;
    morph.id = "morph";
    // Geometries 1 and 2, that is t0 and t1, are the morph targets, and both start with weight 0.
    morph.morph = {"#base", 1, {1, 2}, {0, 0}};
    writers::BdaeAnimation diffuse = animationOf("fx", 24, {0, 1000}, {});
    // Two keys of four bytes, red, green, blue and alpha. The alpha of 64 never shows, because the
    // transparency track runs later and replaces it.
    diffuse.bytes = {255, 128, 0, 64, 0, 0, 0, 0};
    // The animator ends at the earliest last key: every track runs to 1000.
    writers::BdaeAnimation ambient = animationOf("fx", 46, {0, 1000}, {});
    ambient.bytes = {1, 2, 3, 4, 0, 0, 0, 0};
    writers::BdaeAnimation weight = animationOf("morph", 17, {0, 1000}, {0, 1});
    weight.targetIndex = 1;
    writers::BdaeAnimation noSuchWeight = weight;
    // The morph has targets 0 and 1 only, so index 2 must end up unbound.
    noSuchWeight.targetIndex = 2;
    // The order is significant twice: the expected bindings below follow it, and the transparency
    // (type 25) must come after the diffuse colour whose alpha it sets.
    scene.animation.animations = {
        diffuse,
        animationOf("fx", 15, {0, 1000}, {0, 1}),
        animationOf("fx", 25, {0, 1000}, {1, 0}),
        ambient,
        weight,
        noSuchWeight,
        animationOf("other fx", 16, {0, 1000}, {0, 1}),
    };
    CRootSceneNode* root = build(scene);
    ASSERT_NE(root, nullptr);
    CSceneNodeAnimator* animator = animatorOf(root);
    ASSERT_NE(animator, nullptr);
    // Seven animations from the list plus one track made for the image sequence.
    ASSERT_EQ(animator->getTargetCount(), 8) << "the image sequence's track comes last";
    ASSERT_EQ(root->Materials.getSize(), 1u);
    CMaterial* material = *root->Materials.begin();
    video::SMaterial& engine = material->getMaterial();
    ASSERT_EQ(root->MorphingMeshes.getSize(), 1u);
    auto* mesh = static_cast<CColladaMorphingMesh*>(*root->MorphingMeshes.begin());
    CImage* image = root->findImage("flip");
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(material->getImage(), image) << "the material shows the sequence's image";

    struct Expected
    {
        const char* what;
        const void* target;
    };
    // Listed in the order of the animations above, so that entry i describes binding i.
    const Expected bindings[] = {
        {"diffuse colour", &engine.Diffuse},
        {"texture matrix of layer 0", &engine.Layers[0].getTextureMatrix()},
        {"engine material", &engine},
        {"ambient colour", &engine.Ambient},
        {"weight of morph target 1", mesh->getTargetWeight(1)},
        {"a target the morph does not have", nullptr},
        {"an effect no material uses", nullptr},
        {"current texture of the image", image->getTextureSlot()},
    };
    for (s32 i = 0; i < 8; ++i)
        EXPECT_EQ(animator->getBinding(i).Target, bindings[i].target) << bindings[i].what;

    const CResFile* file = listsOf(root)->getDatabase().getResFile();
    ASSERT_NE(file, nullptr);
    // The second argument picks the frame of the sequence in image 0.
    video::ITexture* firstTexture = file->getTexture(0, 0);
    video::ITexture* secondTexture = file->getTexture(0, 1);
    ASSERT_NE(firstTexture, nullptr);
    ASSERT_NE(secondTexture, nullptr);
    EXPECT_EQ(image->getTexture(), firstTexture) << "a sequence starts on its first frame";

    // Expected at 250: transparency falls from 1 to 0.75, and 0.75 * 255 = 191.25 is cut to 191
    // for the alpha. The texture offset and the weight of target 1 rise to 0.25, while both
    // colours hold their first key.
    root->OnAnimate(0);
    root->OnAnimate(250);
    // The colour's key holds; the transparency that follows sets its alpha.
    EXPECT_EQ(engine.Diffuse.color, (u32(191) << 24) | 0xff8000u)
        << std::hex << engine.Diffuse.color;
    EXPECT_EQ(engine.Ambient.color, 0x04010203u) << std::hex << engine.Ambient.color;
    EXPECT_FLOAT_EQ(engine.Layers[0].getTextureMatrix().pointer()[8], 0.25f);
    EXPECT_FALSE(engine.Layers[0].getTextureMatrix().isIdentity());
    EXPECT_FLOAT_EQ(*mesh->getTargetWeight(1), 0.25f);
    EXPECT_FLOAT_EQ(*mesh->getTargetWeight(0), 0.0f);
    // The track changes only the weight; the vertices follow when morph is called. Base x is 0 and
    // t1 lies at 20, hence 5.
    mesh->morph();
    EXPECT_FLOAT_EQ(mesh->getMeshBuffer(0)->getPosition(0).X, 0.25f * 20) << "the blend follows";
    EXPECT_EQ(image->getTexture(), firstTexture);

    // 600 is past the key at 500, so the second frame is current.
    root->OnAnimate(600);
    EXPECT_EQ(image->getTexture(), secondTexture) << "the sequence switched frames";
    // The image switched by itself, but the engine material is compared only after it has taken
    // over the image's current texture.
    material->updateTexture();
    EXPECT_EQ(engine.getTexture(0), secondTexture);
}

TEST_F(Animator, WithoutControllerOrLengthSamplesTimeZero)
{
    writers::BdaeScene scene;
    // A single key at 0 gives the track no length, and the controller is removed too. The time of
    // 12345 must then be ignored and the only key, 4, written.
    scene.animation.animations = {animationOf("a", 2, {0}, {4})};
    CSceneNodeAnimator* animator = animatorOf(scene);
    animator->setTimelineCtrl(nullptr);
    // The key is one float, but a type 2 target spans three, so the buffer has room for a whole
    // vector.
    f32 v[3] = {};
    animator->setTarget(0, v);
    animator->animateNode(nullptr, 12345);
    EXPECT_EQ(v[0], 4.0f);
}

} // namespace

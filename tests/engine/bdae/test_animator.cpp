#include "../../../engine/src/bdae/CLightSceneNode.h"
#include "../../../engine/src/bdae/CRootSceneNode.h"
#include "CAnimationTrack.h"
#include "CSceneNodeAnimator.h"
#include "CTimelineController.h"
#include "SLight.h"
#include "support_animation.h"

#include <string>
#include <vector>

using namespace irr;
using namespace irr::collada;
using bdaetest::animationOf;
using writers::BdaeInstanceKind;

namespace
{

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
        for (CAnimationTrack* track : Tracks)
            track->drop();
        if (Made)
            Made->drop();
        if (Root)
            Root->drop();
        Database = CColladaDatabase();
        AnimationTest::TearDown();
    }

    // An animator over every animation of the loaded file.
    CSceneNodeAnimator* animatorOf(const writers::BdaeScene& scene)
    {
        load(scene);
        Made = new CSceneNodeAnimator(Database.getAnimationClipLibrary(), false);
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
        EXPECT_NE(Root, nullptr);
        return Root;
    }

    CSceneNodeAnimator* animatorOf(CRootSceneNode* root)
    {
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
    EXPECT_EQ(animator->getStart(), 0);
    EXPECT_EQ(animator->getEnd(), 1500);
    EXPECT_EQ(const_cast<CSceneNodeAnimator*>(animator)->getLength(), 2000);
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
    ASSERT_TRUE(Database.getRoot().pointer(0x18, table));
    CEventsManager* events = new CEventsManager(Database.getRoot().getFile(), table);
    animator->setEventsManager(events);
    events->drop();
    Reported reported;
    animator->setEventsCallback(Reported::record, &reported);
    ITimelineController* controller = animator->getTimelineCtrl();
    controller->setLoop(true);
    controller->jumpTo(850);
    animator->updateTime(0);
    EXPECT_TRUE(reported.Events.empty());
    animator->updateTime(200);
    ASSERT_EQ(reported.Events.size(), 1u);
    EXPECT_EQ(reported.Events[0], std::make_pair(std::string("step"), 150));
    animator->updateTime(300);
    ASSERT_EQ(reported.Events.size(), 2u);
    EXPECT_EQ(reported.Events[1], std::make_pair(std::string("racket"), 50));
    // Standing on an event reports it no more.
    animator->updateTime(300);
    EXPECT_EQ(reported.Events.size(), 2u);
}

TEST_F(Animator, UnhandledEventsAreLoggedAsInformation)
{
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
    scene.animation.animations[2].bytes = {255, 0, 51, 0, 0, 0};
    CRootSceneNode* root = build(scene);
    ASSERT_NE(root, nullptr);
    CSceneNodeAnimator* animator = animatorOf(root);
    ASSERT_NE(animator, nullptr);
    scene::ISceneNode* mover = root->getSceneNodeFromUID("mover");
    ASSERT_NE(mover, nullptr);
    EXPECT_EQ(animator->getBinding(0).Target, &mover->getPosition());
    EXPECT_TRUE(mover->isAnimated(scene::ESNAF_POSITION));
    EXPECT_EQ(animator->getBinding(1).Target, nullptr);
    ASSERT_FALSE(root->Lights.empty());
    CLightSceneNode* light = *root->Lights.begin();
    EXPECT_EQ(animator->getBinding(2).Target, &light->getLightData().DiffuseColor);

    root->OnAnimate(0);
    root->OnAnimate(250);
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

TEST_F(Animator, WithoutControllerOrLengthSamplesTimeZero)
{
    writers::BdaeScene scene;
    scene.animation.animations = {animationOf("a", 2, {0}, {4})};
    CSceneNodeAnimator* animator = animatorOf(scene);
    animator->setTimelineCtrl(nullptr);
    f32 v[3] = {};
    animator->setTarget(0, v);
    animator->animateNode(nullptr, 12345);
    EXPECT_EQ(v[0], 4.0f);
}

} // namespace

/*
 * Checks the plain and the target-tracking camera nodes through the matrices, frustum planes and
 * driver calls they produce. Two tests construct a camera directly, without a manager, and drop it
 * themselves; the others get cameras from a scene manager that draws into a recording driver.
 * Changes to the aspect ratio or MAG show in the projection at once, while a new target reaches
 * the view matrix no sooner than registration, so tests that read a view register the camera or
 * draw a frame first.
 */
#include "../../../engine/src/scene/CCameraSceneNode.h"
#include "../../../engine/src/scene/CCameraTargetTrackerSceneNode.h"
#include "../../../engine/src/scene/CSceneManager.h"
#include "SceneRecorders.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace irr;
using namespace irr::scene;

namespace
{

class CameraTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Driver = new scenetest::RecordingDriver();
        Manager = new CSceneManager(Driver, nullptr, nullptr, nullptr, nullptr);
    }
    void TearDown() override
    {
        // The manager was built on the driver, so it is released first, while the driver still
        // exists.
        Manager->drop();
        Driver->drop();
    }

    scenetest::RecordingDriver* Driver = nullptr;
    CSceneManager* Manager = nullptr;
};

// Turns the local +Z axis by the node's own rotation. That rotation is relative to the parent, so
// the result is a world direction just for nodes whose parents are not rotated, as is the case for
// the tracker below.
core::vector3df forwardOf(const ISceneNode* node)
{
    core::vector3df forward(0, 0, 1);
    node->getRotation().getMatrix().rotateVect(forward);
    return forward;
}

} // namespace

TEST(Camera, DetachedCameraUsesFourThirdsAndItsDefaults)
{
    CCameraSceneNode* camera =
        new CCameraSceneNode(-1, core::vector3df(0, 0, 0), core::vector3df(0, 0, 1));
    EXPECT_EQ(camera->getType(), 0x5F6D6163u);
    EXPECT_FLOAT_EQ(camera->getAspectRatio(), 4.0f / 3.0f);
    EXPECT_FLOAT_EQ(camera->getFOV(), 1.2566371f);
    const core::matrix4& projection = camera->getProjectionMatrix();
    // With near plane 1 and far plane 3000 the depth terms are far / (far - near) = 3000 / 2999
    // and -near * far / (far - near).
    EXPECT_FLOAT_EQ(projection[10], 3000.0f / 2999.0f);
    EXPECT_FLOAT_EQ(projection[14], -3000.0f / 2999.0f);
    EXPECT_EQ(projection[11], 1.0f);
    EXPECT_FALSE(projection.getDefinitelyIdentityMatrix());
    camera->drop();
}

TEST(Camera, OrthographicVolumeAndReplacedProjection)
{
    CCameraSceneNode* camera =
        new CCameraSceneNode(-1, core::vector3df(0, 0, 0), core::vector3df(0, 0, 1));
    core::matrix4 custom;
    // 7 is a marker: as long as it can be read back, the projection is the one handed in and has
    // not been rebuilt.
    custom[0] = 7.0f;
    camera->setProjectionMatrix(custom, true);
    EXPECT_TRUE(camera->isOrthogonal());
    EXPECT_EQ(camera->getProjectionMatrix()[0], 7.0f);
    // Either setter replaces the custom matrix with a computed one. MAG acts as half the height of
    // the volume, so element 5 is 1 / 2 and element 0 is 1 / (1.5 * 2) = 1 / 3.
    camera->setAspectRatio(1.5f);
    camera->setMAG(2.0f);
    EXPECT_FLOAT_EQ(camera->getProjectionMatrix()[0], 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(camera->getProjectionMatrix()[5], 0.5f);
    camera->setProjectionMatrix(custom, false);
    // In perspective mode MAG and the field of view are one value: setting 1 makes getFOV return
    // 1, and element 5 becomes the cotangent of half that angle.
    camera->setMAG(1.0f);
    EXPECT_FLOAT_EQ(camera->getFOV(), 1.0f);
    EXPECT_FLOAT_EQ(camera->getProjectionMatrix()[5], static_cast<f32>(1.0 / std::tan(0.5)));
    camera->drop();
}

TEST_F(CameraTest, AddedCameraTakesTheRenderTargetsAspect)
{
    ICameraSceneNode* camera = Manager->addCameraSceneNode();
    EXPECT_FLOAT_EQ(camera->getAspectRatio(), 320.0f / 480.0f);
    io::CAttributes attributes;
    camera->serializeAttributes(&attributes);
    // The stored aspect of 3 must not win on loading; the ratio of the render target stays in
    // force.
    attributes.setAttribute("Aspect", 3.0f);
    camera->deserializeAttributes(&attributes);
    EXPECT_FLOAT_EQ(camera->getAspectRatio(), 320.0f / 480.0f);
}

TEST_F(CameraTest, ViewChangesOnlyAtRegistrationAndSurvivesLookingAlongUp)
{
    ICameraSceneNode* camera =
        Manager->addCameraSceneNode(nullptr, core::vector3df(0, 0, 0), core::vector3df(0, 0, 10));
    camera->OnRegisterSceneNode();
    // A copy, not a reference: the comparison after setTarget would otherwise hold the matrix
    // against itself.
    const core::matrix4 before = camera->getViewMatrix();
    camera->setTarget(core::vector3df(0, 10, 0));
    EXPECT_TRUE(camera->getViewMatrix().equals(before, 0.0f));
    camera->OnRegisterSceneNode();
    const core::matrix4& view = camera->getViewMatrix();
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(std::isfinite(view[i])) << i;
    core::vector3df target(0, 10, 0);
    // A valid view puts the point looked at on its own +Z axis at its true distance, here (0, 0,
    // 10), although the look direction runs along the up vector.
    view.transformVect(target);
    EXPECT_NEAR(target.X, 0.0f, 1e-5f);
    EXPECT_NEAR(target.Y, 0.0f, 1e-5f);
    EXPECT_NEAR(target.Z, 10.0f, 1e-5f);
}

TEST_F(CameraTest, FrustumPlanesAreUnitAndPointOutward)
{
    ICameraSceneNode* camera =
        Manager->addCameraSceneNode(nullptr, core::vector3df(0, 0, 0), core::vector3df(0, 0, 10));
    camera->OnRegisterSceneNode();
    const SViewFrustum* frustum = camera->getViewFrustum();
    const core::vector3df inside(0, 0, 100);
    // The view's x axis is z x up, so the "left" plane bounds the world's +x side here.
    const core::vector3df outside[] = {{0, 0, 5000},    {0, 0, 0.5f},    {1000, 0, 100},
                                       {-1000, 0, 100}, {0, -1000, 100}, {0, 1000, 100}};
    for (int i = 0; i < SViewFrustum::VF_PLANE_COUNT; ++i)
    {
        const core::plane3df& plane = frustum->planes[i];
        EXPECT_NEAR(plane.Normal.getLength(), 1.0f, 1e-5f) << i;
        EXPECT_LT(plane.getDistanceTo(inside), 0.0f) << i;
        EXPECT_GT(plane.getDistanceTo(outside[i]), 0.0f) << i;
    }
    const core::aabbox3df& box = frustum->getBoundingBox();
    EXPECT_NEAR(box.MaxEdge.Z, 3000.0f, 0.5f);
    // The box reaches back to the camera position at 0 and does not begin at the near plane.
    EXPECT_EQ(box.MinEdge.Z, 0.0f);
    // Half the width at the far plane is about 3000 * tan(0.628) * 320 / 480, roughly 1450.
    EXPECT_GT(box.MaxEdge.X, 1000.0f);
}

TEST_F(CameraTest, RenderHandsProjectionThenViewToTheDriver)
{
    ICameraSceneNode* camera = Manager->addCameraSceneNode();
    Manager->drawAll();
    EXPECT_EQ(Driver->Calls[0], "projection");
    EXPECT_EQ(Driver->Calls[1], "view");
    EXPECT_TRUE(Driver->Transforms[video::ETS_VIEW].equals(camera->getViewMatrix(), 0.0f));
}

TEST_F(CameraTest, TrackerFollowsOneFrameLateAndFacesItsTarget)
{
    ISceneNode* target = Manager->addEmptySceneNode();
    // An extra reference keeps the target alive past removeAll, so that its count can still be
    // read.
    target->grab();
    target->setPosition(core::vector3df(100, 0, 0));
    ICameraSceneNode* tracker =
        Manager->addCameraSceneNodeTargetTraker(nullptr, core::vector3df(0, 0, 0), target);
    EXPECT_EQ(tracker->getType(), 0x546D6163u);
    EXPECT_EQ(tracker->getTargetNode(), target);
    // One reference each for the scene, this test and the tracker.
    EXPECT_EQ(target->getReferenceCount(), 3);
    Manager->update(16, false);
    Manager->drawAll();
    // The view of this frame was built before the target was read.
    core::vector3df straightAhead(0, 0, 100);
    tracker->getViewMatrix().transformVect(straightAhead);
    EXPECT_NEAR(straightAhead.Z, 100.0f, 1e-3f);
    EXPECT_EQ(tracker->getTarget(), core::vector3df(100, 0, 0));
    const core::vector3df forward = forwardOf(tracker);
    EXPECT_NEAR(forward.X, 1.0f, 1e-5f);
    EXPECT_NEAR(forward.Z, 0.0f, 1e-5f);

    // The target now lies exactly opposite to +Z, a half turn for which the cross product of the
    // two directions gives no axis.
    target->setPosition(core::vector3df(0, 0, -50));
    Manager->update(16, false);
    Manager->drawAll();
    EXPECT_NEAR(forwardOf(tracker).Z, -1.0f, 1e-5f);

    Manager->removeAll();
    // Just the test's own reference is left, so the tracker has given up its hold on the target.
    EXPECT_EQ(target->getReferenceCount(), 1);
    target->drop();
}

TEST_F(CameraTest, TrackerWithoutTargetKeepsItsLookAt)
{
    ICameraSceneNode* tracker = Manager->addCameraSceneNodeTargetTraker();
    Manager->drawAll();
    EXPECT_EQ(tracker->getTarget(), core::vector3df(0, 0, 100));
    EXPECT_TRUE(tracker->getRotation().isIdentity());
}

/*
 * Keeps a camera's projection, view and frustum together in ViewArea. Changes to the lens values
 * rebuild the projection at once, while a new target or up vector is only stored until
 * OnRegisterSceneNode builds the view matrix and then the frustum. Render merely passes on the two
 * matrices, so registration has to come before it in a frame.
 */
#include "CCameraSceneNode.h"

#include "IAttributes.h"
#include "ISceneManager.h"
#include "ISceneNodeAnimator.h"
#include "IVideoDriver.h"

#include <cmath>

namespace irr::scene
{

CCameraSceneNode::CCameraSceneNode(s32 id, const core::vector3df& position,
                                   const core::vector3df& lookAt)
    : ICameraSceneNode(id, position, core::quaternion(), core::vector3df(1, 1, 1)), Target(lookAt)
{
    // Uses the default aspect ratio; onChangedSceneManager replaces it once a manager is attached.
    CCameraSceneNode::recalculateProjectionMatrix();
}

static video::IVideoDriver* driverOf(const ISceneManager* manager)
{
    return manager ? manager->getVideoDriver() : nullptr;
}

void CCameraSceneNode::recalculateProjectionMatrix()
{
    core::matrix4& projection = ViewArea.Matrices[SViewFrustum::EFM_PROJECTION];
    // In the orthographic case Fovy is half the height of the volume, not an angle: 10 with an
    // aspect ratio of 1.5 gives a volume 30 wide and 20 high.
    if (IsOrthogonal)
        projection.buildProjectionMatrixOrthoLH(2.0f * Fovy * Aspect, 2.0f * Fovy, ZNear, ZFar);
    else
        projection.buildProjectionMatrixPerspectiveFovLH(Fovy, Aspect, ZNear, ZFar);
    // Works in place on the matrix just rebuilt, so the orientation is not applied on top of an
    // earlier one.
    if (video::IVideoDriver* driver = driverOf(SceneManager))
        driver->Orientation3DProjectionTransform(projection.pointer(), driver->getOrientation3D());
    ViewArea.setTransformState(video::ETS_PROJECTION);
}

void CCameraSceneNode::takeAspectRatioFromRenderTarget()
{
    // Stays in force without a driver or with a target of no height; otherwise 800 by 480 gives
    // about 1.67.
    Aspect = 4.0f / 3.0f;
    video::IVideoDriver* driver = driverOf(SceneManager);
    if (!driver)
        return;
    const core::dimension2d<s32>& size = driver->getCurrentRenderTargetSize();
    // A target without height would give an infinite aspect ratio.
    if (size.Height != 0)
        Aspect = static_cast<f32>(size.Width) / static_cast<f32>(size.Height);
}

void CCameraSceneNode::recalculateViewArea()
{
    ViewArea.cameraPosition = getAbsolutePosition();
    // Reads the combined matrix without computing it, so callers update the view or projection
    // state first.
    ViewArea.setFrom(ViewArea.Matrices[SViewFrustum::EFM_VIEW_PROJECTION]);
}

void CCameraSceneNode::onChangedSceneManager()
{
    // The projection is built from this ratio, so it has to be taken first.
    takeAspectRatioFromRenderTarget();
    recalculateProjectionMatrix();
    recalculateViewArea();
}

void CCameraSceneNode::OnRegisterSceneNode()
{
    const core::vector3df position = getAbsolutePosition();
    core::vector3df direction = Target - position;
    direction.normalize();
    // A copy, so that the tilt below never reaches getUpVector.
    core::vector3df up = UpVector;
    up.normalize();
    // Looking along the up vector leaves no side axis: tilt the up vector.
    const f32 alignment = std::fabs(direction.dotProduct(up));
    // The absolute value catches looking both up and down: direction (0, -1, 0) with up (0, 1, 0)
    // gives 1, and up becomes (0.5, 1, 0). The small tolerance allows for rounding in the
    // normalized vectors.
    if (1.0f - 0.000001f <= alignment && alignment <= 1.0f + 0.000001f)
        up.X += 0.5f;

    core::matrix4& view = ViewArea.Matrices[SViewFrustum::EFM_VIEW];
    view.buildCameraLookAtMatrix(position, Target, up);
    if (video::IVideoDriver* driver = driverOf(SceneManager))
        driver->Orientation3DViewTransform(view.pointer(), driver->getOrientation3D());
    ViewArea.setTransformState(video::ETS_VIEW);
    recalculateViewArea();

    // Other cameras have had their view and frustum refreshed above, but must not overwrite the
    // driver's matrices in the camera pass.
    if (SceneManager && SceneManager->getActiveCamera() == this)
        SceneManager->registerNodeForRendering(this, ESNRP_CAMERA);
    ISceneNode::OnRegisterSceneNode();
}

void CCameraSceneNode::render()
{
    video::IVideoDriver* driver = driverOf(SceneManager);
    if (!driver)
        return;
    driver->setTransform(video::ETS_PROJECTION, ViewArea.Matrices[SViewFrustum::EFM_PROJECTION]);
    driver->setTransform(video::ETS_VIEW, ViewArea.Matrices[SViewFrustum::EFM_VIEW]);
}

void CCameraSceneNode::setProjectionMatrix(const core::matrix4& projection, bool isOrthogonal)
{
    // Fovy, Aspect and the depth range are not derived from the given matrix. A later call to one
    // of their setters therefore replaces it with a matrix built from them, of the kind this flag
    // selects.
    IsOrthogonal = isOrthogonal;
    ViewArea.Matrices[SViewFrustum::EFM_PROJECTION] = projection;
    ViewArea.setTransformState(video::ETS_PROJECTION);
}

const core::matrix4& CCameraSceneNode::getProjectionMatrix() const
{
    return ViewArea.Matrices[SViewFrustum::EFM_PROJECTION];
}

const core::matrix4& CCameraSceneNode::getViewMatrix() const
{
    return ViewArea.Matrices[SViewFrustum::EFM_VIEW];
}

bool CCameraSceneNode::OnEvent(const SEvent& event)
{
    if (!InputReceiverEnabled)
        return false;
    // The first animator to take the event ends the search; false tells the caller that it is
    // still unhandled.
    for (ISceneNodeAnimator* animator : Animators)
        if (animator->isEventReceiverEnabled() && animator->OnEvent(event))
            return true;
    return false;
}

void CCameraSceneNode::setNearValue(f32 zNear)
{
    ZNear = zNear;
    // Only the projection is renewed here, as in the setters below; the frustum planes follow at
    // the next registration.
    recalculateProjectionMatrix();
}

void CCameraSceneNode::setFarValue(f32 zFar)
{
    ZFar = zFar;
    recalculateProjectionMatrix();
}

void CCameraSceneNode::setAspectRatio(f32 aspect)
{
    Aspect = aspect;
    recalculateProjectionMatrix();
}

void CCameraSceneNode::setFOV(f32 fovy)
{
    Fovy = fovy;
    recalculateProjectionMatrix();
}

void CCameraSceneNode::setMAG(f32 magnification)
{
    // Shares its storage with setFOV, so whichever is called last wins and getFOV returns it.
    // IsOrthogonal is not changed: under a perspective projection the value is taken as an angle
    // in radians.
    Fovy = magnification;
    recalculateProjectionMatrix();
}

void CCameraSceneNode::serializeAttributes(io::IAttributes* out,
                                           io::SAttributeReadWriteOptions* options) const
{
    ISceneNode::serializeAttributes(out, options);
    if (!out)
        return;
    out->addVector3d("Target", Target);
    out->addVector3d("UpVector", UpVector);
    out->addFloat("Fovy", Fovy);
    out->addFloat("Aspect", Aspect);
    out->addFloat("ZNear", ZNear);
    out->addFloat("ZFar", ZFar);
}

void CCameraSceneNode::deserializeAttributes(io::IAttributes* in,
                                             io::SAttributeReadWriteOptions* options)
{
    ISceneNode::deserializeAttributes(in, options);
    if (!in)
        return;
    Target = in->getAttributeAsVector3d("Target");
    UpVector = in->getAttributeAsVector3d("UpVector");
    Fovy = in->getAttributeAsFloat("Fovy");
    // The stored Aspect is passed over, since the present render target may have another shape
    // than the one it was saved with.
    takeAspectRatioFromRenderTarget();
    ZNear = in->getAttributeAsFloat("ZNear");
    ZFar = in->getAttributeAsFloat("ZFar");
    recalculateProjectionMatrix();
    recalculateViewArea();
}

// Reading the direction itself as Euler angles would turn the node somewhere
// unrelated.
void CCameraSceneNode::faceTarget()
{
    core::vector3df forward = Target - getAbsolutePosition();
    // A target at the camera's own position gives no direction, so the rotation stays as it was.
    if (forward.getLengthSQ() == 0.0f)
        return;
    forward.normalize();
    core::vector3df up = UpVector;
    up.normalize();
    const f32 alignment = std::fabs(forward.dotProduct(up));
    if (1.0f - 0.000001f <= alignment && alignment <= 1.0f + 0.000001f)
        up.X += 0.5f;
    // For forward (1, 0, 0) and up (0, 1, 0), right is (0, 0, -1) and upright (0, 1, 0). Right
    // needs normalizing whenever up is not perpendicular to forward; upright, from two
    // perpendicular unit vectors, does not.
    core::vector3df right = up.crossProduct(forward);
    right.normalize();
    const core::vector3df upright = forward.crossProduct(right);

    core::matrix4 rotation;
    f32* m = rotation.pointer();
    const core::vector3df axes[3] = {right, upright, forward};
    for (int axis = 0; axis < 3; ++axis)
    {
        // Each axis fills the first three of four elements: right 0 to 2, upright 4 to 6, forward
        // 8 to 10.
        m[axis * 4] = axes[axis].X;
        m[axis * 4 + 1] = axes[axis].Y;
        m[axis * 4 + 2] = axes[axis].Z;
    }
    // Written into the member without marking it changed: the camera's view
    // does not depend on its rotation.
    RelativeRotation = core::quaternion(rotation);
}

} // namespace irr::scene

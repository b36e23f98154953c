/*
 * Runs the match's cameras: each slot keeps its own eye, target and field of view, and update
 * works on the active slot once a frame. For the main slot a wanted eye and target are worked out
 * from the followed actor, and the shown ones then glide toward them through TransitionInterp. A
 * slot has to be filled by addCamera before update can move its view. setFollowing acts on the
 * active slot, so activation comes first. setCurrentEyeAndTarget only stores values and leaves it
 * to a later update to show them.
 */
#include "CameraManager.h"

#include "Actor.h"
#include "Ball.h"
#include "Environment.h"
#include "Player.h"
#include "base/Device.h"
#include "base/ShellGlobals.h"
#include "rules/MatchRule.h"

#include "ICameraSceneNode.h"
#include "ISceneManager.h"
#include "IrrlichtDevice.h"

#include <algorithm>
#include <cmath>

using namespace irr;
using core::vector3df;

static constexpr f32 kMainNear = 5.0f;
static constexpr f32 kOtherNear = 0.1f;
static constexpr f32 kIntroFov = 0.44879895f;
// Radians taken off per update call, not per second, so the zoom's speed follows the frame rate.
static constexpr f32 kZoomStep = 0.005f;
static constexpr f32 kZoomMin = 0.2f;
static constexpr f32 kLookAtRaise = 1.2f;

// The follow distances are measured from the middle of the player's baseline.
static constexpr f32 kBaselineDistance = 12.0f;
// Free following: the point 30 m ahead of the player the camera looks along,
// and how far the anchor it circles may go sideways and deep.
static constexpr f32 kLookAhead = 30.0f;
static constexpr f32 kMostLateral = 7.0f;
static constexpr f32 kLeastDepthDoubles = 12.0f;
static constexpr f32 kLeastDepthSingles = 8.0f;
static constexpr f32 kMostBallDepth = 13.0f;
static constexpr f32 kMostDepth = 15.0f;
// How far past the follow distances the target is stretched, and how the
// eye leans: a share of the sideways offset, a pull back for it, and a rise
// of the anchor's x squared over 49 (about 1 m at the singles sideline).
static constexpr f32 kTargetStretch = 1.1f;
static constexpr f32 kEyeSideShare = 0.05f;
static constexpr f32 kEyeBackPull = 0.2f;
static constexpr f32 kEyeSideLean = 0.95f;
static constexpr f32 kEyeRiseDivisor = 49.0f;
// Locked following (the serve): past 2.4 m from the centre line the view
// shifts 2 m toward the server's side.
static constexpr f32 kLockedSideX = 2.4f;
static constexpr f32 kLockedShift = 2.0f;
// When each kind of following is still moving, its glide's top speed (m/s)
// and the glide's rate per second.
static constexpr f32 kFreeStillSq = 0.1f;
static constexpr f32 kLockedStillSq = 0.001f;
static constexpr f32 kFreeMaxSpeed = 5.0f;
static constexpr f32 kLockedMaxSpeed = 20.0f;
// At this rate the free cap of 5 m/s holds while more than 2.5 m are left and the locked cap of 20
// m/s beyond 10 m; nearer than that the glide slows with the distance.
static constexpr f32 kGlideRate = 2.0f;

// With 4 m to go, rate 2 and a cap of 5, the wanted 8 m/s becomes 5, so a dt of 0.02 moves the
// point 0.1 m along the line. With 1 m to go the speed is 2 m/s.
void TransitionInterp::interpParabola(vector3df& point, f32 rate, f32 dt) const
{
    const vector3df d = final - start;
    const f32 length = d.getLength();
    const f32 speed = std::min(maxSpeed, length * rate);
    // A zero distance keeps the zero vector, which avoids dividing by zero.
    const vector3df direction = length != 0.0f ? d / length : d;
    // The loop walks X, Y and Z through one pointer, so it relies on the three being adjacent
    // floats in that order.
    f32* p = &point.X;
    const f32* dir = &direction.X;
    const f32* goal = &final.X;
    for (int axis = 0; axis < 3; ++axis)
    {
        const f32 step = speed * dir[axis] * dt;
        if (std::fabs(step) < std::fabs(p[axis] - goal[axis]))
            p[axis] += step;
        else if (std::fabs(step) >= 0.001f)
            p[axis] += step > 0.0f ? 0.01f : -0.01f;
    }
}

CameraManager& CameraManager::getInstance()
{
    static CameraManager instance;
    return instance;
}

// Multiplies the turn onto the node's present projection, so it must run once after each rebuild
// of that matrix; a second call without a rebuild would turn the picture twice. Any angle but 90
// and 270 leaves the projection alone.
void CameraManager::rotCamera(scene::ICameraSceneNode* node)
{
    if (node == nullptr)
        return;
    f32 degrees = 0.0f;
    if (SCREEN_ROT == 90.0f)
        degrees = -90.0f;
    else if (SCREEN_ROT == 270.0f)
        degrees = 90.0f;
    else
        return;
    core::matrix4 rotation;
    rotation.setRotationDegrees(vector3df(0, 0, degrees));
    node->setProjectionMatrix(node->getProjectionMatrix() * rotation, false);
}

void CameraManager::Camera::setEyeAndTarget(const vector3df& newEye, const vector3df& newTarget,
                                            f32 newFov)
{
    // The values are kept even without a node, so an empty slot still remembers its view.
    eye = newEye;
    target = newTarget;
    fov = newFov;
    if (node == nullptr)
        return;
    node->setPosition(eye);
    node->setTarget(target);
    // Setting the field of view rebuilds the projection without the screen's turn, which is why
    // rotCamera comes after it.
    node->setFOV(fov);
    rotCamera(node);
}

void CameraManager::Camera::reset()
{
    if (node != nullptr)
    {
        node->setNearValue(kMainNear);
        node->setUpVector(up);
    }
    setEyeAndTarget(baseEye, baseTarget, baseFov);
    followed = nullptr;
    moving = false;
    followReady = false;
}

// A new actor only clears followReady, so the follow distances are measured afresh while eye and
// target stay put and the main view glides over from where it was.
void CameraManager::Camera::follow(Actor* actor)
{
    followed = actor;
    if (actor == nullptr)
        reset();
    else
        followReady = false;
}

static f32 horizontalDistance(const vector3df& a, const vector3df& b)
{
    const f32 dx = a.X - b.X, dy = a.Y - b.Y;
    return std::sqrt(dx * dx + dy * dy);
}

// Exactly 0 counts as negative.
static f32 withSignOf(f32 magnitude, f32 sign)
{
    return sign > 0.0f ? magnitude : -magnitude;
}

// Without a running match rule the court counts as singles.
static bool isDoubles()
{
    return matchmodel::workingMRInstance != nullptr &&
           matchmodel::workingMRInstance->isDoublePlay();
}

// Places the anchor behind the player, clamped to the court's surroundings, then sets the eye
// behind it and the target in front of it on the line to the look-ahead point.
void CameraManager::Camera::computePending()
{
    const vector3df p = followed->transToLocalVert(vector3df(0, kLookAhead, 0));
    if (!followReady)
    {
        // Measured once per followed actor; later frames reuse both distances, so the spacing
        // stays constant while the actor runs.
        const vector3df base(0, -kBaselineDistance * followed->getOrient().Y, 0);
        followEyeDistance = horizontalDistance(base, followed->getCameraTraceEye());
        followTargetDistance = horizontalDistance(base, followed->getCameraTraceTarget());
        followReady = true;
    }
    const vector3df q = followed->getRealPosition();
    const f32 lateral = std::min(std::fabs(q.X), kMostLateral);
    // In singles a player at y = -11 gives 12 m, while one at the net, y = -3, is held at 8 m so
    // the camera doesn't come forward with him.
    f32 depth =
        std::max(std::fabs(q.Y) + 1.0f, isDoubles() ? kLeastDepthDoubles : kLeastDepthSingles);
    if (const Ball* ball = Environment::getBall())
    {
        const f32 ballY = ball->getPosition().Y;
        // A ball lying deeper than the anchor in the half y < 0 draws it back: with the player at
        // -10 the depth is 11, and a ball at -12.5 makes it 12.5. A ball beyond 13 m counts as 13.
        if (-ballY > depth)
            depth = std::max(depth, std::min(std::fabs(ballY), kMostBallDepth));
    }
    depth = std::min(depth, kMostDepth);
    anchor.set(withSignOf(lateral, q.X), withSignOf(depth, q.Y), 0);

    vector3df u = p - anchor;
    if (u.getLengthSQ() != 0.0f)
        u.normalize();
    pendingTarget.Y = anchor.Y + u.Y * followTargetDistance * kTargetStretch;
    pendingTarget.Z = u.Z * followTargetDistance * kTargetStretch;

    vector3df v = anchor - p;
    const f32 vLength = v.getLength();
    if (vLength != 0.0f)
    {
        v.X /= vLength;
        v.Y /= vLength;
    }
    pendingEye.X = anchor.X + kEyeSideShare * followEyeDistance * v.X;
    pendingEye.Y = anchor.Y + followEyeDistance * v.Y -
                   kEyeBackPull * std::fabs(kEyeSideLean * followEyeDistance * v.X);
    // The sideways clamp of 7 m limits this rise to 49 / 49 = 1 m above the base eye height.
    pendingEye.Z = anchor.X * anchor.X / kEyeRiseDivisor + baseEye.Z;
    // Sharing the eye's x keeps the view parallel to the court's long axis, so the camera slides
    // sideways but doesn't turn. It has to follow the line that sets pendingEye.X.
    pendingTarget.X = pendingEye.X;
}

void CameraManager::Camera::computeLockedPending()
{
    const vector3df position = followed->getPosition();
    const f32 facingY = followed->getOrient().Y;
    f32 offset = 0.0f;
    // The two signs cancel, so the shift goes to the side of the actor's x: x = 3 gives +2 whether
    // facingY is 1 or -1, and x = -3 gives -2. Eye and target take the same shift, so the viewing
    // direction is unchanged.
    if (std::fabs(position.X) > kLockedSideX)
        offset = position.X * facingY > 0.0f ? kLockedShift * facingY : -kLockedShift * facingY;
    pendingEye = followed->getCameraTraceEye() + vector3df(offset, 0, 0);
    pendingTarget = followed->getCameraTraceTarget() + vector3df(offset, 0, 0);
}

// Uses node unchecked; update has already returned for a slot without one.
void CameraManager::Camera::updateMain(f32 dt, FollowMethod method)
{
    if (followed == nullptr)
        return;
    // A changed near value rebuilds the projection, so it is set before setEyeAndTarget turns the
    // picture again.
    node->setNearValue(kMainNear);
    const bool wasMoving = moving;
    if (method == FOLLOW_FREE)
    {
        computePending();
        // The squared limit of 0.1 is a dead zone of about 0.32 m: the view rests until the wanted
        // eye or target drifts further off. Locked following looks at the eye alone, with about
        // 0.03 m.
        moving = eye.getDistanceFromSQ(pendingEye) > kFreeStillSq ||
                 target.getDistanceFromSQ(pendingTarget) > kFreeStillSq;
        transition.setMaxSpeed(kFreeMaxSpeed);
    }
    else
    {
        computeLockedPending();
        moving = eye.getDistanceFromSQ(pendingEye) >= kLockedStillSq;
        transition.setMaxSpeed(kLockedMaxSpeed);
    }
    if (moving)
    {
        if (!wasMoving)
            transition.clearSpare();
        // The start is the present position on each frame, so the speed comes from the distance
        // still left and the glide eases out.
        transition.setStart(eye);
        transition.setFinal(pendingEye);
        transition.interpParabola(eye, kGlideRate, dt);
        transition.setStart(target);
        transition.setFinal(pendingTarget);
        transition.interpParabola(target, kGlideRate, dt);
    }
    setEyeAndTarget(eye, target, fov);
}

void CameraManager::Camera::updateIntro(f32 t)
{
    // The pan runs from 17.5 degrees at t = 0 through 7.5 at t = 0.5 to -2.5 at t = 1.
    const f32 angle = (17.5f - 20.0f * t) * core::DEGTORAD;
    const vector3df introEye(8.776f, -19.016f, 0.5f);
    // 47.122677 is the horizontal length of this direction, the root of 19.746² + 42.786², so the
    // line of sight rises by 0.15707964 rad, which is 9 degrees.
    const vector3df direction(-10.97f - 8.776f, 23.77f + 19.016f,
                              47.122677f * std::tan(0.15707964f));
    const f32 c = std::cos(angle), s = std::sin(angle);
    const vector3df turned(direction.X * c - direction.Y * s, direction.X * s + direction.Y * c,
                           direction.Z);
    node->setNearValue(kOtherNear);
    setEyeAndTarget(introEye, introEye + turned, kIntroFov);
}

void CameraManager::addCamera(CAM_TYPE type, const vector3df& eye, const vector3df& target,
                              bool activate, f32 fov)
{
    if (type < 0 || type >= CAM_COUNT || global_device == nullptr)
        return;
    scene::ISceneManager* manager = global_device->getSceneManager();
    // Taken before the new node is made, so the branch for an inactive camera can put it back.
    scene::ICameraSceneNode* active = manager->getActiveCamera();
    Camera& camera = cameras[type];
    camera = Camera();
    camera.node =
        manager->addCameraSceneNode(nullptr, vector3df(0, 0, 0), vector3df(0, 0, 100), -1);
    camera.baseEye = eye;
    camera.baseTarget = target;
    camera.up.set(0, 0, 1);
    camera.baseFov = fov;
    // Reset copies the base view and the up vector to the node, so these must be filled in first.
    camera.reset();
    if (activate)
    {
        manager->setActiveCamera(camera.node);
        activeType = type;
    }
    else
    {
        // Adding a camera node makes it the scene's camera; only activation may.
        manager->setActiveCamera(active);
    }
}

void CameraManager::setActiveCamera(CAM_TYPE type, f32 time)
{
    if (global_device != nullptr && type >= 0 && type < CAM_COUNT)
        global_device->getSceneManager()->setActiveCamera(cameras[type].node);
    // Stored even when out of range; update and setFollowing then do nothing.
    activeType = type;
    blendElapsed = 0.0f;
    blendTime = time;
}

// The type indexes the slots unchecked, so it must be a real slot.
void CameraManager::setCurrentEyeAndTarget(CAM_TYPE type, const vector3df& eye,
                                           const vector3df& target, f32 fov)
{
    Camera& camera = cameras[type];
    camera.eye = eye;
    camera.target = target;
    if (std::fabs(fov + 1.0f) > 0.001f)
        camera.fov = fov;
}

void CameraManager::setFollowing(Actor* actor)
{
    if (activeType >= 0 && activeType < CAM_COUNT)
        cameras[activeType].follow(actor);
}

void CameraManager::update(f32 dt)
{
    if (activeType < 0 || activeType >= CAM_COUNT)
        return;
    if (Environment::outterGround != nullptr)
        Environment::outterGround->setVisible(activeType != CAM_MAIN);
    // A blend time of -1 stops the clock; otherwise it halts at the full length, so 1.99 s plus
    // 0.05 s of a 2 s blend gives 2.
    if (std::fabs(blendTime + 1.0f) > 0.001f)
        blendElapsed = std::min(blendElapsed + dt, blendTime);
    Camera& camera = cameras[activeType];
    if (camera.node == nullptr)
        return;
    switch (activeType)
    {
    case CAM_MAIN:
        camera.updateMain(dt, followMethod);
        break;
    case CAM_REPLAY:
        camera.node->setNearValue(kOtherNear);
        camera.setEyeAndTarget(camera.eye, camera.target, camera.fov);
        break;
    case CAM_INTRO:
    {
        f32 t = 0.0f;
        // A zero blend time is kept out of the division and leaves the pan at its start.
        if (std::fabs(blendTime + 1.0f) > 0.001f && blendTime > 0.0f)
            t = std::min(blendElapsed / blendTime, 1.0f);
        camera.updateIntro(t);
        break;
    }
    case CAM_ZOOM:
        // Tested before the step, so the last step may end slightly below 0.2. From 0.45 rad it
        // takes about 50 frames.
        if (camera.fov > kZoomMin)
            camera.fov -= kZoomStep;
        camera.node->setNearValue(kOtherNear);
        camera.setEyeAndTarget(camera.eye, camera.target, camera.fov);
        break;
    case CAM_LOOKAT:
        if (camera.followed == nullptr)
            break;
        camera.node->setNearValue(kOtherNear);
        camera.setEyeAndTarget(camera.eye,
                               camera.followed->getRealPosition() + vector3df(0, 0, kLookAtRaise),
                               camera.fov);
        break;
    default:
        break;
    }
}

void CameraManager::deinitialize()
{
    for (Camera& camera : cameras)
        camera = Camera();
    // With no active type update returns at once. The follow method is not reset here and carries
    // over.
    activeType = -1;
    blendTime = -1.0f;
    blendElapsed = 0.0f;
}

void switchCameraToMain()
{
    CameraManager& manager = CameraManager::getInstance();
    manager.setActiveCamera(CameraManager::CAM_MAIN, -1.0f);
    // Storing the player's own view makes the picture start there rather than glide in from the
    // slot's last position.
    if (const Player* local = Environment::getLocalPlayer())
        manager.setCurrentEyeAndTarget(CameraManager::CAM_MAIN, local->getCameraTraceMainEye(),
                                       local->getCameraTraceTarget(), -1.0f);
}

void switchCameraToReplay(const vector3df& eye, const vector3df& target)
{
    CameraManager& manager = CameraManager::getInstance();
    manager.setActiveCamera(CameraManager::CAM_REPLAY, -1.0f);
    manager.setCurrentEyeAndTarget(CameraManager::CAM_REPLAY, eye, target, -1.0f);
}

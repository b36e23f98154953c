// The match's camera slots, one per camera type, and the per-frame running
// of the active one: the main camera glides after the followed player like
// a broadcast camera; the others show what the sequences set.
#pragma once

#include "irrTypes.h"
#include "vector3d.h"

class Actor;

namespace irr::scene
{
class ICameraSceneNode;
} // namespace irr::scene

// Moves a point toward a goal at a speed proportional to the distance left,
// capped at the maximum speed.
class TransitionInterp
{
public:
    void setStart(const irr::core::vector3df& p) { start = p; }
    void setFinal(const irr::core::vector3df& p) { final = p; }
    void setMaxSpeed(irr::f32 speed) { maxSpeed = speed; }
    irr::f32 getMaxSpeed() const { return maxSpeed; }
    void clearSpare() { spare.set(0, 0, 0); }
    // One step of dt seconds: speed is rate times the start-to-goal distance
    // per second, capped; an axis within a step of the goal creeps 0.01.
    void interpParabola(irr::core::vector3df& point, irr::f32 rate, irr::f32 dt) const;

private:
    irr::core::vector3df start;
    irr::core::vector3df final;
    irr::core::vector3df spare;
    irr::f32 maxSpeed = 5.0f;
};

// One per process. The camera nodes it adds belong to the scene's root (the
// scene's clearing removes them); deinitialize only forgets them. Fields of
// view are radians, times seconds, positions world metres.
class CameraManager
{
public:
    enum CAM_TYPE : irr::s32
    {
        CAM_MAIN = 0,
        CAM_REPLAY = 1,
        CAM_INTRO = 2,
        CAM_ZOOM = 3,
        CAM_LOOKAT = 4,
        CAM_SPARE5 = 5,
        CAM_SPARE6 = 6,
        CAM_COUNT = 7
    };
    enum FollowMethod : irr::s32
    {
        FOLLOW_FREE = 0,
        // While a player prepares and waits to serve: the camera holds the
        // server's own camera-trace view.
        FOLLOW_LOCKED = 1
    };

    struct Camera
    {
        irr::scene::ICameraSceneNode* node = nullptr;
        irr::core::vector3df baseEye, baseTarget, up;
        irr::f32 baseFov = 0.0f;
        irr::core::vector3df eye, target;
        irr::f32 fov = 0.0f;
        irr::f32 followEyeDistance = 0.0f;
        irr::f32 followTargetDistance = 0.0f;
        irr::core::vector3df pendingEye, pendingTarget;
        // The court point the free following aimed from last.
        irr::core::vector3df anchor;
        TransitionInterp transition;
        Actor* followed = nullptr;
        bool moving = false;
        bool followReady = false;

        // Also moves and turns the node, if any.
        void setEyeAndTarget(const irr::core::vector3df& newEye,
                             const irr::core::vector3df& newTarget, irr::f32 newFov);
        // Back to the base view, following nobody; follow(null) does the same.
        void reset();
        void follow(Actor* actor);
        // The pending positions of the two ways of following.
        void computePending();
        void computeLockedPending();
        void updateMain(irr::f32 dt, FollowMethod method);
        // The intro's pan at t, 0 to 1 over the blend.
        void updateIntro(irr::f32 t);
    };

    static CameraManager& getInstance();

    // A new camera node in the slot (replacing what it held), up along +Z;
    // nothing without a device.
    void addCamera(CAM_TYPE type, const irr::core::vector3df& eye,
                   const irr::core::vector3df& target, bool activate, irr::f32 fov);
    // blendTime -1: no blend (the intro camera then stays at its start).
    void setActiveCamera(CAM_TYPE type, irr::f32 blendTime);
    // A fov of -1 keeps the camera's own.
    void setCurrentEyeAndTarget(CAM_TYPE type, const irr::core::vector3df& eye,
                                const irr::core::vector3df& target, irr::f32 fov);
    void setFollowMethod(FollowMethod method) { followMethod = method; }
    FollowMethod getFollowMethod() const { return followMethod; }
    // The active camera follows the actor (not owned; null stops following).
    void setFollowing(Actor* actor);
    // Runs the active camera for dt seconds: the main one follows, the zoom
    // narrows its view by 0.005 rad a frame to about 0.2, the look-at one aims
    // 1.2 m above the followed actor; the outer ground shows but for the main.
    void update(irr::f32 dt);
    // Every slot empty and no camera active.
    void deinitialize();

    // Turns the node's projection for the landscape screen.
    static void rotCamera(irr::scene::ICameraSceneNode* node);

    irr::s32 getActiveType() const { return activeType; }
    // Seconds into the current blend, at most its length.
    irr::f32 getBlendElapsed() const { return blendElapsed; }
    Camera& getCamera(CAM_TYPE type) { return cameras[type]; }

private:
    CameraManager() = default;

    irr::f32 blendElapsed = 0.0f;
    irr::f32 blendTime = -1.0f;
    irr::s32 activeType = -1;
    FollowMethod followMethod = FOLLOW_FREE;
    Camera cameras[CAM_COUNT];
};

void switchCameraToMain();
void switchCameraToReplay(const irr::core::vector3df& eye, const irr::core::vector3df& target);

// Everything that moves on the court: its position and velocity, a local
// frame built from its facing, the scene node that shows it and the camera
// trace the match cameras follow it by.
#pragma once

#include "IReferenceCounted.h"
#include "irrString.h"
#include "matrix4.h"
#include "quaternion.h"
#include "vector3d.h"

namespace irr::scene
{
class ISceneNode;
} // namespace irr::scene

// Counted; the environment's tables hold the match's actors. Positions are
// world metres (z up, the net along y = 0), velocities metres per second.
class Actor : public virtual irr::IReferenceCounted
{
public:
    // Facing +y, without a node; the destructor drops the node it holds.
    explicit Actor(const char* name);
    ~Actor() override;
    Actor(const Actor&) = delete;
    Actor& operator=(const Actor&) = delete;

    // Where the actor really stands; a player's follows its skeleton root.
    virtual irr::core::vector3df getRealPosition() const { return getPosition(); }
    virtual irr::core::vector3df getPrevRealPosition() const { return prevPosition; }
    virtual irr::core::vector3df getPosition() const { return position; }
    // The old position becomes the previous one; the node moves along.
    virtual void setPosition(const irr::core::vector3df& p);
    // A jump without motion: position and previous position both become p.
    virtual void adjustPosition(const irr::core::vector3df& p);
    // Names the node after the actor and grabs it; the node held before is dropped.
    virtual void initializeWithObject(irr::scene::ISceneNode* node);
    // Turns the node by the base rotation and computeTurn, unless the
    // orientation is fixed.
    virtual void _m_fixOrient();

    const irr::core::stringc& getName() const { return name; }
    irr::scene::ISceneNode* getSceneNode() const { return node; }

    const irr::core::vector3df& getVelocity() const { return velocity; }
    void setVelocity(const irr::core::vector3df& v) { velocity = v; }
    const irr::core::vector3df& getPrevVelocity() const { return prevVelocity; }
    void setPrevVelocity(const irr::core::vector3df& v) { prevVelocity = v; }

    // Faces the direction (forward), rebuilding the local frame with z up.
    void setOrient(const irr::core::vector3df& direction);
    const irr::core::vector3df& getOrient() const { return orientation; }
    // With orientToMotion the node turns toward the velocity; a fixed
    // orientation leaves the node's rotation alone.
    void setOrientToMotion(bool on) { orientToMotion = on; }
    void setOrientationFixed(bool on) { orientationFixed = on; }
    void setBaseRotation(const irr::core::quaternion& rotation) { baseRotation = rotation; }
    const irr::core::vector3df& getRightAxis() const { return rightAxis; }
    const irr::core::vector3df& getForwardAxis() const { return forwardAxis; }
    const irr::core::vector3df& getUpAxis() const { return upAxis; }
    // Its first three rows hold the right, forward and up axes, no
    // translation; buildTranslateMatrix rebuilds it from them.
    const irr::core::matrix4& getLocalTransform() const { return localTransform; }
    void buildTranslateMatrix();

    // A direction, or a point relative to the actor, in the actor's local frame.
    irr::core::vector3df transToLocalVert(const irr::core::vector3df& v) const;
    irr::core::vector3df transToLocalPosition(const irr::core::vector3df& p) const;

    // The turn `_m_fixOrient` gives the node, before the base rotation.
    irr::core::quaternion computeTurn() const;

    // The match camera's eye and target for this actor, given in world space
    // and kept in the actor's frame; the target is moved along the sight line
    // down to the ground. fov in radians.
    void setCameraTraceRelativePos(const irr::core::vector3df& eye,
                                   const irr::core::vector3df& target, irr::f32 fov,
                                   const irr::core::vector3df& mainEye);
    const irr::core::vector3df& getCameraTraceEye() const { return cameraEye; }
    const irr::core::vector3df& getCameraTraceTarget() const { return cameraTarget; }
    const irr::core::vector3df& getCameraTraceMainEye() const { return cameraMainEye; }
    irr::f32 getCameraTraceFov() const { return cameraFov; }

protected:
    bool orientToMotion = false;
    irr::core::stringc name;
    irr::core::vector3df position;
    irr::core::vector3df prevPosition;
    irr::core::vector3df velocity;
    irr::core::vector3df prevVelocity;
    // Carried along with the rest of the state by the prediction copy only.
    irr::core::vector3df boundsLow{-1.0f, -1.0f, -1.0f};
    irr::core::vector3df boundsHigh{1.0f, 1.0f, 1.0f};
    irr::core::vector3df orientation{0.0f, 1.0f, 0.0f};
    bool orientationFixed = false;
    irr::core::quaternion baseRotation;
    irr::core::vector3df rightAxis;
    irr::core::vector3df forwardAxis;
    irr::core::vector3df upAxis;
    irr::core::matrix4 localTransform;
    irr::scene::ISceneNode* node = nullptr;
    irr::core::vector3df cameraEye;
    irr::core::vector3df cameraTarget;
    irr::core::vector3df cameraMainEye;
    irr::f32 cameraFov = 0.0f;

    friend class FakePhysActor;
};

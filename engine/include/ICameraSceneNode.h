// The interface of every camera in the scene tree.
#pragma once

#include "IEventReceiver.h"
#include "ISceneNode.h"
#include "SViewFrustum.h"

namespace irr::scene
{

// A camera is a node like any other (its parent owns it); the scene manager
// also grabs its active camera. Distances are world units; the projection
// takes the driver's 3D orientation into account.
class ICameraSceneNode : public ISceneNode, public IEventReceiver
{
public:
    using ISceneNode::ISceneNode;

    // Kept until the next recalculation of the projection.
    virtual void setProjectionMatrix(const core::matrix4& projection,
                                     bool isOrthogonal = false) = 0;
    virtual const core::matrix4& getProjectionMatrix() const = 0;
    virtual const core::matrix4& getViewMatrix() const = 0;
    bool OnEvent(const SEvent& event) override = 0;
    // The point looked at, in world space.
    virtual void setTarget(const core::vector3df& position) = 0;
    virtual const core::vector3df& getTarget() const = 0;
    virtual const ISceneNode* getTargetNode() const { return nullptr; }
    virtual ISceneNode* getTargetNode() { return nullptr; }
    virtual void setUpVector(const core::vector3df& position) = 0;
    virtual const core::vector3df& getUpVector() const = 0;
    virtual f32 getNearValue() const = 0;
    virtual f32 getFarValue() const = 0;
    virtual f32 getAspectRatio() const = 0;
    // Radians; an orthogonal camera reads it as half its view height in
    // world units (the width follows from the aspect ratio).
    virtual f32 getFOV() const = 0;
    virtual void setNearValue(f32 zNear) = 0;
    virtual void setFarValue(f32 zFar) = 0;
    virtual void setAspectRatio(f32 aspect) = 0;
    // Vertical field of view in radians.
    virtual void setFOV(f32 fovy) = 0;
    virtual const SViewFrustum* getViewFrustum() const = 0;
    virtual void setInputReceiverEnabled(bool enabled) = 0;
    virtual bool isInputReceiverEnabled() const = 0;
    virtual bool isOrthogonal() const { return IsOrthogonal; }

protected:
    bool IsOrthogonal = false;
};

} // namespace irr::scene

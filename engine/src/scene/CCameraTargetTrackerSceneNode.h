// A camera that keeps looking at another scene node.
#pragma once

#include "CCameraSceneNode.h"

namespace irr::scene
{

class CCameraTargetTrackerSceneNode : public CCameraSceneNode
{
public:
    // Looks at (0, 0, 100) until it first renders; holds a reference on the
    // target node when one is given.
    CCameraTargetTrackerSceneNode(s32 id, const core::vector3df& position,
                                  const ISceneNode* targetNode);
    ~CCameraTargetTrackerSceneNode() override;

    // Takes the target node's position as the target point (shaping the
    // next frame's view), then hands the matrices to the driver.
    void render() override;
    ESCENE_NODE_TYPE getType() const override { return ESNT_CAMERA_TARGET_TRACKER; }
    const ISceneNode* getTargetNode() const override { return TargetNode; }
    ISceneNode* getTargetNode() override { return TargetNode; }

private:
    ISceneNode* TargetNode;
};

} // namespace irr::scene

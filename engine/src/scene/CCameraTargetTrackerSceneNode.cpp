/*
 * Points a camera at a node it keeps referenced from constructor to destructor, refreshing the
 * target and its own rotation at each render.
 */
#include "CCameraTargetTrackerSceneNode.h"

namespace irr::scene
{

CCameraTargetTrackerSceneNode::CCameraTargetTrackerSceneNode(s32 id,
                                                             const core::vector3df& position,
                                                             const ISceneNode* targetNode)
    : CCameraSceneNode(id, position, core::vector3df(0, 0, 100)),
      TargetNode(const_cast<ISceneNode*>(targetNode))
{
    if (TargetNode)
        TargetNode->grab();
}

CCameraTargetTrackerSceneNode::~CCameraTargetTrackerSceneNode()
{
    if (TargetNode)
        TargetNode->drop();
    TargetNode = nullptr;
}

void CCameraTargetTrackerSceneNode::render()
{
    if (TargetNode)
    {
        Target = TargetNode->getAbsolutePosition();
        // Must precede faceTarget, which measures the direction from the absolute position; an
        // outdated one would turn the node wrongly.
        updateAbsolutePosition(false);
        faceTarget();
    }
    CCameraSceneNode::render();
}

} // namespace irr::scene

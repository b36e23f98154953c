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
        updateAbsolutePosition(false);
        faceTarget();
    }
    CCameraSceneNode::render();
}

// The rotation that turns the node's forward axis (0, 0, 1) towards the target
// with its y axis as near the up vector as the direction allows. Reading the
// direction itself as Euler angles would turn the node somewhere unrelated.
void CCameraTargetTrackerSceneNode::faceTarget()
{
    core::vector3df forward = Target - getAbsolutePosition();
    if (forward.getLengthSQ() == 0.0f)
        return;
    forward.normalize();
    core::vector3df up = UpVector;
    up.normalize();
    const f32 alignment = std::fabs(forward.dotProduct(up));
    if (1.0f - 0.000001f <= alignment && alignment <= 1.0f + 0.000001f)
        up.X += 0.5f;
    core::vector3df right = up.crossProduct(forward);
    right.normalize();
    const core::vector3df upright = forward.crossProduct(right);

    core::matrix4 rotation;
    f32* m = rotation.pointer();
    const core::vector3df axes[3] = {right, upright, forward};
    for (int axis = 0; axis < 3; ++axis)
    {
        m[axis * 4] = axes[axis].X;
        m[axis * 4 + 1] = axes[axis].Y;
        m[axis * 4 + 2] = axes[axis].Z;
    }
    // Written into the member without marking it changed: the camera's view
    // does not depend on its rotation.
    RelativeRotation = core::quaternion(rotation);
}

} // namespace irr::scene

#include "CCameraSceneNode.h"

#include "irrMath.h"
#include "nodeTypes.h"

#include <cmath>

namespace irr::collada
{

CCameraSceneNode::CCameraSceneNode(const CColladaDatabase& database, const SCamera& record)
    : scene::CCameraSceneNode(-1, core::vector3df(0, 0, 0), core::vector3df(0, 0, 100)),
      IObject(database, record.getId()), Record(record)
{
    const f32 aspect = record.getAspectRatio();
    if (record.isOrthographic())
    {
        IsOrthogonal = true;
        setAspectRatio(aspect);
        setMAG(record.getMagnification() / aspect);
        return;
    }
    // The record's field of view is horizontal; the camera's is vertical.
    const double halfWidth = std::tan(double(record.getFieldOfView() * core::DEGTORAD) * 0.5);
    setFOV(static_cast<f32>(2.0 * std::atan(halfWidth / double(aspect))));
}

CCameraSceneNode::~CCameraSceneNode()
{
    setTargetNode(nullptr);
}

void CCameraSceneNode::setTargetNode(ISceneNode* target)
{
    // A camera counting the node it hangs under (or itself) would keep the
    // whole tree alive for ever; that target outlives the camera anyway.
    bool counted = target != nullptr;
    for (const ISceneNode* node = this; node && counted; node = node->getParent())
        counted = node != target;
    if (counted)
        target->grab();
    if (TargetNode && TargetCounted)
        TargetNode->drop();
    TargetNode = target;
    TargetCounted = counted;
}

void CCameraSceneNode::OnRegisterSceneNode()
{
    if (TargetNode)
    {
        Target = TargetNode->getAbsolutePosition();
        updateAbsolutePosition();
        // Euler angles read from the direction would turn the node away
        // from its target; a look-at with the up vector faces it.
        faceTarget();
    }
    else
    {
        Target = core::vector3df(0, 0, -100);
        AbsoluteTransformation.transformVect(Target);
    }
    scene::CCameraSceneNode::OnRegisterSceneNode();
}

scene::ESCENE_NODE_TYPE CCameraSceneNode::getType() const
{
    return ESNT_COLLADA_CAMERA;
}

} // namespace irr::collada

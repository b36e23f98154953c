/*
 * Stores a full matrix beside the position, rotation and scale that it derives from it, so that
 * the ordinary node transform follows a matrix set as a whole.
 */
#include "CDummyTransformationSceneNode.h"

#include "irrMemory.h"

namespace irr::scene
{

CDummyTransformationSceneNode::CDummyTransformationSceneNode(s32 id)
    : IDummyTransformationSceneNode(id, core::vector3df(0, 0, 0), core::quaternion(),
                                    core::vector3df(1, 1, 1))
{
    setAutomaticCulling(EAC_OFF);
}

ISceneNode* CDummyTransformationSceneNode::clone()
{
    CDummyTransformationSceneNode* copy = new (EMH_DEFAULT) CDummyTransformationSceneNode(ID);
    copy->cloneMembers(this);
    // Both fields are declared in this class, so the clone copies them itself.
    copy->RelativeTransformationMatrix = RelativeTransformationMatrix;
    copy->Box = Box;
    return copy;
}

// Writing through the reference from getRelativeTransformationMatrix bypasses this decomposition.
void CDummyTransformationSceneNode::setRelativeTransformationMatrix(const core::matrix4& matrix)
{
    RelativeTransformationMatrix = matrix;
    const f32* m = matrix.pointer();
    setPosition(core::vector3df(m[12], m[13], m[14]));
    setRotation(core::quaternion(matrix));
    setScale(matrix.getScale());
}

} // namespace irr::scene

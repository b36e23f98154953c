/*
 * Provides a node that only groups children, created either detached or directly under a parent,
 * and cloned with the parent and manager optionally replaced.
 */
#include "CEmptySceneNode.h"

#include "irrMemory.h"

namespace irr::scene
{

CEmptySceneNode::CEmptySceneNode(s32 id)
    : ISceneNode(id, core::vector3df(0, 0, 0), core::quaternion(), core::vector3df(1, 1, 1))
{
}

CEmptySceneNode::CEmptySceneNode(ISceneNode* parent, ISceneManager* manager, s32 id)
    : ISceneNode(parent, manager, id, core::vector3df(0, 0, 0), core::quaternion(),
                 core::vector3df(1, 1, 1))
{
    setAutomaticCulling(EAC_OFF);
}

ISceneNode* CEmptySceneNode::clone(ISceneNode* newParent, ISceneManager* newManager)
{
    if (!newParent)
        newParent = Parent;
    if (!newManager)
        newManager = SceneManager;
    CEmptySceneNode* copy = new (EMH_DEFAULT) CEmptySceneNode(newParent, newManager, ID);
    copy->cloneMembers(this);
    copy->Box = Box;
    // The parent's reference keeps the copy alive, so the creation reference is dropped; without a
    // parent the caller holds it.
    if (newParent)
        copy->drop();
    return copy;
}

} // namespace irr::scene

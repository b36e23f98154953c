/*
 * Creates scene nodes of three kinds by forwarding to the scene manager's own add methods. A name
 * is first looked up in the table and turned into a type code, then goes through the same switch
 * as a direct request by code. The enumeration getters read that table too.
 */
#include "CDefaultSceneNodeFactory.h"

#include "ICameraSceneNode.h"
#include "IDummyTransformationSceneNode.h"
#include "ISceneManager.h"

#include <cstring>

namespace irr::scene
{

struct SCreatableNodeType
{
    ESCENE_NODE_TYPE Type;
    const c8* Name;
};

// A kind added here also needs a case in the switch of addSceneNode, or it would be listed and
// found by name while its creation returned null. The order is the index order of the getters: 1
// is "dummyTransformation".
static constexpr SCreatableNodeType CreatableNodeTypes[] = {
    {ESNT_EMPTY, "empty"},
    {ESNT_DUMMY_TRANSFORMATION, "dummyTransformation"},
    {ESNT_CAMERA, "camera"},
};

static constexpr u32 CreatableNodeTypeCount =
    sizeof(CreatableNodeTypes) / sizeof(CreatableNodeTypes[0]);

CDefaultSceneNodeFactory::CDefaultSceneNodeFactory(ISceneManager* manager) : Manager(manager) {}

ISceneNode* CDefaultSceneNodeFactory::addSceneNode(ESCENE_NODE_TYPE type, ISceneNode* parent)
{
    switch (type)
    {
    case ESNT_EMPTY:
        return Manager->addEmptySceneNode(parent);
    case ESNT_DUMMY_TRANSFORMATION:
        return Manager->addDummyTransformationSceneNode(parent);
    case ESNT_CAMERA:
        return Manager->addCameraSceneNode(parent);
    default:
        return nullptr;
    }
}

ISceneNode* CDefaultSceneNodeFactory::addSceneNode(const c8* typeName, ISceneNode* parent)
{
    if (!typeName)
        return nullptr;
    // The match is exact, so "Camera" finds nothing and yields null.
    for (const SCreatableNodeType& creatable : CreatableNodeTypes)
        if (std::strcmp(creatable.Name, typeName) == 0)
            return addSceneNode(creatable.Type, parent);
    return nullptr;
}

u32 CDefaultSceneNodeFactory::getCreatableSceneNodeTypeCount() const
{
    return CreatableNodeTypeCount;
}

ESCENE_NODE_TYPE CDefaultSceneNodeFactory::getCreateableSceneNodeType(u32 index) const
{
    return index < CreatableNodeTypeCount ? CreatableNodeTypes[index].Type : ESNT_UNKNOWN;
}

const c8* CDefaultSceneNodeFactory::getCreateableSceneNodeTypeName(u32 index) const
{
    return index < CreatableNodeTypeCount ? CreatableNodeTypes[index].Name : nullptr;
}

const c8* CDefaultSceneNodeFactory::getCreateableSceneNodeTypeName(ESCENE_NODE_TYPE type) const
{
    for (const SCreatableNodeType& creatable : CreatableNodeTypes)
        if (creatable.Type == type)
            return creatable.Name;
    return nullptr;
}

} // namespace irr::scene

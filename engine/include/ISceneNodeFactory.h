// Creates scene nodes by type code or type name.
#pragma once

#include "ESceneNodeTypes.h"
#include "IReferenceCounted.h"

namespace irr::scene
{

class ISceneNode;

// Registered with the scene manager, which grabs it; the nodes it adds belong
// to their parent, as every added node does.
class ISceneNodeFactory : public virtual IReferenceCounted
{
public:
    ~ISceneNodeFactory() override = default;

    // The node is attached under parent (the root when null) and returned, or null.
    virtual ISceneNode* addSceneNode(ESCENE_NODE_TYPE type, ISceneNode* parent = nullptr) = 0;
    virtual ISceneNode* addSceneNode(const c8* typeName, ISceneNode* parent = nullptr) = 0;
    virtual u32 getCreatableSceneNodeTypeCount() const = 0;
    virtual ESCENE_NODE_TYPE getCreateableSceneNodeType(u32 index) const = 0;
    virtual const c8* getCreateableSceneNodeTypeName(u32 index) const = 0;
    // Null when the factory cannot create that type.
    virtual const c8* getCreateableSceneNodeTypeName(ESCENE_NODE_TYPE type) const = 0;
};

} // namespace irr::scene

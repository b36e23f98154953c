// Creates the engine's own node kinds by type code or name.
#pragma once

#include "ISceneNodeFactory.h"

namespace irr::scene
{

class ISceneManager;

class CDefaultSceneNodeFactory : public ISceneNodeFactory
{
public:
    // The manager is not referenced: it owns this factory.
    explicit CDefaultSceneNodeFactory(ISceneManager* manager);

    ISceneNode* addSceneNode(ESCENE_NODE_TYPE type, ISceneNode* parent = nullptr) override;
    ISceneNode* addSceneNode(const c8* typeName, ISceneNode* parent = nullptr) override;
    u32 getCreatableSceneNodeTypeCount() const override;
    ESCENE_NODE_TYPE getCreateableSceneNodeType(u32 index) const override;
    const c8* getCreateableSceneNodeTypeName(u32 index) const override;
    const c8* getCreateableSceneNodeTypeName(ESCENE_NODE_TYPE type) const override;

private:
    ISceneManager* Manager;
};

} // namespace irr::scene

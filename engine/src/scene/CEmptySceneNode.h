// The plain grouping node: draws nothing, lets its visible children register.
#pragma once

#include "ISceneNode.h"

namespace irr::scene
{

class CEmptySceneNode : public ISceneNode
{
public:
    // Detached, with box culling.
    explicit CEmptySceneNode(s32 id);
    // Attached to parent when given, with the given manager; culling off.
    CEmptySceneNode(ISceneNode* parent, ISceneManager* manager, s32 id);

    ~CEmptySceneNode() override = default;

    void render() override {}
    const core::aabbox3df& getBoundingBox() const override { return Box; }
    ESCENE_NODE_TYPE getType() const override { return ESNT_EMPTY; }

    using ISceneNode::clone;
    // A copy under newParent (this node's parent when null) with newManager
    // (this node's manager when null); held by that parent when it has one.
    virtual ISceneNode* clone(ISceneNode* newParent, ISceneManager* newManager);

private:
    core::aabbox3df Box{-1, -1, -1, 1, 1, 1};
};

} // namespace irr::scene

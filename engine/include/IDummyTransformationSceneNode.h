// A node whose transform can also be set as one matrix of its own.
#pragma once

#include "ISceneNode.h"

namespace irr::scene
{

class IDummyTransformationSceneNode : public ISceneNode
{
public:
    using ISceneNode::ISceneNode;

    // Changing the matrix in place does not move the node.
    virtual core::matrix4& getRelativeTransformationMatrix() = 0;
    virtual void setRelativeTransformationMatrix(const core::matrix4& matrix) = 0;
};

} // namespace irr::scene

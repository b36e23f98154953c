// A grouping node that keeps a matrix of its own besides its transform.
#pragma once

#include "IDummyTransformationSceneNode.h"

namespace irr::scene
{

class CDummyTransformationSceneNode : public IDummyTransformationSceneNode
{
public:
    // Detached, culling off.
    explicit CDummyTransformationSceneNode(s32 id);

    ~CDummyTransformationSceneNode() override = default;

    void render() override {}
    const core::aabbox3df& getBoundingBox() const override { return Box; }
    ESCENE_NODE_TYPE getType() const override { return ESNT_DUMMY_TRANSFORMATION; }
    ISceneNode* clone() override;

    core::matrix4& getRelativeTransformationMatrix() override
    {
        return RelativeTransformationMatrix;
    }
    // The node takes position, rotation and scale decomposed from the matrix;
    // shear is kept only in the node's own matrix.
    void setRelativeTransformationMatrix(const core::matrix4& matrix) override;

private:
    core::matrix4 RelativeTransformationMatrix;
    core::aabbox3df Box{-1, -1, -1, 1, 1, 1};
};

} // namespace irr::scene

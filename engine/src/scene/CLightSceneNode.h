// A dynamic light that follows its node: refreshed at every registration and
// handed to the driver in the light pass.
#pragma once

#include "ILightSceneNode.h"

namespace irr::scene
{

class CLightSceneNode : public ILightSceneNode
{
public:
    // A point light whose record already follows the position.
    CLightSceneNode(s32 id, const core::vector3df& position, video::SColorf color, f32 radius);

    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

    ~CLightSceneNode() override = default;

    void OnRegisterSceneNode() override;
    void render() override;
    const core::aabbox3df& getBoundingBox() const override { return BoundingBox; }
    ESCENE_NODE_TYPE getType() const override { return ESNT_LIGHT; }

    void setLightData(const video::SLight& light) override { LightData = light; }
    const video::SLight& getLightData() const override { return LightData; }
    video::SLight& getLightData() override { return LightData; }

    using ISceneNode::clone;
    // Unattached, holding one reference for the caller; the arguments are not used.
    virtual ISceneNode* clone(ISceneNode* newParent, ISceneManager* newManager);

    // Brings the record, the box and the culling in line with the absolute
    // transformation.
    void doLightRecalc();

private:
    video::SLight LightData;
    core::aabbox3df BoundingBox{-1, -1, -1, 1, 1, 1};
};

} // namespace irr::scene

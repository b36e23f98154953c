// A quad that always faces the active camera, rebuilt in world coordinates
// at every render.
#pragma once

#include "IBillboardSceneNode.h"
#include "S3DVertex.h"
#include "SMaterial.h"

namespace irr::scene
{

class CBillboardSceneNode : public IBillboardSceneNode
{
public:
    CBillboardSceneNode(s32 id, const core::vector3df& position, const core::dimension2d<f32>& size,
                        video::SColor colorTop, video::SColor colorBottom);

    ~CBillboardSceneNode() override = default;

    void OnRegisterSceneNode() override;
    void render() override;
    const core::aabbox3df& getBoundingBox() const override { return LocalBox; }
    video::SMaterial& getMaterial(u32) override { return QuadMaterial; }
    u32 getMaterialCount() const override { return 1; }

    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

    ESCENE_NODE_TYPE getType() const override { return ESNT_BILLBOARD; }
    // White, unattached, holding one reference for the caller.
    ISceneNode* clone() override;

    // A zero width or height becomes 1.
    void setSize(const core::dimension2d<f32>& size) override;
    const core::dimension2d<f32>& getSize() const override { return QuadSize; }
    void setColor(const video::SColor& color) override;
    void setColor(const video::SColor& top, const video::SColor& bottom) override;
    void getColor(video::SColor& top, video::SColor& bottom) const override;

    // World positions of the last render.
    const video::S3DVertex* getVertices() const { return QuadVertices; }

private:
    core::dimension2d<f32> QuadSize;
    core::aabbox3df LocalBox;
    video::SMaterial QuadMaterial;
    video::S3DVertex QuadVertices[4];
    u16 QuadIndices[6] = {0, 1, 2, 0, 2, 3};
};

} // namespace irr::scene

// A list of meshes used as frames, one reference held on each.
#pragma once

#include "IAnimatedMesh.h"
#include "irrArray.h"

namespace irr::scene
{

// Frames of plain meshes; each mesh added is grabbed and dropped with it.
class SAnimatedMesh : public IAnimatedMesh
{
public:
    // The mesh, when given, becomes frame 0.
    explicit SAnimatedMesh(IMesh* mesh = nullptr, E_ANIMATED_MESH_TYPE type = EAMT_UNKNOWN);
    ~SAnimatedMesh() override;

    // The buffer operations forward to frame 0 and answer 0 or null without frames.
    u32 getMeshBufferCount() const override;
    IMeshBuffer* getMeshBuffer(u32 nr) const override;
    IMeshBuffer* getMeshBuffer(const video::SMaterial& material) const override;
    const core::aabbox3df& getBoundingBox() const override { return Box; }
    void setBoundingBox(const core::aabbox3df& box) override { Box = box; }
    void setMaterialFlag(video::E_MATERIAL_FLAG flag, bool newValue) override;

    u32 getFrameCount() const override { return Meshes.size(); }
    // Only the frame counts; it must be below the frame count.
    IMesh* getMesh(s32 frame, s32 detailLevel = 255, s32 startFrameLoop = -1,
                   s32 endFrameLoop = -1) override;
    E_ANIMATED_MESH_TYPE getMeshType() const override { return Type; }

    void addMesh(IMesh* mesh);
    void recalculateBoundingBox();

    core::aabbox3df Box{0, 0, 0, 0, 0, 0};
    core::array<IMesh*> Meshes;
    E_ANIMATED_MESH_TYPE Type;
};

} // namespace irr::scene

// The engine's general-purpose mesh: a list of buffers, one reference held on
// each, and a box.
#pragma once

#include "IMesh.h"
#include "irrArray.h"

namespace irr::scene
{

// The plain mesh: addMeshBuffer grabs each buffer, the last drop releases them.
class SMesh : public IMesh
{
public:
    SMesh() = default;
    ~SMesh() override;

    u32 getMeshBufferCount() const override { return MeshBuffers.size(); }
    IMeshBuffer* getMeshBuffer(u32 nr) const override { return MeshBuffers[nr]; }
    // Searched from the last buffer to the first.
    IMeshBuffer* getMeshBuffer(const video::SMaterial& material) const override;
    const core::aabbox3df& getBoundingBox() const override { return BoundingBox; }
    void setBoundingBox(const core::aabbox3df& box) override { BoundingBox = box; }
    void setMaterialFlag(video::E_MATERIAL_FLAG flag, bool newValue) override;
    core::stringc getUserProperty() const override { return UserProperty; }

    // Null is ignored; otherwise the mesh takes a reference.
    void addMeshBuffer(IMeshBuffer* buffer);
    // The zero box without buffers, else the union of the buffers' boxes.
    void recalculateBoundingBox();

    core::stringc UserProperty;
    core::array<IMeshBuffer*> MeshBuffers;
    core::aabbox3df BoundingBox{-1, -1, -1, 1, 1, 1};
};

} // namespace irr::scene

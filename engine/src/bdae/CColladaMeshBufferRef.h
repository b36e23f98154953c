// A mesh buffer made only of references: a material, component arrays, a
// vertex count, 16-bit indices and a box, none of them owned.
#pragma once

#include "IMeshBuffer.h"
#include "S3DVertexComponentArrays.h"
#include "SBufferState.h"
#include "vector2d.h"

namespace irr::scene
{

// Lets one buffer object stand for geometry held elsewhere. Whoever sets the references must keep
// their targets alive while the buffer is used, and replace them through setReferences when they
// move.
class CColladaMeshBufferRef : public IMeshBuffer
{
public:
    // The pointers are stored as given, without checks. The counts must match the arrays and
    // indices they describe.
    CColladaMeshBufferRef(video::SMaterial* material, video::S3DVertexComponentArrays* arrays,
                          u32 vertexCount, u16* indices, u32 indexCount,
                          const core::aabbox3df* box);

    // Replaces all six references and raises both change counters.
    void setReferences(video::SMaterial* material, video::S3DVertexComponentArrays* arrays,
                       u32 vertexCount, u16* indices, u32 indexCount, const core::aabbox3df* box);

    // Material and box are dereferenced without a test, so neither may be null when these getters
    // are called.
    video::SMaterial& getMaterial() override { return *Material; }
    const video::SMaterial& getMaterial() const override { return *Material; }
    video::E_VERTEX_TYPE getVertexType() const override { return video::EVT_COMPONENT_ARRAYS; }
    const void* getVertices() const override { return Arrays; }
    void* getVertices() override { return Arrays; }
    u32 getVertexCount() const override { return VertexCount; }
    video::E_INDEX_TYPE getIndexType() const override { return video::EIT_16BIT; }
    const u16* getIndices() const override { return Indices; }
    u16* getIndices() override { return Indices; }
    u32 getIndexCount() const override { return IndexCount; }
    const core::aabbox3df& getBoundingBox() const override { return *Box; }
    // The box belongs to someone else and is held as const, so setting or recalculating it does
    // nothing here.
    void setBoundingBox(const core::aabbox3df&) override {}
    void recalculateBoundingBox() override {}
    // Unlike CColladaMeshBuffer, the readers here test neither component type nor range. The
    // caller must know that the data are floats and that i is below the vertex count.
    const core::vector3df& getPosition(u32 i) const override
    {
        return vectorAt(Arrays->Position.Data, Arrays->Position.Stride, i);
    }
    core::vector3df& getPosition(u32 i) override
    {
        return vectorAt(Arrays->Position.Data, Arrays->Position.Stride, i);
    }
    const core::vector3df& getNormal(u32 i) const override
    {
        return vectorAt(Arrays->Normal.Data, Arrays->Normal.Stride, i);
    }
    core::vector3df& getNormal(u32 i) override
    {
        return vectorAt(Arrays->Normal.Data, Arrays->Normal.Stride, i);
    }
    // The set number is ignored: every set reads the first texture coordinates.
    const core::vector2df& getTCoords(u32 i, u32) const override
    {
        return pairAt(Arrays->TexCoord0.Data, Arrays->TexCoord0.Stride, i);
    }
    core::vector2df& getTCoords(u32 i, u32) override
    {
        return pairAt(Arrays->TexCoord0.Data, Arrays->TexCoord0.Stride, i);
    }
    // Appending is a no-op, since the buffer has no storage of its own to grow.
    void append(const void*, u32, const u16*, u32) override {}
    void append(const IMeshBuffer*) override {}
    E_HARDWARE_MAPPING getHardwareMappingHint_Vertex() const override { return State.VertexHint; }
    E_HARDWARE_MAPPING getHardwareMappingHint_Index() const override { return State.IndexHint; }
    void setHardwareMappingHint(E_HARDWARE_MAPPING hint, E_BUFFER_TYPE buffer) override
    {
        State.setHint(hint, buffer);
    }
    void setDirty(E_BUFFER_TYPE buffer) override { State.setDirty(buffer); }
    u32 getChangedID_Vertex() const override { return State.VertexChange; }
    u32 getChangedID_Index() const override { return State.IndexChange; }

private:
    // A plain pointer, not counted: destroying this buffer leaves the material and the other
    // targets untouched.
    video::SMaterial* Material;
    video::S3DVertexComponentArrays* Arrays;
    u32 VertexCount;
    u16* Indices;
    u32 IndexCount;
    const core::aabbox3df* Box;
    // The one part that belongs to the buffer itself. Mapping hints survive setReferences, which
    // only raises the counters.
    SBufferState State;
};

} // namespace irr::scene

// A mesh buffer that keeps its vertices as component arrays, the way the
// scene database's buffers do.
#pragma once

#include "IMeshBuffer.h"
#include "S3DVertexComponentArrays.h"
#include "SMaterial.h"

#include <vector>

namespace scenetest
{

using namespace irr;

// Owns its vertex and index data and describes the positions through Arrays, which holds a pointer
// into Floats or Shorts. Those vectors must not be resized after construction, as a reallocation
// would leave that pointer dangling; changing values in place is fine. Only one of the two is
// filled, depending on the constructor.
class ComponentArrayBuffer : public scene::IMeshBuffer
{
public:
    // Positions as three floats each.
    ComponentArrayBuffer(std::vector<f32> positions, std::vector<u16> indices)
        : Floats(std::move(positions)), Indices(std::move(indices))
    {
        // The pointer is taken from the member, since the parameter has been moved from. The
        // stride of 12 is three 4-byte floats.
        Arrays.Position = {video::EVCT_PLAIN_FLOAT, Floats.data(), 12};
        // Nine floats make three vertices; leftover values that don't fill a triple are not
        // counted.
        Count = static_cast<u32>(Floats.size() / 3);
    }
    // Positions as three signed 16-bit values each, with a scale and offset.
    ComponentArrayBuffer(std::vector<s16> positions, std::vector<u16> indices,
                         const core::vector3df& scale, const core::vector3df& offset)
        : Shorts(std::move(positions)), Indices(std::move(indices))
    {
        // Three 2-byte values give a stride of 6. The shorts stay raw here: scale and offset are
        // only stored, for whoever reads the array to apply.
        Arrays.Position = {video::EVCT_SHORT, Shorts.data(), 6};
        Arrays.PositionScale[0] = scale.X;
        Arrays.PositionScale[1] = scale.Y;
        Arrays.PositionScale[2] = scale.Z;
        Arrays.PositionOffset[0] = offset.X;
        Arrays.PositionOffset[1] = offset.Y;
        Arrays.PositionOffset[2] = offset.Z;
        Count = static_cast<u32>(Shorts.size() / 3);
    }
    // No position data at all.
    explicit ComponentArrayBuffer(std::vector<u16> indices) : Indices(std::move(indices)) {}

    video::SMaterial& getMaterial() override { return Material; }
    const video::SMaterial& getMaterial() const override { return Material; }
    video::E_VERTEX_TYPE getVertexType() const override { return video::EVT_COMPONENT_ARRAYS; }
    // Gives the address of the descriptor, not of vertex data, so callers must check
    // getVertexType() before casting.
    const void* getVertices() const override { return &Arrays; }
    void* getVertices() override { return &Arrays; }
    u32 getVertexCount() const override { return Count; }
    video::E_INDEX_TYPE getIndexType() const override { return video::EIT_16BIT; }
    const u16* getIndices() const override { return Indices.data(); }
    u16* getIndices() override { return Indices.data(); }
    u32 getIndexCount() const override { return static_cast<u32>(Indices.size()); }
    const core::aabbox3df& getBoundingBox() const override { return Box; }
    void setBoundingBox(const core::aabbox3df& box) override { Box = box; }
    // The box is whatever setBoundingBox() last stored; it is never derived from the positions, so
    // a test that needs real bounds must set them.
    void recalculateBoundingBox() override {}
    // The component arrays are the only way in; these are never to be used.
    const core::vector3df& getPosition(u32) const override { return Unused; }
    core::vector3df& getPosition(u32) override { return Unused; }
    const core::vector3df& getNormal(u32) const override { return Unused; }
    core::vector3df& getNormal(u32) override { return Unused; }
    const core::vector2df& getTCoords(u32, u32) const override { return UnusedCoords; }
    core::vector2df& getTCoords(u32, u32) override { return UnusedCoords; }
    void append(const void*, u32, const u16*, u32) override {}
    void append(const IMeshBuffer*) override {}
    scene::E_HARDWARE_MAPPING getHardwareMappingHint_Vertex() const override
    {
        // Both hints stay at never, whatever setHardwareMappingHint() is given.
        return scene::EHM_NEVER;
    }
    scene::E_HARDWARE_MAPPING getHardwareMappingHint_Index() const override
    {
        return scene::EHM_NEVER;
    }
    void setHardwareMappingHint(scene::E_HARDWARE_MAPPING, scene::E_BUFFER_TYPE) override {}
    void setDirty(scene::E_BUFFER_TYPE) override {}
    // The change counters are constant and setDirty() does nothing, so edits to the data after a
    // first draw are not announced to code that compares these numbers.
    u32 getChangedID_Vertex() const override { return 1; }
    u32 getChangedID_Index() const override { return 1; }

    video::S3DVertexComponentArrays Arrays;
    std::vector<f32> Floats;
    std::vector<s16> Shorts;
    std::vector<u16> Indices;
    // Stays 0 for the buffer built from indices alone, even though getIndexCount() may be above
    // zero.
    u32 Count = 0;
    video::SMaterial Material;
    core::aabbox3df Box;
    // Code that wrongly goes through getPosition() or getNormal() gets 12345 on each axis, which
    // stands out against small test coordinates.
    core::vector3df Unused{12345, 12345, 12345};
    core::vector2df UnusedCoords;
};

} // namespace scenetest

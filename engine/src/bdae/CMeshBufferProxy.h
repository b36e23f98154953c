// Shows another mesh buffer with its vertex arrays replaced: the indices,
// material, box and counters are the shown buffer's, the vertices tightly
// packed floats of the replacement arrays.
#pragma once

#include "IMeshBuffer.h"
#include "S3DVertexComponentArrays.h"
#include "SBufferState.h"
#include "vector2d.h"

namespace irr::collada
{

// Lets blended vertices be drawn with the indices and material of an existing buffer, without
// copying either. A skinned mesh makes one proxy per source buffer and gives them all the same
// arrays, so redirecting a pointer in those arrays affects every one of them at once.
class CMeshBufferProxy : public scene::IMeshBuffer
{
public:
    // Neither pointer is owned or counted.
    CMeshBufferProxy(scene::IMeshBuffer* shown, video::S3DVertexComponentArrays* arrays)
        : Shown(shown), Arrays(arrays)
    {
    }

    // This is the shown buffer's own material, so a change made through the proxy reaches the
    // source mesh too.
    video::SMaterial& getMaterial() override { return Shown->getMaterial(); }
    const video::SMaterial& getMaterial() const override { return Shown->getMaterial(); }
    // Tells callers how to cast getVertices(), which returns the description of the arrays and not
    // vertex data.
    video::E_VERTEX_TYPE getVertexType() const override { return video::EVT_COMPONENT_ARRAYS; }
    const void* getVertices() const override { return Arrays; }
    void* getVertices() override { return Arrays; }
    // The count is not taken from the arrays, so these must hold at least as many vertices as the
    // shown buffer.
    u32 getVertexCount() const override { return Shown->getVertexCount(); }
    video::E_INDEX_TYPE getIndexType() const override { return Shown->getIndexType(); }
    const u16* getIndices() const override { return Shown->getIndices(); }
    u16* getIndices() override { return Shown->getIndices(); }
    u32 getIndexCount() const override { return Shown->getIndexCount(); }
    const core::aabbox3df& getBoundingBox() const override { return Shown->getBoundingBox(); }
    // The box belongs to the shown buffer, so setting or recalculating it through the proxy has no
    // effect.
    void setBoundingBox(const core::aabbox3df&) override {}
    void recalculateBoundingBox() override {}
    const core::vector3df& getPosition(u32 i) const override
    {
        return scene::vectorAt(Arrays->Position.Data, 12, i);
    }
    core::vector3df& getPosition(u32 i) override
    {
        return scene::vectorAt(Arrays->Position.Data, 12, i);
    }
    const core::vector3df& getNormal(u32 i) const override
    {
        return scene::vectorAt(Arrays->Normal.Data, 12, i);
    }
    core::vector3df& getNormal(u32 i) override
    {
        return scene::vectorAt(Arrays->Normal.Data, 12, i);
    }
    const core::vector2df& getTCoords(u32 i, u32) const override
    {
        return scene::pairAt(Arrays->TexCoord0.Data, 8, i);
    }
    core::vector2df& getTCoords(u32 i, u32) override
    {
        return scene::pairAt(Arrays->TexCoord0.Data, 8, i);
    }
    // Appending is ignored because the proxy owns neither vertices nor indices.
    void append(const void*, u32, const u16*, u32) override {}
    void append(const IMeshBuffer*) override {}
    scene::E_HARDWARE_MAPPING getHardwareMappingHint_Vertex() const override
    {
        return Shown->getHardwareMappingHint_Vertex();
    }
    scene::E_HARDWARE_MAPPING getHardwareMappingHint_Index() const override
    {
        return Shown->getHardwareMappingHint_Index();
    }
    void setHardwareMappingHint(scene::E_HARDWARE_MAPPING hint,
                                scene::E_BUFFER_TYPE buffer) override
    {
        Shown->setHardwareMappingHint(hint, buffer);
    }
    // Marks the shown buffer itself, so its other users are affected as well.
    void setDirty(scene::E_BUFFER_TYPE buffer) override { Shown->setDirty(buffer); }
    u32 getChangedID_Vertex() const override { return Shown->getChangedID_Vertex(); }
    u32 getChangedID_Index() const override { return Shown->getChangedID_Index(); }

    // Only the pointer changes; the former arrays are left to their owner.
    void setArrays(video::S3DVertexComponentArrays* arrays) { Arrays = arrays; }

private:
    // Must outlive the proxy, as nearly every call is forwarded to it.
    scene::IMeshBuffer* Shown;
    video::S3DVertexComponentArrays* Arrays;
};

} // namespace irr::collada

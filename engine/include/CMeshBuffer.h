// The engine's general-purpose mesh buffer over one vertex record type. The
// fields are public: the geometry creator and the mesh manipulator fill them
// directly.
#pragma once

#include "IMeshBuffer.h"
#include "SMaterial.h"
#include "irrArray.h"

namespace irr::scene
{

// Keeps vertices and 16-bit indices in two growable arrays, with one material and one bounding box
// for the whole buffer. The record type T decides the vertex layout, and the specialisations of
// getVertexType after the class report it to code that sees only the interface. Vertices and
// indices arrive through append or by direct writes to the arrays. Neither path advances the
// change counters, so setDirty has to follow for a reader comparing them to notice. After direct
// writes the box is also stale until recalculateBoundingBox or setBoundingBox runs.
template <class T> class CMeshBuffer : public IMeshBuffer
{
public:
    CMeshBuffer() = default;

    video::SMaterial& getMaterial() override { return Material; }
    const video::SMaterial& getMaterial() const override { return Material; }
    // Has no general body: a T without its own specialisation compiles here but leaves this
    // virtual undefined at link time.
    video::E_VERTEX_TYPE getVertexType() const override;

    // The pointer holds only until the array next grows, so fetch it again after append.
    const void* getVertices() const override { return Vertices.const_pointer(); }
    void* getVertices() override { return Vertices.pointer(); }
    u32 getVertexCount() const override { return Vertices.size(); }

    video::E_INDEX_TYPE getIndexType() const override { return video::EIT_16BIT; }
    const u16* getIndices() const override { return Indices.const_pointer(); }
    u16* getIndices() override { return Indices.pointer(); }
    u32 getIndexCount() const override { return Indices.size(); }

    const core::aabbox3df& getBoundingBox() const override { return BoundingBox; }
    void setBoundingBox(const core::aabbox3df& box) override { BoundingBox = box; }

    void recalculateBoundingBox() override
    {
        // Without vertices there is no first position to start from, so the box collapses to the
        // origin.
        if (Vertices.empty())
        {
            BoundingBox.reset(0, 0, 0);
            return;
        }
        // Starting from a real vertex drops the old box, which would otherwise keep its extent;
        // the loop can then begin at 1.
        BoundingBox.reset(Vertices[0].Position);
        for (u32 i = 1; i < Vertices.size(); ++i)
            BoundingBox.addInternalPoint(Vertices[i].Position);
    }

    const core::vector3df& getPosition(u32 index) const override
    {
        return Vertices[index].Position;
    }
    core::vector3df& getPosition(u32 index) override { return Vertices[index].Position; }
    const core::vector3df& getNormal(u32 index) const override { return Vertices[index].Normal; }
    core::vector3df& getNormal(u32 index) override { return Vertices[index].Normal; }
    // Every record type answers its first pair, whatever set is asked for.
    const core::vector2df& getTCoords(u32 index, u32 /*set*/ = 0) const override
    {
        return Vertices[index].TexCoord;
    }
    core::vector2df& getTCoords(u32 index, u32 /*set*/ = 0) override
    {
        return Vertices[index].TexCoord;
    }

    // The box grows around the new positions; it is not reset.
    void append(const void* vertices, u32 vertexCount, const u16* indices, u32 indexCount) override
    {
        // Appending the buffer's own vertices would read from storage that the reallocation below
        // may have moved.
        if (vertices == getVertices())
            return;
        // Taken before any vertex is added, since it is the offset for the new indices.
        const u32 firstVertex = getVertexCount();
        const T* source = static_cast<const T*>(vertices);
        Vertices.reallocate(firstVertex + vertexCount);
        for (u32 i = 0; i < vertexCount; ++i)
        {
            Vertices.push_back(source[i]);
            BoundingBox.addInternalPoint(source[i].Position);
        }
        Indices.reallocate(getIndexCount() + indexCount);
        // Incoming indices count from the start of their own vertex block. With 4 vertices already
        // stored, 0, 1, 2 become 4, 5, 6.
        for (u32 i = 0; i < indexCount; ++i)
            Indices.push_back(static_cast<u16>(indices[i] + firstVertex));
    }

    void append(const IMeshBuffer* /*other*/) override {}

    E_HARDWARE_MAPPING getHardwareMappingHint_Vertex() const override { return MappingHint_Vertex; }
    E_HARDWARE_MAPPING getHardwareMappingHint_Index() const override { return MappingHint_Index; }

    void setHardwareMappingHint(E_HARDWARE_MAPPING hint,
                                E_BUFFER_TYPE buffer = EBT_VERTEX_AND_INDEX) override
    {
        if (buffer == EBT_VERTEX || buffer == EBT_VERTEX_AND_INDEX)
            MappingHint_Vertex = hint;
        if (buffer == EBT_INDEX || buffer == EBT_VERTEX_AND_INDEX)
            MappingHint_Index = hint;
    }

    void setDirty(E_BUFFER_TYPE buffer = EBT_VERTEX_AND_INDEX) override
    {
        // The default argument passes both tests, so both counters advance; EBT_INDEX leaves the
        // vertex counter alone.
        if (buffer == EBT_VERTEX || buffer == EBT_VERTEX_AND_INDEX)
            ++ChangedID_Vertex;
        if (buffer == EBT_INDEX || buffer == EBT_VERTEX_AND_INDEX)
            ++ChangedID_Index;
    }

    u32 getChangedID_Vertex() const override { return ChangedID_Vertex; }
    u32 getChangedID_Index() const override { return ChangedID_Index; }

    // Starting at 1 makes a remembered value of 0 differ before the first setDirty.
    u32 ChangedID_Vertex = 1;
    u32 ChangedID_Index = 1;
    E_HARDWARE_MAPPING MappingHint_Vertex = EHM_NEVER;
    E_HARDWARE_MAPPING MappingHint_Index = EHM_NEVER;
    video::SMaterial Material;
    core::array<T> Vertices;
    core::array<u16> Indices;
    core::aabbox3df BoundingBox{-1, -1, -1, 1, 1, 1};
};

// A full specialisation is not implicitly inline, so the keyword lets several source files include
// this header.
template <> inline video::E_VERTEX_TYPE CMeshBuffer<video::S3DVertex>::getVertexType() const
{
    return video::EVT_STANDARD;
}

template <> inline video::E_VERTEX_TYPE CMeshBuffer<video::S3DVertex2TCoords>::getVertexType() const
{
    return video::EVT_2TCOORDS;
}

template <> inline video::E_VERTEX_TYPE CMeshBuffer<video::S3DVertexTangents>::getVertexType() const
{
    return video::EVT_TANGENTS;
}

using SMeshBuffer = CMeshBuffer<video::S3DVertex>;
using SMeshBufferLightMap = CMeshBuffer<video::S3DVertex2TCoords>;
using SMeshBufferTangents = CMeshBuffer<video::S3DVertexTangents>;

} // namespace irr::scene

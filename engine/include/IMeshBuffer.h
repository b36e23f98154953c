// One material, a run of vertices of one type and a triangle list of 16-bit
// indices. Every index is below the vertex count; the driver draws
// getIndexCount() / 3 triangles.
#pragma once

#include "EHardwareBufferFlags.h"
#include "EIndexType.h"
#include "IReferenceCounted.h"
#include "S3DVertex.h"
#include "aabbox3d.h"

namespace irr
{
namespace video
{
class SMaterial;
} // namespace video

namespace scene
{

// Counted: a mesh holds one reference on each of its buffers.
class IMeshBuffer : public virtual IReferenceCounted
{
public:
    virtual video::SMaterial& getMaterial() = 0;
    virtual const video::SMaterial& getMaterial() const = 0;
    virtual video::E_VERTEX_TYPE getVertexType() const = 0;
    // For EVT_COMPONENT_ARRAYS, the one component-array record.
    virtual const void* getVertices() const = 0;
    virtual void* getVertices() = 0;
    virtual u32 getVertexCount() const = 0;
    virtual video::E_INDEX_TYPE getIndexType() const = 0;
    virtual const u16* getIndices() const = 0;
    virtual u16* getIndices() = 0;
    virtual u32 getIndexCount() const = 0;
    // In the buffer's own space; kept by hand (recalculate after editing).
    virtual const core::aabbox3df& getBoundingBox() const = 0;
    virtual void setBoundingBox(const core::aabbox3df& box) = 0;
    virtual void recalculateBoundingBox() = 0;
    // Unchecked: index must be below getVertexCount().
    virtual const core::vector3df& getPosition(u32 index) const = 0;
    virtual core::vector3df& getPosition(u32 index) = 0;
    virtual const core::vector3df& getNormal(u32 index) const = 0;
    virtual core::vector3df& getNormal(u32 index) = 0;
    virtual const core::vector2df& getTCoords(u32 index, u32 set = 0) const = 0;
    virtual core::vector2df& getTCoords(u32 index, u32 set = 0) = 0;
    // Vertices of this buffer's type; the indices count from the first new
    // vertex. Appending a buffer to itself does nothing.
    virtual void append(const void* vertices, u32 vertexCount, const u16* indices,
                        u32 indexCount) = 0;
    // Does nothing in the buffers of this engine.
    virtual void append(const IMeshBuffer* other) = 0;
    // Whether the driver keeps GL buffer copies; EHM_NEVER draws from memory.
    virtual E_HARDWARE_MAPPING getHardwareMappingHint_Vertex() const = 0;
    virtual E_HARDWARE_MAPPING getHardwareMappingHint_Index() const = 0;
    virtual void setHardwareMappingHint(E_HARDWARE_MAPPING hint,
                                        E_BUFFER_TYPE buffer = EBT_VERTEX_AND_INDEX) = 0;
    // Raises the change counters so that hardware copies are uploaded again.
    virtual void setDirty(E_BUFFER_TYPE buffer = EBT_VERTEX_AND_INDEX) = 0;
    virtual u32 getChangedID_Vertex() const = 0;
    virtual u32 getChangedID_Index() const = 0;

    virtual ~IMeshBuffer() = default;
};

} // namespace scene
} // namespace irr

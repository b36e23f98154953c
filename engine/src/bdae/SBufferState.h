// The mapping hints and change counters that the scene database's mesh
// buffers keep: buffer 1 or 3 selects the vertices, 2 or 3 the indices.
#pragma once

#include "EHardwareBufferFlags.h"
#include "irrTypes.h"

namespace irr::scene
{

struct SBufferState
{
    static bool vertices(E_BUFFER_TYPE buffer)
    {
        return buffer == EBT_VERTEX || buffer == EBT_VERTEX_AND_INDEX;
    }
    static bool indices(E_BUFFER_TYPE buffer)
    {
        return buffer == EBT_INDEX || buffer == EBT_VERTEX_AND_INDEX;
    }
    void setHint(E_HARDWARE_MAPPING hint, E_BUFFER_TYPE buffer)
    {
        if (vertices(buffer))
            VertexHint = hint;
        if (indices(buffer))
            IndexHint = hint;
    }
    void setDirty(E_BUFFER_TYPE buffer)
    {
        if (vertices(buffer))
            ++VertexChange;
        if (indices(buffer))
            ++IndexChange;
    }

    u32 VertexChange = 1;
    u32 IndexChange = 1;
    E_HARDWARE_MAPPING VertexHint = EHM_NEVER;
    E_HARDWARE_MAPPING IndexHint = EHM_NEVER;
};

// A float triple of a component array, or a shared zero when the array is
// absent: callers that hand out references never point at nothing.
inline core::vector3df& vectorAt(void* data, u32 stride, u32 index)
{
    static core::vector3df none;
    if (!data)
    {
        none = core::vector3df();
        return none;
    }
    return *reinterpret_cast<core::vector3df*>(static_cast<u8*>(data) +
                                               std::size_t(index) * stride);
}
inline core::vector2df& pairAt(void* data, u32 stride, u32 index)
{
    static core::vector2df none;
    if (!data)
    {
        none = core::vector2df();
        return none;
    }
    return *reinterpret_cast<core::vector2df*>(static_cast<u8*>(data) +
                                               std::size_t(index) * stride);
}

} // namespace irr::scene

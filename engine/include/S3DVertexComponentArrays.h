// Vertices described as separate typed arrays, one per component, as the
// scene database keeps them. Integer positions and first texture
// coordinates stand for stored * scale + offset; plain floats (type 6) are
// taken as they are.
#pragma once

#include "SColor.h"
#include "irrTypes.h"
#include "vector3d.h"

#include <cstring>

namespace irr::video
{

// Component type codes.
enum E_VERTEX_COMPONENT_TYPE : u32
{
    EVCT_BYTE = 0,
    EVCT_UNSIGNED_BYTE = 1,
    EVCT_SHORT = 2,
    EVCT_UNSIGNED_SHORT = 3,
    EVCT_FLOAT = 4,
    EVCT_FLOAT_ALT = 5,
    // Plain floats: no scale and offset apply.
    EVCT_PLAIN_FLOAT = 6
};

class S3DVertexComponentArrays
{
public:
    // A view on one component array: element i lies at Data + i * Stride.
    // Stored values stand for Offset + value * Scale per axis.
    template <class T> struct SAccessor
    {
        s32 Type = 0;
        s32 Stride = 0;
        T* Data = nullptr;
        f32 Scale[3] = {1, 1, 1};
        f32 Offset[3] = {0, 0, 0};

        // The element copied out, so that any alignment reads safely.
        T get(u32 i) const
        {
            T value;
            std::memcpy(&value, reinterpret_cast<const u8*>(Data) + std::size_t(i) * Stride,
                        sizeof(T));
            return value;
        }
    };
    template <template <class> class V, class C> struct SAccessorEx : SAccessor<V<C>>
    {
        // The stored element with the scale and offset applied.
        V<f32> getDequantized(u32 i) const
        {
            const V<C> stored = this->get(i);
            return V<f32>(this->Offset[0] + f32(stored.X) * this->Scale[0],
                          this->Offset[1] + f32(stored.Y) * this->Scale[1],
                          this->Offset[2] + f32(stored.Z) * this->Scale[2]);
        }
    };

    // 16-bit positions (type 2): 0 and the accessor filled, else -1.
    int getPositionAccessor(SAccessorEx<core::vector3d, s16>& accessor) const
    {
        if (!Position.Data || Position.Type != EVCT_SHORT)
            return -1;
        fill(accessor, Position, PositionScale, PositionOffset);
        return 0;
    }
    // Float positions (type 6): scale 1 and offset 0.
    int getPositionAccessor(SAccessorEx<core::vector3d, f32>& accessor) const
    {
        if (!Position.Data || Position.Type != EVCT_PLAIN_FLOAT)
            return -1;
        fill(accessor, Position, One, Zero);
        return 0;
    }
    // First colours of type 0.
    int getColor0Accessor(SAccessor<SColor>& accessor) const
    {
        if (!Color.Data || Color.Type != EVCT_BYTE)
            return -1;
        fill(accessor, Color, One, Zero);
        return 0;
    }

    struct SComponent
    {
        u32 Type;
        // Null when the component is absent.
        void* Data;
        // Bytes from one element to the next.
        u32 Stride;
    };

    const f32* getPositionScale() const
    {
        return Position.Type == EVCT_PLAIN_FLOAT ? nullptr : PositionScale;
    }
    const f32* getPositionOffset() const
    {
        return Position.Type == EVCT_PLAIN_FLOAT ? nullptr : PositionOffset;
    }
    const f32* getTexCoord0Scale() const
    {
        return TexCoord0.Type == EVCT_PLAIN_FLOAT ? nullptr : TexCoord0Scale;
    }
    const f32* getTexCoord0Offset() const
    {
        return TexCoord0.Type == EVCT_PLAIN_FLOAT ? nullptr : TexCoord0Offset;
    }

    SComponent Position{EVCT_PLAIN_FLOAT, nullptr, 12};
    SComponent Normal{EVCT_PLAIN_FLOAT, nullptr, 12};
    SComponent TexCoord0{EVCT_PLAIN_FLOAT, nullptr, 8};
    SComponent TexCoord1{EVCT_PLAIN_FLOAT, nullptr, 8};
    SComponent Color{EVCT_UNSIGNED_BYTE, nullptr, 4};
    // Carried for the scene database; never drawn.
    SComponent Extra{EVCT_UNSIGNED_BYTE, nullptr, 4};
    f32 PositionScale[3] = {0, 0, 0};
    f32 PositionOffset[3] = {0, 0, 0};
    // Only u and v are used.
    f32 TexCoord0Scale[3] = {0, 0, 0};
    f32 TexCoord0Offset[3] = {0, 0, 0};
    u32 Reserved[6] = {0, 0, 0, 0, 0, 0};

private:
    static constexpr f32 One[3] = {1, 1, 1};
    static constexpr f32 Zero[3] = {0, 0, 0};
    template <class T>
    static void fill(SAccessor<T>& accessor, const SComponent& component, const f32* scale,
                     const f32* offset)
    {
        accessor.Type = static_cast<s32>(component.Type);
        accessor.Stride = static_cast<s32>(component.Stride);
        accessor.Data = static_cast<T*>(component.Data);
        for (int i = 0; i < 3; ++i)
        {
            accessor.Scale[i] = scale[i];
            accessor.Offset[i] = offset[i];
        }
    }
};

} // namespace irr::video

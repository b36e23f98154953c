// Vertices described as separate typed arrays, one per component, as the
// scene database keeps them. Integer positions and first texture
// coordinates stand for stored * scale + offset; plain floats (type 6) are
// taken as they are.
#pragma once

#include "irrTypes.h"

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
};

} // namespace irr::video

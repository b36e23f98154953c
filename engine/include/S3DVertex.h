// The vertex records handed to GL as they lie in memory.
#pragma once

#include "SColor.h"
#include "vector2d.h"
#include "vector3d.h"

namespace irr::video
{

enum E_VERTEX_TYPE : u32
{
    EVT_STANDARD = 0,
    EVT_2TCOORDS = 1,
    EVT_TANGENTS = 2,
    // One S3DVertexComponentArrays record describes the vertices.
    EVT_COMPONENT_ARRAYS = 3
};

// Plain values laid out as GL reads them: position, normal, colour (ARGB
// bytes), then texture coordinates (0 to 1 across a texture, repeating beyond).
class S3DVertex
{
public:
    S3DVertex() = default;
    S3DVertex(const core::vector3df& position, const core::vector3df& normal, SColor color,
              const core::vector2df& texCoord)
        : Position(position), Normal(normal), Color(color), TexCoord(texCoord)
    {
    }
    S3DVertex(f32 x, f32 y, f32 z, f32 nx, f32 ny, f32 nz, SColor color, f32 u, f32 v)
        : Position(x, y, z), Normal(nx, ny, nz), Color(color), TexCoord(u, v)
    {
    }

    core::vector3df Position;
    core::vector3df Normal;
    SColor Color;
    core::vector2df TexCoord;
};

class S3DVertex2TCoords : public S3DVertex
{
public:
    S3DVertex2TCoords() = default;
    S3DVertex2TCoords(const S3DVertex& vertex, const core::vector2df& texCoord2)
        : S3DVertex(vertex), TexCoord2(texCoord2)
    {
    }

    core::vector2df TexCoord2;
};

class S3DVertexTangents : public S3DVertex
{
public:
    S3DVertexTangents() = default;
    S3DVertexTangents(const S3DVertex& vertex, const core::vector3df& tangent,
                      const core::vector3df& binormal)
        : S3DVertex(vertex), Tangent(tangent), Binormal(binormal)
    {
    }

    core::vector3df Tangent;
    core::vector3df Binormal;
};

static_assert(sizeof(S3DVertex) == 36);
static_assert(sizeof(S3DVertex2TCoords) == 44);
static_assert(sizeof(S3DVertexTangents) == 60);

// Bytes of one vertex of a type held in an array; 0 for the component-array
// record, which describes its vertices instead of holding them.
constexpr u32 getVertexPitchFromType(E_VERTEX_TYPE type)
{
    switch (type)
    {
    case EVT_STANDARD:
        return sizeof(S3DVertex);
    case EVT_2TCOORDS:
        return sizeof(S3DVertex2TCoords);
    case EVT_TANGENTS:
        return sizeof(S3DVertexTangents);
    case EVT_COMPONENT_ARRAYS:
        return 0;
    }
    return 0;
}

} // namespace irr::video

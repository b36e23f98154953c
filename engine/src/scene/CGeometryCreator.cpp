/*
 * Builds a sphere mesh in one buffer. The requested counts are first capped so that 16-bit indices
 * can reach all vertices, then the arrays are sized from them and filled by position. Ring
 * vertices come first, ring after ring, followed by the top pole at Y * P and the bottom pole at Y
 * * P + 1; the index writer relies on exactly this layout.
 */
#include "CGeometryCreator.h"

#include "CMeshBuffer.h"
#include "SMesh.h"
#include "irrMath.h"
#include "irrMemory.h"

#include <algorithm>
#include <cmath>

namespace irr::scene
{

// Keeps every index of the buffer within 16 bits.
static constexpr s64 MaxSphereVertexProduct = 32767;
static constexpr video::SColor SphereColor = 0x64FFFFFF;

struct SSphereCounts
{
    u32 X;
    u32 Y;
    // Vertices of one ring: X and the seam copy of the first.
    u32 P;
};

static SSphereCounts capSphereCounts(u32 polyCountX, u32 polyCountY)
{
    s64 x = std::max(polyCountX, 2u);
    s64 y = std::max(polyCountY, 2u);
    // Multiplied unsigned, as two counts near the 32-bit limit would overflow a signed 64-bit
    // product. For 200 by 200 the product 40000 is too large, so Y becomes 32767 / 201 = 163,
    // giving 163 * 201 + 2 = 32765 vertices.
    if (static_cast<u64>(x) * static_cast<u64>(y) > static_cast<u64>(MaxSphereVertexProduct))
    {
        if (x > y)
            x = MaxSphereVertexProduct / y - 1;
        else
            y = MaxSphereVertexProduct / (x + 1);
    }
    // A count above 16383 caps the other one below 2, which would divide the
    // angle steps by zero and run the indices past 16 bits.
    if (x < 2)
    {
        x = 2;
        y = std::min<s64>(y, MaxSphereVertexProduct / (x + 1));
    }
    if (y < 2)
    {
        y = 2;
        x = std::min<s64>(x, MaxSphereVertexProduct / y - 1);
    }
    return SSphereCounts{static_cast<u32>(x), static_cast<u32>(y), static_cast<u32>(x + 1)};
}

static void writeSphereIndices(const SSphereCounts& counts, core::array<u16>& indices)
{
    const u32 X = counts.X;
    const u32 Y = counts.Y;
    const u32 P = counts.P;
    u32 n = 0;
    // Two triangles per cell between ring k and the next make 6 * X * (Y - 1) indices. The two
    // pole caps add 6 * X, which fills the 6 * X * Y entries reserved by createSphereMesh.
    for (u32 k = 0; k + 1 < Y; ++k)
    {
        for (u32 j = 0; j < X; ++j)
        {
            const u32 c = k * P + j;
            const u32 band[6] = {c + P, c, c + 1, c + P, c + 1, c + 1 + P};
            for (u32 index : band)
                indices[n++] = static_cast<u16>(index);
        }
    }
    const u32 top = Y * P;
    const u32 bottom = Y * P + 1;
    const u32 last = (Y - 1) * P;
    for (u32 j = 0; j + 1 < X; ++j)
    {
        const u32 caps[6] = {top, j + 1, j, last + j, last + j + 1, bottom};
        for (u32 index : caps)
            indices[n++] = static_cast<u16>(index);
    }
    const u32 closing[6] = {top, X, X - 1, last + X - 1, last, bottom};
    for (u32 index : closing)
        indices[n++] = static_cast<u16>(index);
}

static f32 ringZeroTextureU(const core::vector3df& normal, f64 ringSine)
{
    f32 u = 0.5f;
    if (normal.Y != 1.0f && normal.Y != -1.0f)
    {
        // The normal's X over the ring's sine is the cosine of the longitude; rounding may push it
        // just past 1, where acos has no result. At 90 degrees this gives 0.25. At 270 degrees
        // acos gives 0.25 again, and the negative Z mirrors it to 0.75.
        const f64 cosine = core::clamp(normal.X / ringSine, -1.0, 1.0);
        u = static_cast<f32>(std::acos(cosine) * 0.5 * (1.0 / core::PI64));
    }
    if (normal.Z < 0.0f)
        u = 1.0f - u;
    return u;
}

static void writeSphereRings(const SSphereCounts& counts, f32 radius,
                             core::array<video::S3DVertex>& vertices)
{
    const f64 longitudeStep = (2.0f * core::PI) / static_cast<f32>(counts.X);
    const f64 latitudeStep = core::PI / static_cast<f32>(counts.Y);
    const f64 r = radius;
    f64 latitude = 0.0;
    for (u32 k = 0; k < counts.Y; ++k)
    {
        // Advanced before use, because the top pole has a vertex of its own: with Y = 4 the rings
        // lie at 45, 90, 135 and 180 degrees.
        latitude += latitudeStep;
        const f64 ringSine = std::sin(latitude);
        const f32 v = static_cast<f32>(latitude * (1.0 / core::PI64));
        f64 longitude = 0.0;
        const u32 first = k * counts.P;
        for (u32 j = 0; j < counts.X; ++j)
        {
            video::S3DVertex& vertex = vertices[first + j];
            vertex.Position.set(static_cast<f32>(ringSine * (r * std::cos(longitude))),
                                static_cast<f32>(r * std::cos(latitude)),
                                static_cast<f32>(ringSine * (r * std::sin(longitude))));
            vertex.Normal = vertex.Position;
            vertex.Normal.normalize();
            // U depends only on the longitude, so later rings copy it from the same column one
            // ring up.
            vertex.TexCoord.X = k == 0 ? ringZeroTextureU(vertex.Normal, ringSine)
                                       : vertices[first + j - counts.P].TexCoord.X;
            vertex.TexCoord.Y = v;
            vertex.Color = SphereColor;
            longitude += longitudeStep;
        }
        // Same place as the ring's first vertex but with U = 1, so the last cell doesn't run the
        // texture backwards to 0.
        video::S3DVertex& seam = vertices[first + counts.X];
        seam = vertices[first];
        seam.TexCoord.X = 1.0f;
    }
}

IMesh* CGeometryCreator::createSphereMesh(f32 radius, u32 polyCountX, u32 polyCountY)
{
    const SSphereCounts counts = capSphereCounts(polyCountX, polyCountY);
    SMeshBuffer* buffer = new (EMH_DEFAULT) SMeshBuffer();
    buffer->Vertices.set_used(counts.Y * counts.P + 2);
    buffer->Indices.set_used(6 * counts.X * counts.Y);
    writeSphereIndices(counts, buffer->Indices);
    writeSphereRings(counts, radius, buffer->Vertices);

    const u32 top = counts.Y * counts.P;
    buffer->Vertices[top] = video::S3DVertex(0, radius, 0, 0, 1, 0, SphereColor, 0.5f, 0);
    buffer->Vertices[top + 1] = video::S3DVertex(0, -radius, 0, 0, -1, 0, SphereColor, 0.5f, 1);

    // Taken from the radius and not from the ring vertices, which may miss the equator: with Y = 3
    // the widest ring reaches only about 0.87 of the radius.
    buffer->BoundingBox.reset(buffer->Vertices[top + 1].Position);
    buffer->BoundingBox.addInternalPoint(buffer->Vertices[top].Position);
    buffer->BoundingBox.addInternalPoint(radius, 0, 0);
    buffer->BoundingBox.addInternalPoint(-radius, 0, 0);
    buffer->BoundingBox.addInternalPoint(0, 0, radius);
    buffer->BoundingBox.addInternalPoint(0, 0, -radius);

    SMesh* mesh = new (EMH_DEFAULT) SMesh();
    mesh->addMeshBuffer(buffer);
    buffer->drop();
    mesh->recalculateBoundingBox();
    return mesh;
}

} // namespace irr::scene

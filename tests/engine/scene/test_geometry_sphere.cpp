/*
 * Checks the sphere mesh built by CGeometryCreator: vertex and index layout, limits on the segment
 * counts, geometry and the zero radius case. With x segments and y rings the buffer holds y rings
 * of x + 1 vertices, then the top pole and the bottom pole. The Sphere wrapper owns the mesh for
 * the length of a test, and the tests address vertices by that layout, so a change in vertex order
 * affects nearly all of them.
 */
#include "../../../engine/src/scene/CGeometryCreator.h"
#include "CMeshBuffer.h"
#include "IMesh.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace irr;
using namespace irr::scene;

namespace
{

class Sphere
{
public:
    Sphere(f32 radius, u32 x, u32 y) : Mesh(CGeometryCreator::createSphereMesh(radius, x, y)) {}
    ~Sphere() { Mesh->drop(); }
    // The wrapper holds a single reference; a copy would drop it a second time.
    Sphere(const Sphere&) = delete;
    Sphere& operator=(const Sphere&) = delete;

    const SMeshBuffer& buffer() const
    {
        return *static_cast<const SMeshBuffer*>(Mesh->getMeshBuffer(0));
    }
    const video::S3DVertex& vertex(u32 i) const { return buffer().Vertices[i]; }

    IMesh* Mesh;
};

// An index at or above the vertex count would read outside the buffer, so comparing the largest
// one covers them all.
void expectEveryIndexBelowVertexCount(const SMeshBuffer& buffer)
{
    u32 largest = 0;
    for (u32 i = 0; i < buffer.getIndexCount(); ++i)
        largest = std::max<u32>(largest, buffer.getIndices()[i]);
    EXPECT_LT(largest, buffer.getVertexCount());
}

TEST(SphereMesh, BallLayout)
{
    const Sphere ball(0.08f, 8, 8);
    ASSERT_EQ(ball.Mesh->getMeshBufferCount(), 1u);
    EXPECT_EQ(ball.Mesh->getReferenceCount(), 1);
    EXPECT_EQ(ball.Mesh->getMeshBuffer(0)->getReferenceCount(), 1);
    const SMeshBuffer& buffer = ball.buffer();
    // Vertices per ring: 8 segments plus one that repeats the first position for the texture seam.
    constexpr u32 P = 9;
    // 8 rings * 9 + 2 poles = 74 vertices. Seven bands of 8 quads use 336 indices and the two pole
    // fans 48, together 384.
    ASSERT_EQ(buffer.getVertexCount(), 74u);
    ASSERT_EQ(buffer.getIndexCount(), 384u);
    EXPECT_EQ(buffer.Vertices.allocated_size(), 74u);
    EXPECT_EQ(buffer.Indices.allocated_size(), 384u);

    // Ring k lies at the angle (k + 1) * 180 / 8 degrees from the top. The first one, at 22.5
    // degrees, gives 0.08 * cos = 0.0739 and 0.08 * sin = 0.0306.
    EXPECT_NEAR(ball.vertex(0).Position.Y, 0.0739104f, 1e-6f);
    EXPECT_NEAR(ball.vertex(0).Position.X, 0.0306147f, 1e-6f);
    for (u32 j = 0; j < 8; ++j)
    {
        // The last ring reaches 180 degrees and shrinks to the bottom point, up to rounding. Its
        // vertices are still separate from the pole vertex.
        const video::S3DVertex& bottomRing = ball.vertex(7 * P + j);
        EXPECT_NEAR(bottomRing.Position.Y, -0.08f, 1e-7f);
        EXPECT_LT(std::fabs(bottomRing.Position.X), 1e-8f);
        EXPECT_LT(std::fabs(bottomRing.Position.Z), 1e-8f);
        EXPECT_NEAR(ball.vertex(j).TexCoord.X, j / 8.0f, 1e-4f) << j;
    }
    for (u32 k = 0; k < 8; ++k)
    {
        EXPECT_FLOAT_EQ(ball.vertex(k * P + 3).TexCoord.Y, (k + 1) / 8.0f) << k;
        const video::S3DVertex& first = ball.vertex(k * P);
        // The seam vertex shares position and normal with the first but has u = 1, so the texture
        // runs up to its edge instead of back to 0 across the last segment.
        const video::S3DVertex& seam = ball.vertex(k * P + 8);
        EXPECT_EQ(seam.Position, first.Position) << k;
        EXPECT_EQ(seam.Normal, first.Normal) << k;
        EXPECT_EQ(seam.TexCoord.X, 1.0f) << k;
    }
    for (const video::S3DVertex& vertex : buffer.Vertices)
        EXPECT_EQ(vertex.Color, video::SColor(0x64FFFFFF));

    const video::S3DVertex& top = ball.vertex(8 * P);
    const video::S3DVertex& bottom = ball.vertex(8 * P + 1);
    EXPECT_EQ(top.Position, core::vector3df(0, 0.08f, 0));
    EXPECT_EQ(top.Normal, core::vector3df(0, 1, 0));
    EXPECT_EQ(top.TexCoord, core::vector2df(0.5f, 0));
    EXPECT_EQ(bottom.Position, core::vector3df(0, -0.08f, 0));
    EXPECT_EQ(bottom.Normal, core::vector3df(0, -1, 0));
    EXPECT_EQ(bottom.TexCoord, core::vector2df(0.5f, 1));

    const u16* indices = buffer.getIndices();
    EXPECT_EQ(indices[0], P);
    EXPECT_EQ(indices[1], 0);
    EXPECT_EQ(indices[2], 1);
    constexpr u32 last = 7 * P;
    // The bottom fan closes with vertex 0 of the last ring and not with the seam vertex: 70, 63
    // and the pole 73.
    EXPECT_EQ(indices[381], last + 7);
    EXPECT_EQ(indices[382], last);
    EXPECT_EQ(indices[383], 8 * P + 1);

    EXPECT_EQ(buffer.getBoundingBox().MinEdge, core::vector3df(-0.08f, -0.08f, -0.08f));
    EXPECT_EQ(buffer.getBoundingBox().MaxEdge, core::vector3df(0.08f, 0.08f, 0.08f));
    EXPECT_EQ(ball.Mesh->getBoundingBox(), buffer.getBoundingBox());
    EXPECT_EQ(buffer.getMaterial(), video::SMaterial());
    EXPECT_EQ(buffer.getHardwareMappingHint_Vertex(), EHM_NEVER);
}

TEST(SphereMesh, CountsAreCappedToSixteenBitIndices)
{
    struct Case
    {
        u32 x;
        u32 y;
        u32 vertices;
        u32 indices;
    };
    // Expected sizes are (x + 1) * y + 2 vertices and 6 * x * y indices after limiting. Counts
    // below 2 are raised to 2, so 1 by 1 gives 3 * 2 + 2 = 8 and 24. For 200 by 200, y drops to
    // 32767 / 200 = 163, which gives 201 * 163 + 2 = 32765. The pair 181 by 181 stays whole, as
    // its product 32761 is below 32767.
    const Case cases[] = {
        {1, 1, 8, 24},
        {0, 5, 3 * 5 + 2, 6 * 2 * 5},
        {200, 200, 32765, 195600},
        {300, 200, 32602, 194400},
        {181, 181, 32944, 6 * 181 * 181},
        // Counts above 16383 would cap the other one to nothing.
        {30000, 20000, 10922 * 3 + 2, 6 * 2 * 10922},
        {40000, 40000, 2 * 16383 + 2, 6 * 16382 * 2},
        {0xFFFFFFFF, 7, 7 * (32767 / 7) + 2, 6 * (32767 / 7 - 1) * 7},
    };
    for (const Case& c : cases)
    {
        const Sphere sphere(1.0f, c.x, c.y);
        const SMeshBuffer& buffer = sphere.buffer();
        EXPECT_EQ(buffer.getVertexCount(), c.vertices) << c.x << " x " << c.y;
        EXPECT_EQ(buffer.getIndexCount(), c.indices) << c.x << " x " << c.y;
        expectEveryIndexBelowVertexCount(buffer);
        for (const video::S3DVertex& vertex : buffer.Vertices)
        {
            ASSERT_TRUE(std::isfinite(vertex.Position.X) && std::isfinite(vertex.TexCoord.X))
                << c.x << " x " << c.y;
        }
    }
}

TEST(SphereMesh, RingsLieOnTheSphereAndNormalsPointOut)
{
    const Sphere sphere(2.5f, 12, 7);
    const SMeshBuffer& buffer = sphere.buffer();
    for (const video::S3DVertex& vertex : buffer.Vertices)
    {
        EXPECT_NEAR(vertex.Position.getLength(), 2.5f, 1e-5f);
        // For a point at distance 2.5, a unit normal along the position gives exactly 2.5; one
        // pointing inward would give -2.5.
        EXPECT_NEAR(vertex.Normal.dotProduct(vertex.Position), 2.5f, 1e-5f);
    }
}

TEST(SphereMesh, ZeroRadiusKeepsPoleNormals)
{
    const Sphere sphere(0.0f, 4, 3);
    for (u32 j = 0; j < 4; ++j)
    {
        EXPECT_EQ(sphere.vertex(j).Position, core::vector3df(0, 0, 0));
        EXPECT_EQ(sphere.vertex(j).Normal, core::vector3df(0, 0, 0));
        // With a zero normal there is no direction to tell the vertices apart, so u is 0.25 for
        // all four instead of j / 4, and it stays a finite number.
        EXPECT_FLOAT_EQ(sphere.vertex(j).TexCoord.X, 0.25f);
    }
    // Three rings of 5 vertices come first, so the poles are at 15 and 16. Their normals hold even
    // though their positions coincide with the centre.
    EXPECT_EQ(sphere.vertex(3 * 5).Normal, core::vector3df(0, 1, 0));
    EXPECT_EQ(sphere.vertex(3 * 5 + 1).Normal, core::vector3df(0, -1, 0));
}

} // namespace

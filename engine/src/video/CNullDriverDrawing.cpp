// Drawing operations the base driver builds from the basic primitives, and
// the clipping of 2D images.
#include "CNullDriver.h"

#include "IMeshBuffer.h"
#include "ITexture.h"

#include <cmath>

namespace irr::video
{

// The end point of the indexed list and fan overloads and of mesh buffers without a hardware link.
// It only counts and never reads the vertices or indices, so null pointers do no harm here.
void CNullDriver::drawVertexPrimitiveList(const void*, u32, const void*, u32 primitiveCount,
                                          E_VERTEX_TYPE, scene::E_PRIMITIVE_TYPE, E_INDEX_TYPE)
{
    PrimitivesDrawn += primitiveCount;
    ++DrawCalls;
}

// The three list overloads differ only in the vertex type they pass on. That tag is all the
// receiver has to tell the layout behind the untyped pointer, so it must match the parameter type.
void CNullDriver::drawIndexedTriangleList(const S3DVertex* vertices, u32 vertexCount,
                                          const u16* indexList, u32 triangleCount)
{
    drawVertexPrimitiveList(vertices, vertexCount, indexList, triangleCount, EVT_STANDARD,
                            scene::EPT_TRIANGLES, EIT_16BIT);
}

void CNullDriver::drawIndexedTriangleList(const S3DVertex2TCoords* vertices, u32 vertexCount,
                                          const u16* indexList, u32 triangleCount)
{
    drawVertexPrimitiveList(vertices, vertexCount, indexList, triangleCount, EVT_2TCOORDS,
                            scene::EPT_TRIANGLES, EIT_16BIT);
}

void CNullDriver::drawIndexedTriangleList(const S3DVertexTangents* vertices, u32 vertexCount,
                                          const u16* indexList, u32 triangleCount)
{
    drawVertexPrimitiveList(vertices, vertexCount, indexList, triangleCount, EVT_TANGENTS,
                            scene::EPT_TRIANGLES, EIT_16BIT);
}

// A fan shares its first vertex between all triangles, so n triangles need n + 2 indices, where a
// list needs 3n.
void CNullDriver::drawIndexedTriangleFan(const S3DVertex* vertices, u32 vertexCount,
                                         const u16* indexList, u32 triangleCount)
{
    drawVertexPrimitiveList(vertices, vertexCount, indexList, triangleCount, EVT_STANDARD,
                            scene::EPT_TRIANGLE_FAN, EIT_16BIT);
}

void CNullDriver::drawIndexedTriangleFan(const S3DVertex2TCoords* vertices, u32 vertexCount,
                                         const u16* indexList, u32 triangleCount)
{
    drawVertexPrimitiveList(vertices, vertexCount, indexList, triangleCount, EVT_2TCOORDS,
                            scene::EPT_TRIANGLE_FAN, EIT_16BIT);
}

void CNullDriver::draw3DTriangle(const core::triangle3df& triangle, SColor color)
{
    draw3DLine(triangle.pointA, triangle.pointB, color);
    draw3DLine(triangle.pointB, triangle.pointC, color);
    draw3DLine(triangle.pointC, triangle.pointA, color);
}

// Corner pairs of a box's twelve edges; corner k takes the maximum x with
// bit 2, the maximum y with bit 0 and the maximum z with bit 1.
static constexpr u8 BoxEdges[12][2] = {{5, 1}, {1, 3}, {3, 7}, {7, 5}, {0, 2}, {2, 6},
                                       {6, 4}, {4, 0}, {1, 0}, {3, 2}, {7, 6}, {5, 4}};

void CNullDriver::draw3DBox(const core::aabbox3df& box, SColor color)
{
    // The corners are rebuilt as centre plus or minus half the extent, so each of the eight is
    // picked by the three bits of k alone. For k = 5, binary 101, that is maximum x, maximum y and
    // minimum z.
    const core::vector3df centre = box.getCenter();
    const core::vector3df half = box.MaxEdge - centre;
    core::vector3df corners[8];
    for (u32 k = 0; k < 8; ++k)
        corners[k] = core::vector3df((k & 4) ? centre.X + half.X : centre.X - half.X,
                                     (k & 1) ? centre.Y + half.Y : centre.Y - half.Y,
                                     (k & 2) ? centre.Z + half.Z : centre.Z - half.Z);
    // The two corners of an edge differ in exactly one bit: 5 and 1 differ in bit 2, so that edge
    // runs along x. The first four pairs go round the maximum y face, the next four round the
    // minimum y face, and the last four join them.
    for (const auto& edge : BoxEdges)
        draw3DLine(corners[edge[0]], corners[edge[1]], color);
}

void CNullDriver::draw2DImage(const ITexture* texture, const core::position2d<s32>& destPos)
{
    if (!texture)
        return;
    // The original size is used, so the whole image as it was loaded is drawn, in opaque white and
    // without a clip rectangle.
    const core::dimension2d<s32>& size = texture->getOriginalSize();
    draw2DImage(texture, destPos, core::rect<s32>(0, 0, size.Width, size.Height), nullptr,
                SColor(0xFFFFFFFF), false);
}

void CNullDriver::draw2DImage(const ITexture* texture, const core::position2d<s32>& pos,
                              const core::array<core::rect<s32>>& sourceRects,
                              const core::array<s32>& indices, s32 kerningWidth,
                              const core::rect<s32>* clipRect, SColor color,
                              bool useAlphaChannelOfTexture)
{
    // The pen position. It moves only after a rectangle is drawn, so a skipped index leaves no
    // gap.
    core::position2d<s32> target(pos);
    for (u32 i = 0; i < indices.size(); ++i)
    {
        const s32 index = indices[i];
        // An index from the caller's font or sprite data picks no rectangle
        // outside the list.
        if (index < 0 || static_cast<u32>(index) >= sourceRects.size())
            continue;
        const core::rect<s32>& source = sourceRects[static_cast<u32>(index)];
        draw2DImage(texture, target, source, clipRect, color, useAlphaChannelOfTexture);
        // With pos.X = 10, widths 8 and 6 and a kerning of 1, the images start at x = 10 and 19,
        // and the pen ends at 26.
        target.X += source.getWidth() + kerningWidth;
    }
}

void CNullDriver::draw2DRectangle(SColor color, const core::rect<s32>& pos,
                                  const core::rect<s32>* clip)
{
    draw2DRectangle(pos, color, color, color, color, clip);
}

void CNullDriver::draw2DPolygon(core::position2d<s32> center, f32 radius, SColor color, s32 count)
{
    if (count < 2)
        return;
    core::position2d<s32> first;
    core::position2d<s32> previous;
    for (s32 j = 0; j < count; ++j)
    {
        // The angle of vertex j, as its share of a full turn in radians: with count = 4, vertex 1
        // lies a quarter turn on. Sine goes to x and cosine to y, so vertex 0 lies at center.Y +
        // radius. The casts truncate towards zero.
        const f32 p = static_cast<f32>(j) / static_cast<f32>(count) * 6.2831855f;
        const core::position2d<s32> vertex(
            center.X + static_cast<s32>(radius * std::sin(static_cast<f64>(p))),
            center.Y + static_cast<s32>(radius * std::cos(static_cast<f64>(p))));
        // The first vertex has no predecessor to join to; it is kept so that the outline can be
        // closed after the loop.
        if (j == 0)
            first = vertex;
        else
            draw2DLine(vertex, previous, color);
        previous = vertex;
    }
    // The loop has drawn count - 1 lines, and this one closes the ring.
    draw2DLine(previous, first, color);
}

void CNullDriver::drawMeshBuffer(const scene::IMeshBuffer* meshBuffer)
{
    if (!meshBuffer)
        return;
    // The hardware copy is preferred. The return below it matters, because going on would draw the
    // buffer a second time from memory.
    if (SHWBufferLink* link = getBufferLink(meshBuffer))
    {
        drawHardwareBuffer(link);
        return;
    }
    // The indices are taken as a triangle list, three to a triangle; the division drops an
    // incomplete last one, so 10 indices give 3 triangles.
    drawVertexPrimitiveList(meshBuffer->getVertices(), meshBuffer->getVertexCount(),
                            meshBuffer->getIndices(), meshBuffer->getIndexCount() / 3,
                            meshBuffer->getVertexType(), scene::EPT_TRIANGLES,
                            meshBuffer->getIndexType());
}

// Each channel mixed as m a + (1 - m) b, truncated.
static SColor mix(SColor a, SColor b, f32 m)
{
    // With m between 0 and 1 the result stays between x and y, which keeps it within a colour
    // channel. For m = 0.25, x = 0 and y = 255 it is 191.25, stored as 191.
    const auto channel = [m](u32 x, u32 y)
    { return static_cast<u32>(m * static_cast<f32>(x) + (1.0f - m) * static_cast<f32>(y)); };
    return SColor(channel(a.getAlpha(), b.getAlpha()), channel(a.getRed(), b.getRed()),
                  channel(a.getGreen(), b.getGreen()), channel(a.getBlue(), b.getBlue()));
}

// A destination of no width or height gives nothing to move by.
static f32 fraction(s32 part, s32 whole)
{
    return whole != 0 ? static_cast<f32>(part) / static_cast<f32>(whole) : 0.0f;
}

// Keeps the weight given to mix() within 0 to 1; outside that range a channel could turn negative,
// and converting a negative float to u32 is undefined.
static f32 clamped(f32 f)
{
    return f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
}

// Corner colours in the order upper-left, lower-left, lower-right, upper-right.
enum ECorner
{
    // The values index the four-colour array that callers pass to clip(), so their order is part
    // of that method's contract.
    UPPER_LEFT,
    LOWER_LEFT,
    LOWER_RIGHT,
    UPPER_RIGHT
};

// Moves one texture edge the fraction f of the way to the opposite edge, and
// the two corner colours on that side towards the colours across from them.
static void moveEdge(f32 f, f32& edge, f32 opposite, SColor* colors, ECorner first,
                     ECorner firstAcross, ECorner second, ECorner secondAcross)
{
    // An edge at 1 with its opposite at 0 and f = 0.25 moves to 0.75. The formula also works for
    // mirrored coordinates, as the sign of the difference gives the direction.
    edge += f * (opposite - edge);
    if (!colors)
        return;
    const f32 m = clamped(f);
    // Only the two corners on the moving side are written and only those across are read, so the
    // order of these two lines does not matter.
    colors[first] = mix(colors[firstAcross], colors[first], m);
    colors[second] = mix(colors[secondAcross], colors[second], m);
}

bool CNullDriver::clip(core::rect<s32>& destination, core::rect<f32>& uv,
                       const core::rect<s32>& clipRect, SColor* colors)
{
    core::position2d<s32>& upper = destination.UpperLeftCorner;
    core::position2d<s32>& lower = destination.LowerRightCorner;
    const core::position2d<s32>& clipUpper = clipRect.UpperLeftCorner;
    const core::position2d<s32>& clipLower = clipRect.LowerRightCorner;
    // The comparisons are strict, so rectangles that merely share an edge count as meeting; the
    // result is then true with a destination of zero width or height.
    if (clipLower.X < upper.X || clipLower.Y < upper.Y || lower.X < clipUpper.X ||
        lower.Y < clipUpper.Y)
        return false;

    // Each side is cut in turn, with the texture edge moved before the destination edge because
    // the fraction needs the old width. For a destination of 0 to 100, texture 0 to 1 and a clip
    // of 25 to 75, the right cut gives 25 / 100, so the texture's right edge becomes 0.75.
    if (clipLower.X < lower.X)
    {
        moveEdge(fraction(lower.X - clipLower.X, lower.X - upper.X), uv.LowerRightCorner.X,
                 uv.UpperLeftCorner.X, colors, UPPER_RIGHT, UPPER_LEFT, LOWER_RIGHT, LOWER_LEFT);
        lower.X = clipLower.X;
    }
    if (clipLower.Y < lower.Y)
    {
        moveEdge(fraction(lower.Y - clipLower.Y, lower.Y - upper.Y), uv.LowerRightCorner.Y,
                 uv.UpperLeftCorner.Y, colors, LOWER_LEFT, UPPER_LEFT, LOWER_RIGHT, UPPER_RIGHT);
        lower.Y = clipLower.Y;
    }
    // Works on the width left by the right cut. Continuing the example, the fraction is 25 / 75,
    // and a third of the way from 0 to 0.75 puts the left texture edge at 0.25, which matches 25
    // of the original 100.
    if (upper.X < clipUpper.X)
    {
        moveEdge(fraction(clipUpper.X - upper.X, lower.X - upper.X), uv.UpperLeftCorner.X,
                 uv.LowerRightCorner.X, colors, UPPER_LEFT, UPPER_RIGHT, LOWER_LEFT, LOWER_RIGHT);
        upper.X = clipUpper.X;
    }
    // By now both corners on the left and right carry their horizontally cut colours, so this
    // vertical step blends values that already fit the narrower rectangle.
    if (upper.Y < clipUpper.Y)
    {
        moveEdge(fraction(clipUpper.Y - upper.Y, lower.Y - upper.Y), uv.UpperLeftCorner.Y,
                 uv.LowerRightCorner.Y, colors, UPPER_LEFT, LOWER_LEFT, UPPER_RIGHT, LOWER_RIGHT);
        upper.Y = clipUpper.Y;
    }
    return true;
}

} // namespace irr::video

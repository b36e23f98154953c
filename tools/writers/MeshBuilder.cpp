/*
 * Gathers quads into shared vertex arrays and one index list per material, then turns them into a
 * geometry. useMaterial chooses the list that later quads go to; quad and flatQuad append, and
 * finish copies the result out without changing the builder. Vertices are not shared between
 * quads, so four are added for each.
 */
#include "MeshBuilder.h"

#include <algorithm>
#include <cmath>

namespace writers
{

Vec3 cross(Vec3 a, Vec3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float dot(Vec3 a, Vec3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec3 normalised(Vec3 a)
{
    const float length = std::sqrt(dot(a, a));
    // A vector of length zero is returned as it is, which avoids dividing by zero.
    return length > 0 ? a * (1.0f / length) : a;
}

Rgb mix(Rgb a, Rgb b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

static std::uint8_t channel(float value)
{
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

void MeshBuilder::useMaterial(std::int32_t material)
{
    const auto found = std::find(Materials.begin(), Materials.end(), material);
    // Materials and Indices run in parallel and Current indexes both. The position is taken before
    // push_back, which can invalidate the iterator; for a new material it equals the old size, the
    // slot about to be added. Choosing a known material again continues its list.
    Current = static_cast<std::size_t>(found - Materials.begin());
    if (found == Materials.end())
    {
        Materials.push_back(material);
        Indices.emplace_back();
    }
}

void MeshBuilder::quad(const std::array<Vec3, 4>& corners, const std::array<Vec2, 4>& uv,
                       const std::array<Rgb, 4>& colours, std::uint8_t alpha)
{
    // Without a chosen material there would be no index list to append to.
    if (Materials.empty())
        useMaterial(0);
    const auto first = static_cast<std::uint16_t>(vertexCount());
    for (int i = 0; i < 4; ++i)
    {
        Positions.insert(Positions.end(), {corners[i].x, corners[i].y, corners[i].z});
        Coordinates.insert(Coordinates.end(), {uv[i].u, uv[i].v});
        Colours.insert(Colours.end(), {channel(colours[i].r), channel(colours[i].g),
                                       channel(colours[i].b), alpha});
    }
    // Past the limit the indices wrap; finish() refuses such a geometry.
    std::vector<std::uint16_t>& list = Indices[Current];
    // Two triangles that share the diagonal from corner 0 to corner 2; the second quad, with first
    // = 4, adds 4, 5, 6, 4, 6, 7.
    for (int k : {0, 1, 2, 0, 2, 3})
        list.push_back(static_cast<std::uint16_t>(first + k));
}

void MeshBuilder::flatQuad(const std::array<Vec3, 4>& corners, Rgb colour, float tile)
{
    // Texture axes along the quad's first edge and across it.
    const Vec3 along = normalised(corners[1] - corners[0]);
    const Vec3 normal = normalised(cross(corners[1] - corners[0], corners[3] - corners[0]));
    const Vec3 across = cross(normal, along);
    // Coordinates are measured from the world origin, not from a corner, so neighbouring quads in
    // one plane with the same direction continue the texture. With a tile of 2, a corner 4 along
    // the first edge from the origin gets u = 2.
    std::array<Vec2, 4> uv;
    for (int i = 0; i < 4; ++i)
        uv[i] = {dot(corners[i], along) / tile, -dot(corners[i], across) / tile};
    quad(corners, uv, {colour, colour, colour, colour});
}

static std::array<float, 6> boxOf(const std::vector<float>& positions,
                                  const std::vector<std::uint16_t>* indices)
{
    // Three minima, then three maxima; with no vertices the box stays all zero.
    std::array<float, 6> box{0, 0, 0, 0, 0, 0};
    bool first = true;
    auto take = [&](std::size_t v)
    {
        for (int a = 0; a < 3; ++a)
        {
            const float value = positions[3 * v + a];
            box[a] = first ? value : std::min(box[a], value);
            box[3 + a] = first ? value : std::max(box[3 + a], value);
        }
        first = false;
    };
    if (indices)
        for (std::uint16_t v : *indices)
            take(v);
    else
        for (std::size_t v = 0; v < positions.size() / 3; ++v)
            take(v);
    return box;
}

bool MeshBuilder::finish(BdaeGeometry& geometry, std::string& error) const
{
    // Checked before the geometry is touched, so a refusal leaves the caller's object as it was.
    if (vertexCount() > MaxVertices)
    {
        error = "geometry '" + Id + "' has " + std::to_string(vertexCount()) +
                " vertices, more than " + std::to_string(MaxVertices);
        return false;
    }
    geometry = {};
    geometry.id = Id;
    geometry.sources = {floatSource(Positions), floatSource(Coordinates), byteSource(Colours)};
    for (const std::vector<std::uint16_t>& list : Indices)
    {
        BdaeMeshBuffer buffer;
        // 0, 1 and 2 are positions in the source list above, so the two must change together.
        buffer.sources = {0, -1, 1, -1, 2};
        buffer.indices = list;
        // Covers only the vertices this material's indices use, while the geometry's own box
        // covers them all.
        buffer.box = boxOf(Positions, &list);
        geometry.buffers.push_back(std::move(buffer));
    }
    geometry.box = boxOf(Positions, nullptr);
    return true;
}

} // namespace writers

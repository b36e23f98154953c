/*
 * Renders one ground shadow per animation pose into cells of shared atlas images. For each pose
 * the mesh is skinned to the skeleton, projected along the light onto the ground, rasterised into
 * an oversampled grid, then averaged and blurred into the cell's alpha. A 16-bit entry per frame
 * names the atlas and cell, and both the drawing here and the encoded table use it.
 */
#include "ShadowFrames.h"

#include <algorithm>
#include <cmath>

namespace writers::player
{

// The low ten bits hold the cell and the bits above them the atlas. With at least two atlases,
// frame 1030 is atlas 1, cell 6, stored as 1024 + 6.
std::uint16_t shadowEntry(int frame)
{
    const int atlas = std::min(frame / 1024, ShadowAtlasCount - 1);
    const int cell = frame - atlas * 1024;
    return static_cast<std::uint16_t>(atlas << 10 | cell);
}

// Two bytes per entry, low byte first, in the order given.
std::vector<std::uint8_t> encodeShadowTable(const std::vector<std::uint16_t>& entries)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(2 * entries.size());
    for (std::uint16_t e : entries)
    {
        bytes.push_back(static_cast<std::uint8_t>(e));
        bytes.push_back(static_cast<std::uint8_t>(e >> 8));
    }
    return bytes;
}

// Cells run left to right, and their rows from the bottom of the image upward. With a grid of 4 in
// an atlas 1024 wide, cell 5 has size 256, x = 256 and y = 1024 - 2 * 256 = 512.
void shadowCellOrigin(int atlas, int cell, int& x, int& y, int& size)
{
    const int g = shadowGrid(atlas);
    size = ShadowAtlasSize / g;
    x = (cell % g) * size;
    y = ShadowAtlasSize - (cell / g + 1) * size;
}

namespace
{

// Where the light (-1, 0, 9) casts a point on the ground.
constexpr float LightX = -1.0f / 9.0f, LightY = 0.0f;
// Samples per pixel along each axis, so a pixel's coverage moves in steps of 1/16.
constexpr int Supersample = 4;

struct Point2
{
    float x, y;
};

// Twice the signed area of a, b, p: positive when p lies to the left of the line from a to b, with
// y upward.
float edge(Point2 a, Point2 b, Point2 p)
{
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// Marks the samples of the grid (n by n over the shadow square) inside the
// triangle.
void fill(std::vector<std::uint8_t>& grid, int n, Point2 a, Point2 b, Point2 c)
{
    // Projection can turn a triangle either way round. Swapping two corners makes it
    // counter-clockwise, so the inside test below needs only one sign.
    if (edge(a, b, c) < 0)
        std::swap(b, c);
    // Samples per ground unit. The square from -ShadowHalfSize to +ShadowHalfSize maps to 0 to n,
    // with its centre at n / 2.
    const float scale = n / (2 * ShadowHalfSize);
    auto toGrid = [&](Point2 p) {
        return Point2{(p.x + ShadowHalfSize) * scale, (p.y + ShadowHalfSize) * scale};
    };
    a = toGrid(a);
    b = toGrid(b);
    c = toGrid(c);
    // The bounds are clamped to the grid, so a shadow reaching beyond the square is cut off there,
    // and a triangle wholly outside leaves a loop with nothing to do.
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
    const int x1 = std::min(n - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
    const int y1 = std::min(n - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
        {
            const Point2 p{x + 0.5f, y + 0.5f};
            // Samples are set, not added up, so overlapping triangles such as a body's front and
            // back do not count twice.
            if (edge(a, b, p) >= 0 && edge(b, c, p) >= 0 && edge(c, a, p) >= 0)
                grid[std::size_t(y) * n + x] = 1;
        }
}

} // namespace

// Entry i belongs to pose i. Too many poses fail before `out` is touched; otherwise its earlier
// contents are replaced.
bool castShadows(const PlayerMesh& mesh, const Skeleton& skeleton, const std::vector<Pose>& poses,
                 ShadowAtlases& out, std::string& error)
{
    if (poses.size() > MaxShadowFrames)
    {
        error = std::to_string(poses.size()) + " frames are more than the shadow atlases hold (" +
                std::to_string(MaxShadowFrames) + ")";
        return false;
    }
    // Everything starts as transparent black, and later only alpha is written, so the shadow
    // colour stays black.
    for (auto& image : out.rgba)
        image.assign(std::size_t(ShadowAtlasSize) * ShadowAtlasSize * 4, 0);
    out.entries.clear();
    // The joint positions of the default pose, from which each vertex's offset to its joint is
    // measured.
    const WorldPose rest = solveWorld(skeleton, Pose());
    const std::size_t vertices = mesh.positions.size() / 3;
    std::vector<Point2> cast(vertices);
    for (std::size_t frame = 0; frame < poses.size(); ++frame)
    {
        const WorldPose world = solveWorld(skeleton, poses[frame]);
        const Vec3 centre = poses[frame].root;
        for (std::size_t v = 0; v < vertices; ++v)
        {
            const Vec3 p{mesh.positions[3 * v], mesh.positions[3 * v + 1],
                         mesh.positions[3 * v + 2]};
            Vec3 posed{};
            const auto& joints = mesh.joints[v];
            // A negative second joint means the vertex follows one joint fully; otherwise the two
            // joints count half each.
            const int count = joints[1] < 0 ? 1 : 2;
            for (int k = 0; k < count; ++k)
            {
                const int j = joints[k];
                posed =
                    posed + (world.position[j] + rotate(world.rotation[j], p - rest.position[j])) *
                                (1.0f / count);
            }
            // A point is shifted by a ninth of its height toward +x: at height 1.8 it lands 0.2
            // further along. Points below the ground are treated as lying on it, without a shift.
            // Subtracting the root keeps the figure centred in its cell wherever it moves.
            const float height = std::max(0.0f, posed.z);
            cast[v] = {posed.x - height * LightX - centre.x, posed.y - height * LightY - centre.y};
        }
        const std::uint16_t entry = shadowEntry(static_cast<int>(frame));
        out.entries.push_back(entry);
        int x0, y0, size;
        shadowCellOrigin(entry >> 10, entry & 1023, x0, y0, size);
        const int n = size * Supersample;
        std::vector<std::uint8_t> grid(std::size_t(n) * n, 0);
        for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
            fill(grid, n, cast[mesh.indices[i]], cast[mesh.indices[i + 1]],
                 cast[mesh.indices[i + 2]]);
        // Coverage per pixel, then a small blur for the soft edge; a pixel
        // half covered is already fully dark, as a body's shadow is at its
        // core. The cell's border stays clear so neighbours never bleed in.
        std::vector<float> cover(std::size_t(size) * size, 0.0f);
        // Each marked sample adds 1/16 to its pixel, so a fully covered one reaches 1.
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                cover[std::size_t(y / Supersample) * size + x / Supersample] +=
                    grid[std::size_t(y) * n + x] / float(Supersample * Supersample);
        std::vector<std::uint8_t>& image = out.rgba[entry >> 10];
        // Leaving out the outermost pixels also keeps the 3 by 3 neighbourhood below inside
        // `cover`.
        for (int y = 1; y + 1 < size; ++y)
            for (int x = 1; x + 1 < size; ++x)
            {
                float sum = 0, weights = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                    {
                        // Weights are 4 for the centre, 2 for the sides and 1 for the corners, 16
                        // in all.
                        const float w = (dx == 0 ? 2.0f : 1.0f) * (dy == 0 ? 2.0f : 1.0f);
                        sum += w * cover[std::size_t(y + dy) * size + x + dx];
                        weights += w;
                    }
                // The cell's rows run toward +y on the ground (see
                // shadowCellOrigin), as the grid's do.
                const std::size_t at = (std::size_t(y0 + y) * ShadowAtlasSize + x0 + x) * 4;
                // A blurred coverage of 0.25 gives alpha 128, and 0.5 or more gives 255; the clamp
                // stops the doubled value from overflowing the byte.
                image[at + 3] = static_cast<std::uint8_t>(
                    std::lround(std::min(1.0f, 2.0f * sum / weights) * 255));
            }
    }
    return true;
}

} // namespace writers::player

// Builds one geometry of a binary scene file from coloured, textured faces:
// positions, texture coordinates and vertex colours in the separate layout,
// one mesh buffer per material, 16-bit indices.
#pragma once

#include "BdaeWriter.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace writers
{

struct Vec3
{
    float x = 0, y = 0, z = 0;
};

inline Vec3 operator+(Vec3 a, Vec3 b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(Vec3 a, Vec3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator*(Vec3 a, float s)
{
    return {a.x * s, a.y * s, a.z * s};
}
Vec3 cross(Vec3 a, Vec3 b);
Vec3 normalised(Vec3 a);
float dot(Vec3 a, Vec3 b);

struct Rgb
{
    float r = 1, g = 1, b = 1;
};

inline Rgb operator*(Rgb c, float s)
{
    return {c.r * s, c.g * s, c.b * s};
}
Rgb mix(Rgb a, Rgb b, float t);

struct Vec2
{
    float u = 0, v = 0;
};

class MeshBuilder
{
public:
    // The most vertices one geometry may hold: indices are 16 bits.
    static constexpr std::size_t MaxVertices = 65535;

    explicit MeshBuilder(std::string id) : Id(std::move(id)) {}

    // The faces that follow go to the buffer drawn with this material (an
    // index into the scene's materials).
    void useMaterial(std::int32_t material);
    // A quad a, b, c, d in order around its edge, as two triangles.
    void quad(const std::array<Vec3, 4>& corners, const std::array<Vec2, 4>& uv,
              const std::array<Rgb, 4>& colours, std::uint8_t alpha = 255);
    // The quad in one colour, its texture coordinates the corners' positions
    // on the quad's plane divided by `tile` (metres per texture repeat).
    void flatQuad(const std::array<Vec3, 4>& corners, Rgb colour, float tile = 1.0f);
    // The four upright sides of the box between `low` and `high`, each shaded
    // by `shade` of its outward normal; with `capped` also the top.
    template <class Shade> void box(Vec3 low, Vec3 high, Rgb colour, bool capped, Shade shade)
    {
        const Vec3 c[8] = {{low.x, low.y, low.z},    {high.x, low.y, low.z},
                           {high.x, high.y, low.z},  {low.x, high.y, low.z},
                           {low.x, low.y, high.z},   {high.x, low.y, high.z},
                           {high.x, high.y, high.z}, {low.x, high.y, high.z}};
        const int sides[4][4] = {{0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
        const Vec3 normals[4] = {{0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}};
        for (int s = 0; s < 4; ++s)
            flatQuad({c[sides[s][0]], c[sides[s][1]], c[sides[s][2]], c[sides[s][3]]},
                     colour * shade(normals[s]));
        if (capped)
            flatQuad({c[4], c[5], c[6], c[7]}, colour * shade(Vec3{0, 0, 1}));
    }

    bool empty() const { return Positions.empty(); }
    std::size_t vertexCount() const { return Positions.size() / 3; }
    // The material of each buffer, in buffer order.
    const std::vector<std::int32_t>& materials() const { return Materials; }
    // The geometry record; false when it holds more than MaxVertices.
    bool finish(BdaeGeometry& geometry, std::string& error) const;

private:
    std::string Id;
    std::vector<float> Positions;
    std::vector<float> Coordinates;
    std::vector<std::uint8_t> Colours;
    std::vector<std::int32_t> Materials;
    std::vector<std::vector<std::uint16_t>> Indices;
    std::size_t Current = 0;
};

} // namespace writers

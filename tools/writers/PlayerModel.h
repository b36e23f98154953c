// The ten player models: a readable look per model (height, build, skin,
// hair and kit colours), and the generator that dresses the shared skeleton
// with one skinned mesh of rounded parts and a racket in the right hand.
#pragma once

#include "BdaeWriter.h"
#include "PlayerRig.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace writers::player
{

using Colour = std::array<std::uint8_t, 3>;

enum class HairStyle
{
    Crop,
    Short,
    Curly,
    Ponytail,
    Bun,
    Long
};

struct PlayerLook
{
    int model = 0;
    float height = 1.83f;
    float build = 1.0f;
    Colour skin{}, hair{}, shirt{}, trim{}, bottoms{}, shoes{}, racket{};
    HairStyle hairStyle = HairStyle::Short;
    bool skirt = false;
};

constexpr int PlayerModelCount = 10;
// The scene file of each model, by model index.
extern const std::array<const char*, PlayerModelCount> PlayerFileNames;

// "players.txt": one line per model, '#' starts a comment line:
//   MODEL HEIGHT BUILD SKIN HAIR STYLE SHIRT TRIM BOTTOMS SHOES RACKET
// colours as six hexadecimal digits, STYLE one of crop, short, curly,
// ponytail, bun, long, BOTTOMS a colour followed by "shorts" or "skirt".
// All ten models once each; false with a message naming the line.
bool parsePlayerLooks(const std::string& text, std::vector<PlayerLook>& looks, std::string& error);

// The most vertices one skinned mesh may have: one draw's skinned
// positions and normals (24 bytes a vertex) fit a 64 KB scratch heap.
constexpr std::size_t MaxSkinnedVertices = 2700;

Skeleton skeletonOf(const PlayerLook& look);

// The body in the rest pose: per vertex its position, normal, colour (the
// kit's colour with the shape's shading) and the joints it follows (one at
// full weight, or two at half weight each; the second is -1 when rigid).
struct PlayerMesh
{
    std::vector<float> positions, normals;
    std::vector<std::uint8_t> colours;
    std::vector<std::uint16_t> indices;
    std::vector<std::array<int, 2>> joints;

    std::uint16_t vertex(Vec3 p, Vec3 n, Colour c, int joint, int other = -1);
    void triangle(std::uint16_t a, std::uint16_t b, std::uint16_t c);
};
PlayerMesh playerMesh(const PlayerLook& look);

// The model's scene: the "Bip01" joint tree (racket nodes under the right
// hand) and one node instancing the skinned body.
BdaeScene playerScene(const PlayerLook& look);

} // namespace writers::player

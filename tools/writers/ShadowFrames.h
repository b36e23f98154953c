// The players' soft shadows: for every frame of the animation timeline the
// posed body's silhouette, cast on the ground from the light and blurred,
// packed as one cell of six shadow atlases, and the frame table
// ("ShadowIFL.bin") that names each frame's atlas and cell.
#pragma once

#include "PlayerModel.h"

#include <array>
#include <cstdint>
#include <vector>

namespace writers::player
{

constexpr int ShadowAtlasCount = 6;
constexpr int ShadowAtlasSize = 512;
// The shadow square's half-size on the ground, metres, around Bip01.
constexpr float ShadowHalfSize = 1.5f;
// Cells per row: 32 in every atlas but the last, which has 16.
constexpr int shadowGrid(int atlas)
{
    return atlas == ShadowAtlasCount - 1 ? 16 : 32;
}
constexpr int MaxShadowFrames = 5 * 32 * 32 + 16 * 16;

// The table entry of a frame: atlas in bits 15 to 10, cell below.
std::uint16_t shadowEntry(int frame);
// Little-endian 16-bit entries, no header.
std::vector<std::uint8_t> encodeShadowTable(const std::vector<std::uint16_t>& entries);

struct ShadowAtlases
{
    // Six RGBA images of ShadowAtlasSize squared, rows from the top.
    std::array<std::vector<std::uint8_t>, ShadowAtlasCount> rgba;
    std::vector<std::uint16_t> entries;
};

// Casts the mesh in each pose; false with a message when the poses are
// more than the atlases hold.
bool castShadows(const PlayerMesh& mesh, const Skeleton& skeleton, const std::vector<Pose>& poses,
                 ShadowAtlases& out, std::string& error);

// Where a cell's pixels lie in its atlas: texture coordinates grow with the
// image's rows, and the shadow node maps row r of a g-grid to v from
// 1 - (r + 1) / g to 1 - r / g; inside a cell, rows grow toward +y.
void shadowCellOrigin(int atlas, int cell, int& x, int& y, int& size);

} // namespace writers::player

// The procedural textures of the courts and the match markers. Every picture
// is a pure function of its arguments (a fixed pseudo-random sequence where
// it needs variety), with power-of-two sides.
#pragma once

#include "CourtScenes.h"
#include "PngWriter.h"

#include <cstdint>
#include <string>

namespace writers
{

// Light grain the vertex colours tint: grass blades, clay grit, acrylic sand.
PngImage surfaceTexture(CourtSurface surface);
// One row of spectators across the texture's width over the court's seats.
PngImage crowdTexture(const CourtLook& look);
// Advertising boards: panels of plain shapes in the court's colours.
PngImage boardsTexture(const CourtLook& look);
// The net's mesh: dark cord with see-through holes.
PngImage netTexture();
// A target area: translucent fill inside an opaque border.
PngImage areaTexture();

// File names of the shared court textures. The large ones (surfaces, crowd,
// boards) are native texture files that carry their mip levels: seen from
// afar they would break into shimmering noise without them, and the game
// loads textures with mip-map generation off.
inline constexpr const char* NetTextureName = "court_net.png";
inline constexpr const char* AreaTextureName = "tut_area.png";
std::string surfaceTextureName(CourtSurface surface);
std::string crowdTextureName(const CourtLook& look);
std::string boardsTextureName(const CourtLook& look);

} // namespace writers

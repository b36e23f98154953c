// Sprite sheets drawn from their description alone: each module names its
// size and the shapes that draw it (rounded panels with gradients, outlines,
// discs, rings, polygons, lines, FreeType text, world maps, flags and court
// plans); the modules are packed into a texture whose sides are powers of
// two, and the frames and animations place them.
#pragma once

#include "SpriteWriter.h"

#include <string>

namespace tennisdata
{

inline constexpr const char* SheetSansFace =
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
inline constexpr const char* SheetBoldFace =
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf";
inline constexpr const char* SheetJapaneseFace =
    "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf";

// True when the JSON text is a sheet description (it has a "sheet" object).
bool isSheetDescription(const std::string& text);

// Draws and packs the sheet; false with a message naming the first problem.
bool buildSheet(const std::string& text, writers::SpriteDescription& sprite,
                writers::SpriteTexture& texture, std::string& error);

} // namespace tennisdata

// The bundle's sprite archive, drawn from the readable sheet descriptions
// and the font styles.
#pragma once

#include "ZipWriter.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tennisdata
{

// "sprites.pak": every sheet of data/sheets, the sprite fonts of
// data/fonts.json, "charTable.txt" and the default font image.
bool generateSpriteContent(const std::filesystem::path& dataDir,
                           std::vector<writers::ZipEntry>& entries, std::string& error);

} // namespace tennisdata

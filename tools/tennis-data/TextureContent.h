// The bundle's made textures, drawn in code rather than read from data/.
#pragma once

#include "ZipWriter.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tennisdata
{

// "texture.pak": the crosshair sheets and the match's marker textures.
bool generateTextureContent(const std::filesystem::path& dataDir,
                            std::vector<writers::ZipEntry>& entries, std::string& error);

} // namespace tennisdata

// The bundle's animation clips, each made from its family's keys, its
// children's uses and an optional layout.
#pragma once

#include "ZipWriter.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tennisdata
{

// "a2d.pak": the clips of data/a2d/clips.json.
bool generateClipContent(const std::filesystem::path& dataDir,
                         std::vector<writers::ZipEntry>& entries, std::string& error);

} // namespace tennisdata

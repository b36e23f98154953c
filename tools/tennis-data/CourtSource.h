// The court description "DATA_DIR/match/courts.json" read into the court
// writer's terms, and the bundle's generators that use it.
#pragma once

#include "CourtScenes.h"
#include "ZipWriter.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tennisdata
{

// False with a message naming the file and the faulty entry.
bool loadCourtDescription(const std::filesystem::path& dataDir,
                          writers::CourtDescription& description, std::string& error);

// "playfield.pak": every court's scenes, "area.bdae", "Field.json" and the
// courts' textures; nothing when the data folder has no court description.
bool generateCourtContent(const std::filesystem::path& dataDir,
                          std::vector<writers::ZipEntry>& entries, std::string& error);

// The match's marker, shadow and flash textures, for "texture.pak".
bool appendMatchTextures(std::vector<writers::ZipEntry>& entries, std::string& error);

} // namespace tennisdata

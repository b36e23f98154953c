// The record files of the bundle, made from their readable sources.
#pragma once

#include "ZipWriter.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tennisdata
{

// Adds every "DATA_DIR/records/NAME.json" source, made into the record its
// "kind" names, as the entry "NAME.json"; false with a message on failure.
bool generateRecordEntries(const std::filesystem::path& dataDir,
                           std::vector<writers::ZipEntry>& entries, std::string& error);

} // namespace tennisdata

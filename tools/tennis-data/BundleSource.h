// The bundle generators' ways into the data folder: a source file's text,
// a folder's files, and the objects of a JSON list with their fields.
#pragma once

#include "base/DynamicJson.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tennisdata
{

// False with a message naming the file when it cannot be read.
bool readText(const std::filesystem::path& path, std::string& text, std::string& error);

// The regular files of a folder whose names end with `suffix`, in name order.
std::vector<std::filesystem::path> filesEnding(const std::filesystem::path& folder,
                                               const std::string& suffix);

// A field of a JSON object, or the fallback when it is missing or of another
// kind (or, for a number, not finite).
float numberOr(const JObject& object, const char* key, float fallback);
std::string textOr(const JObject& object, const char* key, const std::string& fallback);

// Calls visit for every object of the list named key in an optional JSON
// source file; a missing file lists nothing.
bool forEachListedObject(const std::filesystem::path& path, const char* key, const char* noun,
                         const std::function<bool(const JObject&)>& visit, std::string& error);

} // namespace tennisdata

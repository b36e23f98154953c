// Writing the bytes of an image file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace writers
{

// Writes a temporary file beside `path`, flushes it and renames it over
// `path`, so that a failed write never leaves a half-written image; false
// with a message on failure.
bool writeImageFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
                    std::string& error);

} // namespace writers

// Reading a verb's input and writing its output without being turned against
// the user: inputs are read whole only up to a limit, outputs replace only
// regular files, through a temporary file of a unique name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace writers
{

// The most a verb reads of a file it takes whole: far above any file of the
// bundle, far below what would exhaust memory.
constexpr std::size_t LargestInputFile = 256u << 20;

// Reads the whole file (or pipe, or device) when it holds at most `limit`
// bytes; a folder, a read error or more bytes fail with a message.
bool readInputFile(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes,
                   std::string& error);

// Writes the bytes to a temporary file created exclusively beside `path`,
// brings it to disk and renames it over `path`. An existing `path` that is
// not a regular file (a folder, a device, a pipe) is refused, not replaced.
// The file gets the mode a new file gets under the umask.
bool writeOutputFile(const std::string& path, const void* data, std::size_t size,
                     std::string& error);

inline bool writeOutputFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
                            std::string& error)
{
    return writeOutputFile(path, bytes.data(), bytes.size(), error);
}

} // namespace writers

// Writes ZIP archives as the engine reads them: every size in the local
// header, no data descriptors, a central directory for other tools.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace writers
{

enum class ZipMethod
{
    Smallest, // deflated when that makes the entry smaller, else stored
    Stored,
    Deflated
};

struct ZipEntry
{
    std::string name; // may hold folders, separated by '/'
    std::vector<std::uint8_t> data;
    ZipMethod method = ZipMethod::Smallest;
};

// The name the engine finds an entry by: lower-cased, without its folders.
std::string zipSimpleName(const std::string& name);

// The archive's bytes; false with a message when two entries share a simple
// name, a name is empty or too long, or an entry is too large.
bool encodeZip(const std::vector<ZipEntry>& entries, std::vector<std::uint8_t>& out,
               std::string& error);

// Encodes the archive and writes it, through a temporary file renamed over
// the old one, unless the file already holds exactly these bytes; `written`
// says which happened.
bool writeZipFile(const std::vector<ZipEntry>& entries, const std::string& path, bool& written,
                  std::string& error);

// An entry named `name` holding the bytes of the file at `path`.
bool loadZipEntry(const std::string& path, const std::string& name, ZipEntry& entry,
                  std::string& error);

// The CRC-32 that ZIP archives carry.
std::uint32_t zipCrc32(const std::vector<std::uint8_t>& data);

} // namespace writers

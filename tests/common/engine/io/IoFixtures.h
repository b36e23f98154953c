// Helpers for the file tests: captured engine log lines, file bytes, archives.
#pragma once

#include "LogCapture.h"

#include "IEventReceiver.h"
#include "ZipWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace irr
{
class CLogger;
namespace io
{
class IReadFile;
}
} // namespace irr

namespace iotest
{

using ::LogCapture;

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(const std::string& text);

// Bytes that deflate well but not trivially, the same for the same seed.
Bytes sampleBytes(std::size_t size, unsigned seed);

void writeFile(const std::string& path, const Bytes& bytes);
Bytes readFile(const std::string& path);

// Everything from the file's current position to its end.
Bytes readRest(irr::io::IReadFile* file);

// An archive from our own writer; fails the test on error.
Bytes makeZip(const std::vector<writers::ZipEntry>& entries);

// Eleven entries of several sizes, stored and deflated, as one of the
// bundle's archives holds.
std::vector<writers::ZipEntry> elevenEntries();

// Every seventh byte flipped from a quarter of the archive on: damage that
// reaches its later entries and its directory.
void flipFromAQuarterOn(Bytes& archive);

} // namespace iotest

// Helpers for the file tests: captured engine log lines, file bytes, archives.
#pragma once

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

using Bytes = std::vector<std::uint8_t>;

// Installs a logger for its lifetime and keeps every line it is given.
class LogCapture : public irr::IEventReceiver
{
public:
    LogCapture();
    ~LogCapture() override;
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool OnEvent(const irr::SEvent& event) override;

    bool contains(const std::string& text) const;
    const std::vector<std::string>& lines() const { return lines_; }
    void clear() { lines_.clear(); }

private:
    irr::CLogger* logger_;
    std::vector<std::string> lines_;
};

Bytes bytesOf(const std::string& text);

// Bytes that deflate well but not trivially, the same for the same seed.
Bytes sampleBytes(std::size_t size, unsigned seed);

void writeFile(const std::string& path, const Bytes& bytes);
Bytes readFile(const std::string& path);

// Everything from the file's current position to its end.
Bytes readRest(irr::io::IReadFile* file);

// An archive from our own writer; fails the test on error.
Bytes makeZip(const std::vector<writers::ZipEntry>& entries);

} // namespace iotest

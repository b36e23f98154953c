// Writes true-colour TGA files, uncompressed or run-length encoded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace writers
{

// Pixels as they lie in a TGA file: 16-bit little-endian 1-5-5-5 words,
// blue-green-red bytes, or blue-green-red-alpha bytes; rows top first without
// padding (the writer stores them bottom-up unless `topDown` is set).
struct TgaImage
{
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint8_t depth = 32; // 16, 24 or 32
    std::vector<std::uint8_t> pixels;
};

struct TgaOptions
{
    bool runLength = false;
    bool topDown = false;
    bool footer = true; // the "TRUEVISION-XFILE." footer
    std::string identification;
};

bool encodeTga(const TgaImage& image, const TgaOptions& options, std::vector<std::uint8_t>& out,
               std::string& error);

bool writeTgaFile(const TgaImage& image, const TgaOptions& options, const std::string& path,
                  std::string& error);

} // namespace writers

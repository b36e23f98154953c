// Writes uncompressed BMP files of 1, 4, 8, 16, 24 and 32 bits per pixel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace writers
{

// Pixels as they lie in a BMP row without its padding: packed indices (most
// significant bits first) for 1, 4 and 8 bits, little-endian 1-5-5-5 words,
// blue-green-red bytes, or blue-green-red-alpha bytes; rows top first (the
// writer stores them bottom-up unless `topDown` is set).
struct BmpImage
{
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t bitsPerPixel = 24;
    std::vector<std::uint8_t> pixels;
    std::vector<std::uint32_t> palette; // 0x00RRGGBB, for 1, 4 and 8 bits
};

struct BmpOptions
{
    bool topDown = false; // stores a negative height
};

std::size_t bmpRowBytes(std::int32_t width, std::uint16_t bitsPerPixel);

bool encodeBmp(const BmpImage& image, const BmpOptions& options, std::vector<std::uint8_t>& out,
               std::string& error);

bool writeBmpFile(const BmpImage& image, const BmpOptions& options, const std::string& path,
                  std::string& error);

} // namespace writers

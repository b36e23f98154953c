// Writes PNG files for the bundle and for test fixtures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace writers
{

enum class PngColor
{
    Grey,      // one byte per pixel
    GreyAlpha, // grey, alpha
    Rgb,       // red, green, blue
    Rgba       // red, green, blue, alpha
};

// Significant bits per channel (an sBIT chunk is written when any is below 8).
struct PngSignificantBits
{
    std::uint8_t red = 8;
    std::uint8_t green = 8;
    std::uint8_t blue = 8;
    std::uint8_t alpha = 8;
};

// Eight bits per channel, rows top first without padding.
struct PngImage
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    PngColor color = PngColor::Rgba;
    std::vector<std::uint8_t> pixels;
    PngSignificantBits significantBits;
    // Rows stored as they are, without the per-row prediction filters: a
    // larger file that a reader decodes faster.
    bool unfiltered = false;
};

std::uint32_t pngChannels(PngColor color);

// The PNG file's bytes; false with a message when the image is inconsistent
// or libpng fails.
bool encodePng(const PngImage& image, std::vector<std::uint8_t>& out, std::string& error);

// Writes the file through a temporary file renamed over the old one.
bool writePngFile(const PngImage& image, const std::string& path, std::string& error);

} // namespace writers

// Image fonts for the engine's bitmap font, rasterised with FreeType: each
// glyph is framed by an upper-left and a lower-right marker pixel, in
// character order from the space upward, and the first three pixels of the
// top row give the marker and background colours.
#pragma once

#include "ZipWriter.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace writers
{

inline constexpr const char* DefaultFontFace =
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

// Colours as 0xAARRGGBB.
inline constexpr std::uint32_t FontUpperLeftMarker = 0xFFFFFF00;  // yellow
inline constexpr std::uint32_t FontLowerRightMarker = 0xFFFF0000; // red
inline constexpr std::uint32_t FontBackground = 0xFF18FF00;       // green
inline constexpr std::uint32_t FontGlyph = 0x00FFFFFF;            // white; alpha from coverage

struct ImageFontOptions
{
    std::string face = DefaultFontFace;
    int pixelSize = 16;
    int width = 256;
    // 0: the smallest power of two that holds every glyph.
    int height = 0;
    char32_t first = U' ';
    char32_t last = U'~';
    // Glyph pixels of at least this coverage are drawn opaque, others not
    // at all; 0 keeps the coverage as alpha.
    int threshold = 0;
};

struct GlyphRect
{
    int left, top, right, bottom;
};

// Pixels as 0xAARRGGBB, rows top first.
struct ImageFont
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::vector<GlyphRect> glyphs; // in character order
    int lineHeight = 0;
};

// False with a message when the face cannot be read or the glyphs do not fit.
bool rasteriseImageFont(const ImageFontOptions& options, ImageFont& font, std::string& error);

// "bigDefFont.png": the game's default font, 32-bit RGBA.
inline constexpr const char* BigDefaultFontName = "bigDefFont.png";
bool encodeBigDefaultFont(std::vector<std::uint8_t>& png, std::string& error);

// The built-in font: a 128 by 128 Windows bitmap of 4 bits per pixel with the
// palette black, red, green, yellow, white; the largest size that fits.
bool encodeBuiltInFont(std::vector<std::uint8_t>& bmp, std::string& error);

// Adds "bigDefFont.png" to a bundle archive's entries (the bundle
// command's generator form); the data folder is not read.
bool generateFontEntries(const std::filesystem::path& dataDir, std::vector<ZipEntry>& entries,
                         std::string& error);

// A C++ source that defines irr::gui::BuiltInFontData and its size.
std::string builtInFontSource(const std::vector<std::uint8_t>& bmp);

} // namespace writers

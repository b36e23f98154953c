// Writes native "BTEX" texture files: the prefix "BTEX" and "pvr", a
// PowerVR legacy header and the levels, level 0 first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace writers
{

enum class BtexPixelType : std::uint32_t
{
    Bgra5551 = 0x01,
    Rgba4444 = 0x10,
    Rgba5551 = 0x11,
    Rgba8888 = 0x12,
    Rgb565 = 0x13,
    Rgb888 = 0x15,
    Luminance8 = 0x16,
    LuminanceAlpha88 = 0x17,
    Pvrtc2 = 0x18,
    Pvrtc4 = 0x19
};

struct BtexTexture
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    BtexPixelType type = BtexPixelType::Rgba8888;
    // Sets the header's alpha flag (the RGBA variant of PVRTC).
    bool alpha = false;
    // Level 0 first, each in the type's layout, rows as GL takes them
    // (bottom row first).
    std::vector<std::vector<std::uint8_t>> levels;
};

// The type of a name as the data tool spells it ("rgba8888", "rgb565" ...);
// false for an unknown name or a compressed type.
bool btexPixelTypeFromName(const std::string& name, BtexPixelType& type);
std::uint32_t btexBitsPerPixel(BtexPixelType type);

// One uncompressed level from RGBA bytes with the top row first.
std::vector<std::uint8_t> encodeBtexLevel(const std::uint8_t* rgba, std::uint32_t width,
                                          std::uint32_t height, BtexPixelType type);

// The texture of an RGBA image (top row first) in an uncompressed type, with
// every mip level down to 1 x 1 when asked; false with a message otherwise.
bool makeBtexTexture(const std::vector<std::uint8_t>& rgba, std::uint32_t width,
                     std::uint32_t height, BtexPixelType type, bool mipMaps, BtexTexture& out,
                     std::string& error);

// A PVRTC block: the two 15-bit colour fields with their opaque flags
// (colour A in bits 1-15, colour B in bits 16-31 of the colour word), the
// modulation mode flag and the 32 modulation bits.
std::uint64_t packPvrtcBlock(std::uint16_t colorA, std::uint16_t colorB, bool modulationMode,
                             std::uint32_t modulation);

// The file's bytes; the header's data size counts the levels as given.
std::vector<std::uint8_t> encodeBtex(const BtexTexture& texture);

bool writeBtexFile(const BtexTexture& texture, const std::string& path, std::string& error);

} // namespace writers

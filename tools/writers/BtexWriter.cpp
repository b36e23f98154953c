/*
 * Converts RGBA images to the uncompressed BTEX pixel types and serialises finished textures.
 * makeBtexTexture checks its input, encodes level 0, then repeatedly halves the RGBA copy and
 * encodes each smaller level. encodeBtex writes the 8-byte prefix, the header and the levels
 * exactly as they stand in the BtexTexture, so PVRTC levels have to be supplied already
 * compressed. One table ties names, types and bit sizes together for the lookups.
 */
#include "BtexWriter.h"

#include "OutputFile.h"

namespace writers
{

struct BtexTypeName
{
    const char* name;
    BtexPixelType type;
    std::uint32_t bitsPerPixel;
};

// A type absent from this table has 0 bits per pixel, which makeBtexTexture refuses together with
// the compressed types.
static constexpr BtexTypeName BtexTypes[] = {
    {"bgra5551", BtexPixelType::Bgra5551, 16}, {"rgba4444", BtexPixelType::Rgba4444, 16},
    {"rgba5551", BtexPixelType::Rgba5551, 16}, {"rgba8888", BtexPixelType::Rgba8888, 32},
    {"rgb565", BtexPixelType::Rgb565, 16},     {"rgb888", BtexPixelType::Rgb888, 24},
    {"l8", BtexPixelType::Luminance8, 8},      {"la88", BtexPixelType::LuminanceAlpha88, 16},
    {"pvrtc2", BtexPixelType::Pvrtc2, 2},      {"pvrtc4", BtexPixelType::Pvrtc4, 4},
};

// Thirteen 4-byte fields, from the header size itself to the surface count; the 8-byte file prefix
// is not included.
static constexpr std::uint32_t HeaderSize = 52;
static constexpr std::uint32_t AlphaFlag = 0x8000;

// Names must match exactly, including case. The size test drops the two PVRTC entries, and type is
// left untouched when false is returned.
bool btexPixelTypeFromName(const std::string& name, BtexPixelType& type)
{
    for (const BtexTypeName& entry : BtexTypes)
        if (name == entry.name && entry.bitsPerPixel > 4)
        {
            type = entry.type;
            return true;
        }
    return false;
}

std::uint32_t btexBitsPerPixel(BtexPixelType type)
{
    for (const BtexTypeName& entry : BtexTypes)
        if (entry.type == type)
            return entry.bitsPerPixel;
    return 0;
}

static void put16(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

static void put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// Packs one RGBA pixel by dropping the low bits of each channel, without rounding. A one-bit alpha
// is therefore set from 128 upwards. Example for Rgb565: 255, 128, 0 gives 31 << 11 | 32 << 5 | 0
// = 0xFC00. The 16-bit words go out low byte first.
static void encodePixel(std::vector<std::uint8_t>& out, const std::uint8_t* p, BtexPixelType type)
{
    const std::uint32_t r = p[0], g = p[1], b = p[2], a = p[3];
    switch (type)
    {
    case BtexPixelType::Bgra5551:
        put16(out, (b >> 3) << 11 | (g >> 3) << 6 | (r >> 3) << 1 | (a >> 7));
        break;
    case BtexPixelType::Rgba4444:
        put16(out, (r >> 4) << 12 | (g >> 4) << 8 | (b >> 4) << 4 | (a >> 4));
        break;
    case BtexPixelType::Rgba5551:
        put16(out, (r >> 3) << 11 | (g >> 3) << 6 | (b >> 3) << 1 | (a >> 7));
        break;
    case BtexPixelType::Rgba8888:
        out.insert(out.end(), p, p + 4);
        break;
    case BtexPixelType::Rgb565:
        put16(out, (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
        break;
    case BtexPixelType::Rgb888:
        out.insert(out.end(), p, p + 3);
        break;
    case BtexPixelType::Luminance8:
        // The weights add up to 256, so the shift is the whole division and white stays 255; pure
        // green gives 255 * 150 >> 8 = 149.
        out.push_back(static_cast<std::uint8_t>((r * 77 + g * 150 + b * 29) >> 8));
        break;
    case BtexPixelType::LuminanceAlpha88:
        out.push_back(static_cast<std::uint8_t>((r * 77 + g * 150 + b * 29) >> 8));
        out.push_back(static_cast<std::uint8_t>(a));
        break;
    // Compressed types work on blocks, not single pixels, so nothing is appended for them.
    case BtexPixelType::Pvrtc2:
    case BtexPixelType::Pvrtc4:
        break;
    }
}

std::vector<std::uint8_t> encodeBtexLevel(const std::uint8_t* rgba, std::uint32_t width,
                                          std::uint32_t height, BtexPixelType type)
{
    std::vector<std::uint8_t> out;
    out.reserve(std::size_t(width) * height * btexBitsPerPixel(type) / 8);
    // Walks from the last row to the first to put the bottom row first in the output. Testing
    // before decrementing lets the unsigned counter finish at row 0 without wrapping.
    for (std::uint32_t row = height; row-- > 0;)
        for (std::uint32_t x = 0; x < width; ++x)
            encodePixel(out, rgba + (std::size_t(row) * width + x) * 4, type);
    return out;
}

// Each channel of a 2 x 2 box, or of what remains of it at an edge.
static std::vector<std::uint8_t> halve(const std::vector<std::uint8_t>& rgba, std::uint32_t width,
                                       std::uint32_t height, std::uint32_t& newWidth,
                                       std::uint32_t& newHeight)
{
    // A side of 1 stays 1, so a long, thin image keeps shrinking along its other side only.
    newWidth = width > 1 ? width / 2 : 1;
    newHeight = height > 1 ? height / 2 : 1;
    std::vector<std::uint8_t> out(std::size_t(newWidth) * newHeight * 4);
    for (std::uint32_t y = 0; y < newHeight; ++y)
        for (std::uint32_t x = 0; x < newWidth; ++x)
            for (std::uint32_t c = 0; c < 4; ++c)
            {
                // The bounds tests matter when a side is already 1: the box then covers 2 pixels
                // or 1, and count divides by what was really summed.
                std::uint32_t sum = 0, count = 0;
                for (std::uint32_t dy = 0; dy < 2 && y * 2 + dy < height; ++dy)
                    for (std::uint32_t dx = 0; dx < 2 && x * 2 + dx < width; ++dx)
                    {
                        sum += rgba[((std::size_t(y) * 2 + dy) * width + x * 2 + dx) * 4 + c];
                        ++count;
                    }
                // Adding half the count rounds to nearest: 10, 11, 12 and 13 sum to 46, and (46 +
                // 2) / 4 = 12.
                out[(std::size_t(y) * newWidth + x) * 4 + c] =
                    static_cast<std::uint8_t>((sum + count / 2) / count);
            }
    return out;
}

bool makeBtexTexture(const std::vector<std::uint8_t>& rgba, std::uint32_t width,
                     std::uint32_t height, BtexPixelType type, bool mipMaps, BtexTexture& out,
                     std::string& error)
{
    // Both checks come before out is touched, so a refused call leaves the caller's texture as it
    // was.
    if (btexBitsPerPixel(type) <= 4)
    {
        error = "compressed pixel types are not encoded";
        return false;
    }
    if (width == 0 || height == 0 || rgba.size() != std::size_t(width) * height * 4)
    {
        error = "image size does not match its pixels";
        return false;
    }
    out = BtexTexture();
    out.width = width;
    out.height = height;
    out.type = type;
    // The flag follows the pixel type, not the pixels: a fully opaque image in Rgba8888 still gets
    // it.
    out.alpha = type != BtexPixelType::Rgb565 && type != BtexPixelType::Rgb888 &&
                type != BtexPixelType::Luminance8;
    std::vector<std::uint8_t> level = rgba;
    std::uint32_t w = width, h = height;
    out.levels.push_back(encodeBtexLevel(level.data(), w, h, type));
    // Runs until both sides are 1: 8 x 2 yields 4 x 1, 2 x 1 and 1 x 1, four levels in all.
    while (mipMaps && (w > 1 || h > 1))
    {
        // Passing w and h as both input and output works because halve takes the old size by
        // value. Each level is averaged from the previous RGBA level, so the losses of the packed
        // type don't build up.
        level = halve(level, w, h, w, h);
        out.levels.push_back(encodeBtexLevel(level.data(), w, h, type));
    }
    return true;
}

// The modulation bits fill the low 32 bits and the colour word the high 32. Bit 0 of colorA is
// cleared to make room for the mode flag: colorA 0x8001 and colorB 0x1234 give 0x12348000 with the
// mode off and 0x12348001 with it on.
std::uint64_t packPvrtcBlock(std::uint16_t colorA, std::uint16_t colorB, bool modulationMode,
                             std::uint32_t modulation)
{
    const std::uint32_t colors = std::uint32_t(colorB & 0xFFFF) << 16 |
                                 std::uint32_t(colorA & 0xFFFE) | (modulationMode ? 1u : 0u);
    return std::uint64_t(colors) << 32 | modulation;
}

std::vector<std::uint8_t> encodeBtex(const BtexTexture& texture)
{
    // The total is needed up front because the header, which holds it, precedes the levels.
    std::uint32_t dataSize = 0;
    for (const std::vector<std::uint8_t>& level : texture.levels)
        dataSize += static_cast<std::uint32_t>(level.size());
    std::vector<std::uint8_t> out = {'B', 'T', 'E', 'X', 'p', 'v', 'r', 0};
    put32(out, HeaderSize);
    put32(out, texture.height);
    put32(out, texture.width);
    // Counts the levels beyond level 0. The empty case is separate because size() - 1 would wrap
    // around.
    put32(out, texture.levels.empty() ? 0 : static_cast<std::uint32_t>(texture.levels.size() - 1));
    put32(out, static_cast<std::uint32_t>(texture.type) | (texture.alpha ? AlphaFlag : 0));
    put32(out, dataSize);
    put32(out, btexBitsPerPixel(texture.type));
    // The four channel bit masks of the legacy header, left at zero; the pixel type in the flags
    // word names the layout.
    for (int mask = 0; mask < 4; ++mask)
        put32(out, 0);
    out.insert(out.end(), {'P', 'V', 'R', '!'});
    put32(out, 1);
    for (const std::vector<std::uint8_t>& level : texture.levels)
        out.insert(out.end(), level.begin(), level.end());
    return out;
}

bool writeBtexFile(const BtexTexture& texture, const std::string& path, std::string& error)
{
    return writeOutputFile(path, encodeBtex(texture), error);
}

} // namespace writers

/*
 * Turns an in-memory image into the bytes of an uncompressed BMP and can save them to disk.
 * encodeBmp checks depth, size and pixel count, then appends the 14-byte file header, the 40-byte
 * info header, the palette and the padded rows, in that order, through two low-byte-first helpers.
 * Nothing is patched afterwards, so sizes and offsets are worked out before the first byte goes
 * out.
 */
#include "BmpWriter.h"

#include "OutputFile.h"

namespace writers
{

constexpr std::uint32_t BMP_HEADER_SIZE = 54;
constexpr std::uint32_t BMP_INFO_HEADER_SIZE = 40;

static void put16(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

static void put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// Rounds up to whole bytes, so packed indices can leave spare bits at the end: 5 pixels of 1 bit
// take (5 + 7) / 8 = 1 byte.
std::size_t bmpRowBytes(std::int32_t width, std::uint16_t bitsPerPixel)
{
    return (std::size_t(width) * bitsPerPixel + 7) / 8;
}

static bool isBmpDepth(std::uint16_t bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

bool encodeBmp(const BmpImage& image, const BmpOptions& options, std::vector<std::uint8_t>& out,
               std::string& error)
{
    // Must precede the size arithmetic below: a negative width or height would turn into a huge
    // std::size_t there.
    if (!isBmpDepth(image.bitsPerPixel) || image.width <= 0 || image.height <= 0)
    {
        error = "BMP needs a positive size and 1, 4, 8, 16, 24 or 32 bits per pixel";
        return false;
    }
    const std::size_t rowBytes = bmpRowBytes(image.width, image.bitsPerPixel);
    // BMP rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits are 15 bytes, stored as
    // 16.
    const std::size_t stride = (rowBytes + 3) & ~std::size_t(3);
    if (image.pixels.size() != rowBytes * std::size_t(image.height) || image.palette.size() > 256)
    {
        error = "image size does not match its pixels";
        return false;
    }
    const std::uint32_t paletteBytes = static_cast<std::uint32_t>(image.palette.size() * 4);
    const std::uint32_t dataOffset = BMP_HEADER_SIZE + paletteBytes;
    const std::uint32_t dataSize = static_cast<std::uint32_t>(stride * image.height);

    out.clear();
    out.push_back('B');
    out.push_back('M');
    put32(out, dataOffset + dataSize);
    put32(out, 0);
    put32(out, dataOffset);
    put32(out, BMP_INFO_HEADER_SIZE);
    put32(out, static_cast<std::uint32_t>(image.width));
    put32(out, static_cast<std::uint32_t>(options.topDown ? -image.height : image.height));
    put16(out, 1);
    put16(out, image.bitsPerPixel);
    put32(out, 0); // no compression
    put32(out, dataSize);
    put32(out, 2835); // 72 dots per inch
    put32(out, 2835);
    put32(out, static_cast<std::uint32_t>(image.palette.size()));
    put32(out, 0);
    // Written low byte first, 0x00RRGGBB becomes blue, green, red, zero, which is the order of a
    // BMP palette entry.
    for (std::uint32_t entry : image.palette)
        put32(out, entry & 0x00FFFFFF);
    for (std::int32_t i = 0; i < image.height; ++i)
    {
        const std::int32_t y = options.topDown ? i : image.height - 1 - i;
        const std::uint8_t* row = image.pixels.data() + std::size_t(y) * rowBytes;
        out.insert(out.end(), row, row + rowBytes);
        out.insert(out.end(), stride - rowBytes, 0);
    }
    return true;
}

bool writeBmpFile(const BmpImage& image, const BmpOptions& options, const std::string& path,
                  std::string& error)
{
    std::vector<std::uint8_t> bytes;
    // A failed encode short-circuits, so no file is written for a rejected image.
    return encodeBmp(image, options, bytes, error) && writeOutputFile(path, bytes, error);
}

} // namespace writers

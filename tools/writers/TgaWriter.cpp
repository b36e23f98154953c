/*
 * Encodes an image as a true-colour TGA in memory and writes the result as one file. encodeTga
 * checks depth, pixel count and identification length before the first byte, because putHeader
 * narrows the length to 8 bits and the row loop reads the pixels without further checks. Rows are
 * then stored one at a time, either copied or packed by putRunLengthRow, followed by the optional
 * footer.
 */
#include "TgaWriter.h"

#include "OutputFile.h"

#include <algorithm>
#include <cstring>

namespace writers
{

constexpr std::uint8_t TGA_TRUE_COLOR = 2;
constexpr std::uint8_t TGA_RUN_LENGTH_TRUE_COLOR = 10;
constexpr std::uint8_t TGA_TOP_DOWN = 0x20;
constexpr std::size_t TGA_MAX_PACKET = 128;
constexpr char TGA_SIGNATURE[] = "TRUEVISION-XFILE.";

static void put16(std::vector<std::uint8_t>& out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

static void putHeader(std::vector<std::uint8_t>& out, const TgaImage& image,
                      const TgaOptions& options)
{
    out.push_back(static_cast<std::uint8_t>(options.identification.size()));
    out.push_back(0); // no colour map
    out.push_back(options.runLength ? TGA_RUN_LENGTH_TRUE_COLOR : TGA_TRUE_COLOR);
    for (int i = 0; i < 5; ++i)
        out.push_back(0); // colour map origin, length and entry size: none
    put16(out, 0);
    put16(out, 0);
    put16(out, image.width);
    put16(out, image.height);
    out.push_back(image.depth);
    // The descriptor's low four bits tell how many alpha bits a pixel has, 8 or 1 here; 24-bit
    // images leave them 0.
    std::uint8_t descriptor = options.topDown ? TGA_TOP_DOWN : 0;
    if (image.depth == 32)
        descriptor |= 8; // alpha bits
    else if (image.depth == 16)
        descriptor |= 1;
    out.push_back(descriptor);
    out.insert(out.end(), options.identification.begin(), options.identification.end());
}

// Packets of one row: runs of equal pixels become run packets, the rest raw
// packets, none longer than 128 pixels.
static void putRunLengthRow(std::vector<std::uint8_t>& out, const std::uint8_t* row,
                            std::size_t width, std::size_t pixelBytes)
{
    auto same = [&](std::size_t a, std::size_t b)
    { return std::memcmp(row + a * pixelBytes, row + b * pixelBytes, pixelBytes) == 0; };
    std::size_t x = 0;
    while (x < width)
    {
        // At least 1, since the pixel at `x` matches itself; a run packet needs two or more equal
        // pixels.
        std::size_t run = 1;
        while (x + run < width && run < TGA_MAX_PACKET && same(x, x + run))
            ++run;
        if (run > 1)
        {
            // The high bit marks a run, and the low seven hold the length less one: 5 equal pixels
            // give 0x84 and one pixel, 128 give 0xFF.
            out.push_back(static_cast<std::uint8_t>(0x80 | (run - 1)));
            out.insert(out.end(), row + x * pixelBytes, row + (x + 1) * pixelBytes);
            x += run;
            continue;
        }
        // Grows until the next pixel would begin a run of its own. For A B C C it stops after A B,
        // giving the raw packet 01 A B and then the run packet 81 C. The last pixel of a row has
        // no successor to compare with, so it joins the raw packet.
        std::size_t raw = 1;
        while (x + raw < width && raw < TGA_MAX_PACKET &&
               !(x + raw + 1 < width && same(x + raw, x + raw + 1)))
            ++raw;
        out.push_back(static_cast<std::uint8_t>(raw - 1));
        out.insert(out.end(), row + x * pixelBytes, row + (x + raw) * pixelBytes);
        x += raw;
    }
}

bool encodeTga(const TgaImage& image, const TgaOptions& options, std::vector<std::uint8_t>& out,
               std::string& error)
{
    if (image.depth != 16 && image.depth != 24 && image.depth != 32)
    {
        error = "TGA depth must be 16, 24 or 32";
        return false;
    }
    const std::size_t pixelBytes = image.depth / 8;
    const std::size_t rowBytes = std::size_t(image.width) * pixelBytes;
    if (image.pixels.size() != rowBytes * image.height || options.identification.size() > 255)
    {
        error = "image size does not match its pixels";
        return false;
    }
    out.clear();
    putHeader(out, image, options);
    for (std::size_t i = 0; i < image.height; ++i)
    {
        // The image's rows lie top first, so the default order starts with the last one.
        const std::size_t y = options.topDown ? i : image.height - 1 - i;
        const std::uint8_t* row = image.pixels.data() + y * rowBytes;
        // Packing each row by itself keeps packets from crossing row ends.
        if (options.runLength)
            putRunLengthRow(out, row, image.width, pixelBytes);
        else
            out.insert(out.end(), row, row + rowBytes);
    }
    if (options.footer)
    {
        for (int i = 0; i < 8; ++i)
            out.push_back(0); // no extension area, no developer directory
        // `sizeof` counts the terminating 0, which belongs to the footer: 8 zero bytes and 18
        // signature bytes make 26.
        out.insert(out.end(), TGA_SIGNATURE, TGA_SIGNATURE + sizeof TGA_SIGNATURE);
    }
    return true;
}

bool writeTgaFile(const TgaImage& image, const TgaOptions& options, const std::string& path,
                  std::string& error)
{
    std::vector<std::uint8_t> bytes;
    return encodeTga(image, options, bytes, error) && writeOutputFile(path, bytes, error);
}

} // namespace writers

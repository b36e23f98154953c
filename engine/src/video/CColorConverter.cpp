/*
 * Changes pixel data from one layout to another along two paths. Image-sized conversions share one
 * argument check, then hand a per-row lambda to a walker that alone handles source padding and the
 * vertical flip. Run conversions know nothing of rows: they hand a per-pixel lambda to a stepping
 * loop, or copy the block when both layouts are equal. When the formats are only known at run
 * time, two nested switches, source first and destination second, pick one of those same loops. A
 * rejected argument or unsupported format leaves the output untouched and the caller is not told.
 */
#include "CColorConverter.h"

#include "pixelAccess.h"

#include <cstddef>
#include <cstring>

namespace irr::video
{

// Walks the rows of a row conversion: `convertRow` turns one source row into
// one output row of `outputRowElements` elements.
template <typename Output, typename RowConverter>
static void convertRows(const u8* in, Output* out, s32 height, s32 linepad, bool flip,
                        std::size_t sourceRowBytes, std::size_t outputRowElements,
                        RowConverter convertRow)
{
    // A flipped walk starts one past the last row. With 3 rows of 4 elements it starts at out + 12
    // and the rows land at offsets 8, 4 and 0.
    Output* row = flip ? out + outputRowElements * static_cast<std::size_t>(height) : out;
    for (s32 y = 0; y < height; ++y)
    {
        // Stepping back comes before the write and stepping forward after it, so both directions
        // write the same set of rows and the pointer stays between out and one past its end.
        if (flip)
            row -= outputRowElements;
        convertRow(in, row);
        if (!flip)
            row += outputRowElements;
        in += sourceRowBytes + linepad;
    }
}

// Sizes must be positive before they are cast to std::size_t further on, where -1 would turn into
// a huge count.
static bool haveRows(const void* in, const void* out, s32 width, s32 height)
{
    return in && out && width > 0 && height > 0;
}

// Rounds a row up to whole bytes: 10 pixels of 1 bit give (10 + 7) / 8 = 2 bytes, 5 pixels of 4
// bits give (20 + 7) / 8 = 3. Alignment padding beyond that is not included and has to come in as
// linepad.
static std::size_t rowBytes(s32 width, std::size_t bitsPerPixel)
{
    return (static_cast<std::size_t>(width) * bitsPerPixel + 7) / 8;
}

void CColorConverter::convert1BitTo16Bit(const u8* in, u16* out, s32 width, s32 height, s32 linepad,
                                         bool flip)
{
    if (!haveRows(in, out, width, height))
        return;
    // The last size counts elements of the output type, here u16, so it is the width and not a
    // byte count.
    convertRows(in, out, height, linepad, flip, rowBytes(width, 1), width,
                [width](const u8* source, u16* target)
                {
                    for (s32 x = 0; x < width; ++x)
                    {
                        // The leftmost pixel sits in the highest bit. Pixel 10 is read from byte 1
                        // with a shift of 7 - 2 = 5.
                        const bool set = (source[x / 8] >> (7 - x % 8)) & 1;
                        // Both values carry the alpha bit 0x8000, so a clear bit becomes opaque
                        // black instead of a transparent pixel.
                        target[x] = set ? 0xFFFF : 0x8000;
                    }
                });
}

void CColorConverter::convert4BitTo16Bit(const u8* in, u16* out, s32 width, s32 height,
                                         const u32* palette, s32 linepad, bool flip)
{
    if (!haveRows(in, out, width, height) || !palette)
        return;
    convertRows(in, out, height, linepad, flip, rowBytes(width, 4), width,
                [width, palette](const u8* source, u16* target)
                {
                    for (s32 x = 0; x < width; ++x)
                    {
                        // The high half of each byte is the left pixel: 0x3A gives index 3, then
                        // 10. With an odd width the low half of the last byte is not read, but the
                        // byte still counts in the row size.
                        const u32 index = (x % 2 == 0) ? source[x / 2] >> 4 : source[x / 2] & 0x0F;
                        // An entry of 0x00FF8040 becomes 0x8000 | 0x7C00 | 0x0200 | 0x0008 =
                        // 0xFE08.
                        target[x] = paletteEntryTo16Bit(palette[index]);
                    }
                });
}

void CColorConverter::convert8BitTo16Bit(const u8* in, u16* out, s32 width, s32 height,
                                         const u32* palette, s32 linepad, bool flip)
{
    if (!haveRows(in, out, width, height) || !palette)
        return;
    convertRows(in, out, height, linepad, flip, rowBytes(width, 8), width,
                [width, palette](const u8* source, u16* target)
                {
                    // The byte is used as the index with no range test, so a shorter colour table
                    // has to be extended to 256 entries before the call.
                    for (s32 x = 0; x < width; ++x)
                        target[x] = paletteEntryTo16Bit(palette[source[x]]);
                });
}

void CColorConverter::convert16BitTo16Bit(const u8* in, u16* out, s32 width, s32 height,
                                          s32 linepad, bool flip)
{
    if (!haveRows(in, out, width, height))
        return;
    // One byte count serves both the source step and the copy, while the output step is the width
    // in u16 elements. The bits pass unchanged, so the alpha bit is whatever the source holds.
    const std::size_t bytes = rowBytes(width, 16);
    convertRows(in, out, height, linepad, flip, bytes, width,
                [bytes](const u8* source, u16* target) { std::memcpy(target, source, bytes); });
}

void CColorConverter::convert24BitTo24Bit(const u8* in, u8* out, s32 width, s32 height, s32 linepad,
                                          bool flip, bool bgr)
{
    if (!haveRows(in, out, width, height))
        return;
    const std::size_t bytes = rowBytes(width, 24);
    // The output is addressed in bytes here, so the row size in bytes is also its size in elements
    // and is passed twice.
    convertRows(in, out, height, linepad, flip, bytes, bytes,
                [bytes, bgr](const u8* source, u8* target)
                {
                    if (!bgr)
                    {
                        std::memcpy(target, source, bytes);
                        return;
                    }
                    // The row size is three times the width, so i + 2 stays inside the row.
                    for (std::size_t i = 0; i < bytes; i += 3)
                    {
                        // The first target byte is written before the first source byte is read,
                        // so swapping needs separate source and target buffers.
                        target[i] = source[i + 2];
                        target[i + 1] = source[i + 1];
                        target[i + 2] = source[i];
                    }
                });
}

void CColorConverter::convert32BitTo32Bit(const u8* in, u32* out, s32 width, s32 height,
                                          s32 linepad, bool flip)
{
    if (!haveRows(in, out, width, height))
        return;
    // The four bytes of a pixel are copied as they are. No alpha is filled in for sources that
    // leave the top byte at zero.
    const std::size_t bytes = rowBytes(width, 32);
    convertRows(in, out, height, linepad, flip, bytes, width,
                [bytes](const u8* source, u32* target) { std::memcpy(target, source, bytes); });
}

// Pixel runs: `convertPixels` applies a per-pixel function from a source
// pixel of `SourceBytes` bytes to a destination pixel of `DestinationBytes`.
template <std::size_t SourceBytes, std::size_t DestinationBytes, typename PixelConverter>
static void convertPixels(const void* source, s32 count, void* destination,
                          PixelConverter convertPixel)
{
    const u8* in = static_cast<const u8*>(source);
    u8* out = static_cast<u8*>(destination);
    // The count is signed, and zero or a negative value ends the loop before any access.
    for (s32 i = 0; i < count; ++i)
    {
        // Pixels are handled from front to back, so a widening run must not write over its own
        // source: in a 2 to 4 byte run, the first output pixel would cover the second source pixel
        // before it is read.
        convertPixel(in, out);
        in += SourceBytes;
        out += DestinationBytes;
    }
}

static void copyPixels(const void* source, s32 count, void* destination, std::size_t bytes)
{
    // The test comes before the cast, which would make a negative count enormous. memmove also
    // allows the two runs to overlap.
    if (count > 0)
        std::memmove(destination, source, static_cast<std::size_t>(count) * bytes);
}

// The first value goes to the lowest address. The parameter names fit R8G8B8; the B8G8R8
// conversions pass blue first to get the reversed byte order.
static void store24(u8* out, u32 red, u32 green, u32 blue)
{
    out[0] = static_cast<u8>(red);
    out[1] = static_cast<u8>(green);
    out[2] = static_cast<u8>(blue);
}

void CColorConverter::convert_A1R5G5B5toR8G8B8(const void* source, s32 count, void* destination)
{
    convertPixels<2, 3>(source, count, destination,
                        [](const u8* in, u8* out)
                        {
                            const u16 p = load16(in);
                            // Five-bit channels are shifted up with zeros below, so the highest
                            // value 31 becomes 248 and white comes out as 248, 248, 248.
                            store24(out, ((p >> 10) & 0x1F) << 3, ((p >> 5) & 0x1F) << 3,
                                    (p & 0x1F) << 3);
                        });
}

void CColorConverter::convert_A1R5G5B5toB8G8R8(const void* source, s32 count, void* destination)
{
    convertPixels<2, 3>(source, count, destination,
                        [](const u8* in, u8* out)
                        {
                            const u16 p = load16(in);
                            // Blue is passed in the red position, which puts it in byte 0.
                            store24(out, (p & 0x1F) << 3, ((p >> 5) & 0x1F) << 3,
                                    ((p >> 10) & 0x1F) << 3);
                        });
}

void CColorConverter::convert_A1R5G5B5toA8R8G8B8(const void* source, s32 count, void* destination)
{
    convertPixels<2, 4>(source, count, destination,
                        [](const u8* in, u8* out)
                        { store32(out, A1R5G5B5toA8R8G8B8(load16(in))); });
}

void CColorConverter::convert_A1R5G5B5toA1R5G5B5(const void* source, s32 count, void* destination)
{
    copyPixels(source, count, destination, 2);
}

void CColorConverter::convert_A8R8G8B8toR8G8B8(const void* source, s32 count, void* destination)
{
    convertPixels<4, 3>(source, count, destination,
                        [](const u8* in, u8* out)
                        {
                            const u32 c = load32(in);
                            // Alpha is dropped without blending: 0x80102030 is stored as the bytes
                            // 0x10, 0x20, 0x30.
                            store24(out, (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
                        });
}

void CColorConverter::convert_A8R8G8B8toB8G8R8(const void* source, s32 count, void* destination)
{
    convertPixels<4, 3>(source, count, destination,
                        [](const u8* in, u8* out)
                        {
                            const u32 c = load32(in);
                            // Same pixel, reversed order: 0x80102030 is stored as 0x30, 0x20,
                            // 0x10.
                            store24(out, c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
                        });
}

void CColorConverter::convert_A8R8G8B8toA8R8G8B8(const void* source, s32 count, void* destination)
{
    copyPixels(source, count, destination, 4);
}

void CColorConverter::convert_R8G8B8toR8G8B8(const void* source, s32 count, void* destination)
{
    copyPixels(source, count, destination, 3);
}

void CColorConverter::convert_R5G6B5toR8G8B8(const void* source, s32 count, void* destination)
{
    convertPixels<2, 3>(source, count, destination,
                        [](const u8* in, u8* out)
                        {
                            const u16 p = load16(in);
                            // Green has six bits and moves up by two, so its highest value is 63
                            // << 2 = 252, against 248 for red and blue.
                            store24(out, ((p >> 11) & 0x1F) << 3, ((p >> 5) & 0x3F) << 2,
                                    (p & 0x1F) << 3);
                        });
}

void CColorConverter::convert_R5G6B5toA1R5G5B5(const void* source, s32 count, void* destination)
{
    convertPixels<2, 2>(source, count, destination,
                        [](const u8* in, u8* out) { store16(out, R5G6B5toA1R5G5B5(load16(in))); });
}

// Pairs that have a public converter are forwarded to it; the others are written out here as
// lambdas.
static void convertFromR8G8B8(const void* source, s32 count, void* destination,
                              ECOLOR_FORMAT destinationFormat)
{
    switch (destinationFormat)
    {
    case ECF_A1R5G5B5:
        convertPixels<3, 2>(source, count, destination,
                            [](const u8* in, u8* out)
                            {
                                // The source has no alpha, so the alpha bit is set to make the
                                // pixel opaque. Bytes 255, 128, 64 give 0x8000 | 0x7C00 | 0x0200 |
                                // 0x0008 = 0xFE08.
                                store16(out, static_cast<u16>(0x8000 | ((in[0] >> 3) << 10) |
                                                              ((in[1] >> 3) << 5) | (in[2] >> 3)));
                            });
        break;
    case ECF_R5G6B5:
        convertPixels<3, 2>(source, count, destination,
                            [](const u8* in, u8* out) {
                                // Green keeps six bits here, so 255, 128, 64 give 0xF800 | 0x0400
                                // | 0x0008 = 0xFC08.
                                store16(out, static_cast<u16>(((in[0] >> 3) << 11) |
                                                              ((in[1] >> 2) << 5) | (in[2] >> 3)));
                            });
        break;
    case ECF_R8G8B8:
        CColorConverter::convert_R8G8B8toR8G8B8(source, count, destination);
        break;
    case ECF_A8R8G8B8:
        // Alpha is set to 255 because the source has none to carry over.
        convertPixels<3, 4>(
            source, count, destination,
            [](const u8* in, u8* out)
            { store32(out, 0xFF000000u | (u32(in[0]) << 16) | (u32(in[1]) << 8) | in[2]); });
        break;
    default:
        break;
    }
}

static void convertFromA1R5G5B5(const void* source, s32 count, void* destination,
                                ECOLOR_FORMAT destinationFormat)
{
    switch (destinationFormat)
    {
    case ECF_A1R5G5B5:
        CColorConverter::convert_A1R5G5B5toA1R5G5B5(source, count, destination);
        break;
    case ECF_R5G6B5:
        convertPixels<2, 2>(source, count, destination,
                            [](const u8* in, u8* out)
                            { store16(out, A1R5G5B5toR5G6B5(load16(in))); });
        break;
    case ECF_R8G8B8:
        CColorConverter::convert_A1R5G5B5toR8G8B8(source, count, destination);
        break;
    case ECF_A8R8G8B8:
        CColorConverter::convert_A1R5G5B5toA8R8G8B8(source, count, destination);
        break;
    default:
        break;
    }
}

static void convertFromR5G6B5(const void* source, s32 count, void* destination,
                              ECOLOR_FORMAT destinationFormat)
{
    switch (destinationFormat)
    {
    case ECF_A1R5G5B5:
        CColorConverter::convert_R5G6B5toA1R5G5B5(source, count, destination);
        break;
    case ECF_R5G6B5:
        // This pair has no public converter of its own, so the block copy is called directly with
        // 2 bytes per pixel.
        copyPixels(source, count, destination, 2);
        break;
    case ECF_R8G8B8:
        CColorConverter::convert_R5G6B5toR8G8B8(source, count, destination);
        break;
    case ECF_A8R8G8B8:
        convertPixels<2, 4>(source, count, destination,
                            [](const u8* in, u8* out)
                            { store32(out, R5G6B5toA8R8G8B8(load16(in))); });
        break;
    default:
        break;
    }
}

static void convertFromA8R8G8B8(const void* source, s32 count, void* destination,
                                ECOLOR_FORMAT destinationFormat)
{
    switch (destinationFormat)
    {
    case ECF_A1R5G5B5:
        convertPixels<4, 2>(source, count, destination,
                            [](const u8* in, u8* out)
                            { store16(out, A8R8G8B8toA1R5G5B5(load32(in))); });
        break;
    case ECF_R5G6B5:
        convertPixels<4, 2>(source, count, destination,
                            [](const u8* in, u8* out)
                            { store16(out, A8R8G8B8toR5G6B5(load32(in))); });
        break;
    case ECF_R8G8B8:
        CColorConverter::convert_A8R8G8B8toR8G8B8(source, count, destination);
        break;
    case ECF_A8R8G8B8:
        CColorConverter::convert_A8R8G8B8toA8R8G8B8(source, count, destination);
        break;
    default:
        break;
    }
}

// The formats are examined once per run, not per pixel. Longer runs therefore cost less per pixel
// than calls with a count of 1, which repeat both switches each time.
void CColorConverter::convert_viaFormat(const void* source, ECOLOR_FORMAT sourceFormat, s32 count,
                                        void* destination, ECOLOR_FORMAT destinationFormat)
{
    switch (sourceFormat)
    {
    case ECF_A1R5G5B5:
        convertFromA1R5G5B5(source, count, destination, destinationFormat);
        break;
    case ECF_R5G6B5:
        convertFromR5G6B5(source, count, destination, destinationFormat);
        break;
    case ECF_R8G8B8:
        convertFromR8G8B8(source, count, destination, destinationFormat);
        break;
    case ECF_A8R8G8B8:
        convertFromA8R8G8B8(source, count, destination, destinationFormat);
        break;
    // ECF_A8 ends up here as well, so a caller with alpha maps has to convert them itself, as
    // convertPixel in CImage.cpp does.
    default:
        break;
    }
}

} // namespace irr::video

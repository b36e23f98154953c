// Conversions of pixel data between file layouts and image formats.
#pragma once

#include "SColor.h"
#include "irrTypes.h"

namespace irr::video
{

// Static conversions; none keeps state, allocates or reports.
//
// Row converters turn a whole image of file data (multi-byte values
// little-endian, rows at any alignment) into image pixels: `linepad`
// bytes follow each source row, output rows are packed, and with `flip` the
// first source row becomes the last output row. A palette holds one entry
// 0x00RRGGBB for every index the source can name (16 for 4-bit data, 256 for
// 8-bit data).
//
// Pixel-run converters convert `count` pixels; R8G8B8 is three bytes red,
// green, blue and B8G8R8 three bytes blue, green, red.
class CColorConverter
{
public:
    static void convert1BitTo16Bit(const u8* in, u16* out, s32 width, s32 height, s32 linepad = 0,
                                   bool flip = false);
    static void convert4BitTo16Bit(const u8* in, u16* out, s32 width, s32 height,
                                   const u32* palette, s32 linepad = 0, bool flip = false);
    static void convert8BitTo16Bit(const u8* in, u16* out, s32 width, s32 height,
                                   const u32* palette, s32 linepad = 0, bool flip = false);
    static void convert16BitTo16Bit(const u8* in, u16* out, s32 width, s32 height, s32 linepad = 0,
                                    bool flip = false);
    static void convert24BitTo24Bit(const u8* in, u8* out, s32 width, s32 height, s32 linepad = 0,
                                    bool flip = false, bool bgr = false);
    static void convert32BitTo32Bit(const u8* in, u32* out, s32 width, s32 height, s32 linepad = 0,
                                    bool flip = false);

    static void convert_A1R5G5B5toR8G8B8(const void* source, s32 count, void* destination);
    static void convert_A1R5G5B5toB8G8R8(const void* source, s32 count, void* destination);
    static void convert_A1R5G5B5toA8R8G8B8(const void* source, s32 count, void* destination);
    static void convert_A1R5G5B5toA1R5G5B5(const void* source, s32 count, void* destination);
    static void convert_A8R8G8B8toR8G8B8(const void* source, s32 count, void* destination);
    static void convert_A8R8G8B8toB8G8R8(const void* source, s32 count, void* destination);
    static void convert_A8R8G8B8toA8R8G8B8(const void* source, s32 count, void* destination);
    static void convert_R8G8B8toR8G8B8(const void* source, s32 count, void* destination);
    static void convert_R5G6B5toR8G8B8(const void* source, s32 count, void* destination);
    static void convert_R5G6B5toA1R5G5B5(const void* source, s32 count, void* destination);

    // Converts between ECF_A1R5G5B5, ECF_R5G6B5, ECF_R8G8B8 and ECF_A8R8G8B8;
    // any other format converts nothing.
    static void convert_viaFormat(const void* source, ECOLOR_FORMAT sourceFormat, s32 count,
                                  void* destination, ECOLOR_FORMAT destinationFormat);

    // The 16-bit pixel of a palette entry: top five bits of each colour byte,
    // alpha bit set.
    static constexpr u16 paletteEntryTo16Bit(u32 entry)
    {
        return static_cast<u16>(0x8000 | ((entry & 0xF80000) >> 9) | ((entry & 0xF800) >> 6) |
                                ((entry & 0xF8) >> 3));
    }
};

} // namespace irr::video

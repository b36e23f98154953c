// Row conversions from file data and pixel conversions between image formats.
#include "../../../engine/src/video/CColorConverter.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

using namespace irr;
using namespace irr::video;

TEST(ColorConverter, OneBitRowsStartOnNewBytesAndIgnoreThePalette)
{
    // Bits are read from the highest down. 0xA0 begins 1, 0, 1 and 0xC0 begins 1, 1, 0; the other
    // five bits of each byte are skipped because the next row starts on a new byte. A clear bit
    // gives 0x8000, black with the alpha bit set.
    const u8 in[] = {0xA0, 0xC0};
    std::array<u16, 6> out{};
    CColorConverter::convert1BitTo16Bit(in, out.data(), 3, 2);
    EXPECT_EQ(out, (std::array<u16, 6>{0xFFFF, 0x8000, 0xFFFF, 0xFFFF, 0xFFFF, 0x8000}));
}

TEST(ColorConverter, FlipPutsTheFirstRowLast)
{
    // The first row is white and the second black, so unflipped output would be 0xFFFF, 0x8000.
    const u8 in[] = {0x80, 0x00};
    std::array<u16, 2> out{};
    CColorConverter::convert1BitTo16Bit(in, out.data(), 1, 2, 0, true);
    EXPECT_EQ(out, (std::array<u16, 2>{0x8000, 0xFFFF}));

    // With a single row, flipping must change nothing; an offset wrong by one row would write
    // outside the array.
    std::array<u16, 1> single{};
    CColorConverter::convert1BitTo16Bit(in, single.data(), 1, 1, 0, true);
    EXPECT_EQ(single[0], 0xFFFF);
}

TEST(ColorConverter, FourBitRowsReadWholeBytesBeforeThePadding)
{
    std::vector<u32> palette(16, 0);
    palette[1] = 0x00FF0000;
    palette[2] = 0x0000FF00;
    palette[3] = 0x000000FF;
    // Three pixels take two bytes, then two bytes of padding.
    const u8 in[] = {0x12, 0x3F, 0xEE, 0xEE, 0x32, 0x1F, 0xEE, 0xEE};
    std::array<u16, 6> out{};
    CColorConverter::convert4BitTo16Bit(in, out.data(), 3, 2, palette.data(), 2);
    EXPECT_EQ(out, (std::array<u16, 6>{0xFC00, 0x83E0, 0x801F, 0x801F, 0x83E0, 0xFC00}));
}

TEST(ColorConverter, EightBitIndicesPackTheirPaletteEntries)
{
    std::vector<u32> palette(256, 0);
    palette[7] = 0x00FF8040;
    const u8 in[] = {7, 0, 0xEE, 0xEE};
    std::array<u16, 2> out{};
    CColorConverter::convert8BitTo16Bit(in, out.data(), 2, 1, palette.data(), 2);
    // 0xFF, 0x80 and 0x40 shift down to 31, 16 and 8, so the result is 0x8000 + 0x7C00 + 0x200 + 8
    // = 0xFE08. The alpha bit is set although the entry's top byte is 0.
    EXPECT_EQ(out[0], 0xFE08);
    EXPECT_EQ(out[1], 0x8000);
    EXPECT_EQ(CColorConverter::paletteEntryTo16Bit(0x00FF8040), 0xFE08);
}

TEST(ColorConverter, TwentyFourBitRowsSwapRedAndBlueOnRequest)
{
    const u8 in[] = {0x30, 0x20, 0x10, 0xEE};
    std::array<u8, 3> out{};
    CColorConverter::convert24BitTo24Bit(in, out.data(), 1, 1, 1, false, true);
    EXPECT_EQ(out, (std::array<u8, 3>{0x10, 0x20, 0x30}));
    CColorConverter::convert24BitTo24Bit(in, out.data(), 1, 1, 1, false, false);
    EXPECT_EQ(out, (std::array<u8, 3>{0x30, 0x20, 0x10}));
}

TEST(ColorConverter, SixteenAndThirtyTwoBitRowsCopyUnalignedData)
{
    // One byte of lead-in puts the words off their natural alignment.
    const u8 in[] = {0x00, 0x34, 0x12, 0x78, 0x56, 0xAA, 0xBB};
    std::array<u16, 2> out16{};
    CColorConverter::convert16BitTo16Bit(in + 1, out16.data(), 2, 1);
    EXPECT_EQ(out16, (std::array<u16, 2>{0x1234, 0x5678}));
    std::array<u32, 1> out32{};
    // The four bytes 34 12 78 56 form one little-endian word; AA and BB lie beyond the count and
    // must not be read.
    CColorConverter::convert32BitTo32Bit(in + 1, out32.data(), 1, 1);
    EXPECT_EQ(out32[0], 0x56781234u);
}

// The three calls lack the input, the rows and the palette in turn. Each has to return without
// writing, so the starting value is still there at the end.
TEST(ColorConverter, RowConvertersIgnoreMissingBuffersAndEmptyImages)
{
    std::array<u16, 1> out{0x1234};
    const u8 in[] = {0xFF};
    CColorConverter::convert1BitTo16Bit(nullptr, out.data(), 1, 1);
    CColorConverter::convert1BitTo16Bit(in, out.data(), 1, 0);
    CColorConverter::convert8BitTo16Bit(in, out.data(), 1, 1, nullptr);
    EXPECT_EQ(out[0], 0x1234);
}

// One pixel in each format as raw bytes. The length of expected also sets the size of the output
// buffer.
struct SViaFormatCase
{
    ECOLOR_FORMAT from;
    std::vector<u8> source;
    ECOLOR_FORMAT to;
    std::vector<u8> expected;
};

// Low byte first, the order of a u16 in little-endian memory: 0xFC00 gives 00, FC.
static std::vector<u8> bytes16(u16 value)
{
    return {u8(value), u8(value >> 8)};
}
static std::vector<u8> bytes32(u32 value)
{
    return {u8(value), u8(value >> 8), u8(value >> 16), u8(value >> 24)};
}

TEST(ColorConverter, ViaFormatFollowsTheConversionTable)
{
    // Narrowing drops low bits and widening fills with zeros, so a full five-bit 31 becomes 0xF8
    // and not 0xFF. Alpha becomes one bit by its top bit: 0x7F gives 0 and 0x80 gives 1. Green
    // going from five bits to six is doubled, 31 to 62, which is why white 0xFFFF turns into
    // 0xFFDF. Formats without alpha come out opaque.
    const SViaFormatCase cases[] = {
        {ECF_R8G8B8, {0xFF, 0x80, 0x00}, ECF_R5G6B5, bytes16(0xFC00)},
        {ECF_R8G8B8, {0xFF, 0x80, 0x00}, ECF_A1R5G5B5, bytes16(0xFE00)},
        {ECF_R8G8B8, {0x10, 0x20, 0x30}, ECF_A8R8G8B8, bytes32(0xFF102030)},
        {ECF_R8G8B8, {0x10, 0x20, 0x30}, ECF_R8G8B8, {0x10, 0x20, 0x30}},
        {ECF_A8R8G8B8, bytes32(0x7FFFFFFF), ECF_A1R5G5B5, bytes16(0x7FFF)},
        {ECF_A8R8G8B8, bytes32(0x80FFFFFF), ECF_A1R5G5B5, bytes16(0xFFFF)},
        {ECF_A8R8G8B8, bytes32(0x12F8FCF8), ECF_R5G6B5, bytes16(0xFFFF)},
        {ECF_A8R8G8B8, bytes32(0x12102030), ECF_R8G8B8, {0x10, 0x20, 0x30}},
        {ECF_A8R8G8B8, bytes32(0x12345678), ECF_A8R8G8B8, bytes32(0x12345678)},
        {ECF_A1R5G5B5, bytes16(0xFFFF), ECF_R5G6B5, bytes16(0xFFDF)},
        {ECF_A1R5G5B5, bytes16(0x7C00), ECF_R8G8B8, {0xF8, 0x00, 0x00}},
        {ECF_A1R5G5B5, bytes16(0x7FFF), ECF_A8R8G8B8, bytes32(0x00FFFFFF)},
        {ECF_A1R5G5B5, bytes16(0x8421), ECF_A8R8G8B8, bytes32(0xFF080808)},
        {ECF_A1R5G5B5, bytes16(0x1234), ECF_A1R5G5B5, bytes16(0x1234)},
        {ECF_R5G6B5, bytes16(0xFFFF), ECF_A1R5G5B5, bytes16(0xFFFF)},
        {ECF_R5G6B5, bytes16(0x07E0), ECF_A1R5G5B5, bytes16(0x83E0)},
        {ECF_R5G6B5, bytes16(0xFFFF), ECF_A8R8G8B8, bytes32(0xFFF8FCF8)},
        {ECF_R5G6B5, bytes16(0xF800), ECF_R8G8B8, {0xF8, 0x00, 0x00}},
        {ECF_R5G6B5, bytes16(0x1234), ECF_R5G6B5, bytes16(0x1234)},
    };
    for (const SViaFormatCase& c : cases)
    {
        // Filled with 0xEE so that a byte the converter fails to write differs from the expected
        // value.
        std::vector<u8> out(c.expected.size(), 0xEE);
        CColorConverter::convert_viaFormat(c.source.data(), c.from, 1, out.data(), c.to);
        EXPECT_EQ(out, c.expected) << "from " << c.from << " to " << c.to;
    }
}

TEST(ColorConverter, ViaFormatLeavesAlphaMapsAlone)
{
    const u8 source[4] = {1, 2, 3, 4};
    u8 out[4] = {9, 9, 9, 9};
    // ECF_A8 is tried as the source and then as the target; neither call may touch the output.
    CColorConverter::convert_viaFormat(source, ECF_A8, 1, out, ECF_A8R8G8B8);
    CColorConverter::convert_viaFormat(source, ECF_A8R8G8B8, 1, out, ECF_A8);
    EXPECT_EQ(std::memcmp(out, "\x09\x09\x09\x09", 4), 0);
}

TEST(ColorConverter, PixelRunsConvertEveryPixel)
{
    const std::vector<u8> in = {0x00, 0xF8, 0x1F, 0x00}; // 0xF800, 0x001F
    std::vector<u8> out(6, 0xEE);
    CColorConverter::convert_R5G6B5toR8G8B8(in.data(), 2, out.data());
    EXPECT_EQ(out, (std::vector<u8>{0xF8, 0, 0, 0, 0, 0xF8}));

    const std::vector<u8> argb = {0x30, 0x20, 0x10, 0xFF}; // 0xFF102030
    std::vector<u8> bgr(3);
    // The output has blue first, so the three low bytes of the little-endian pixel come out in the
    // order they were stored.
    CColorConverter::convert_A8R8G8B8toB8G8R8(argb.data(), 1, bgr.data());
    EXPECT_EQ(bgr, (std::vector<u8>{0x30, 0x20, 0x10}));

    const std::vector<u8> pixel = bytes16(0x7C1F);
    std::vector<u8> rgb(3);
    CColorConverter::convert_A1R5G5B5toB8G8R8(pixel.data(), 1, rgb.data());
    EXPECT_EQ(rgb, (std::vector<u8>{0xF8, 0x00, 0xF8}));

    std::vector<u8> untouched(3, 0xEE);
    // A count of zero must write nothing.
    CColorConverter::convert_A1R5G5B5toR8G8B8(pixel.data(), 0, untouched.data());
    EXPECT_EQ(untouched, (std::vector<u8>(3, 0xEE)));
}

// The PVRTC decoder on hand-made blocks of known colours.
#include "../../../engine/src/video/CPVRTCDecoder.h"
#include "BtexWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace irr;
using namespace irr::video;

namespace
{

// Opaque colour fields: A is 5-5-4 in bits 1-15, B is 5-5-5 in bits 0-14 of
// its half; bit 15 marks them opaque.
constexpr std::uint16_t OpaqueRedA = 0x8000 | 31 << 10;
constexpr std::uint16_t OpaqueBlueB = 0x8000 | 31;
constexpr std::uint16_t OpaqueGreenB = 0x8000 | 31 << 5;
// Translucent A: alpha 4 of 7, red 15 of 15.
constexpr std::uint16_t HalfRedA = 4 << 12 | 15 << 8;

std::vector<std::uint8_t> blocks(std::size_t count, std::uint64_t block)
{
    std::vector<std::uint8_t> data;
    for (std::size_t i = 0; i < count; ++i)
        for (int b = 0; b < 8; ++b)
            data.push_back(static_cast<std::uint8_t>(block >> (8 * b)));
    return data;
}

std::uint32_t pixel(const std::vector<std::uint8_t>& rgba, std::uint32_t width, std::uint32_t x,
                    std::uint32_t y)
{
    const std::uint8_t* p = &rgba[(std::size_t(y) * width + x) * 4];
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

struct UniformCase
{
    const char* name;
    bool twoBits;
    std::uint16_t colorA;
    std::uint16_t colorB;
    bool mode;
    std::uint32_t modulation;
    bool alpha;
    std::uint32_t expected;
};

TEST(PVRTCDecoder, UniformBlocksDecodeToTheirColours)
{
    const UniformCase cases[] = {
        {"4bpp colour A", false, OpaqueRedA, OpaqueBlueB, false, 0x00000000, true, 0xFF0000FF},
        {"4bpp colour B", false, OpaqueRedA, OpaqueBlueB, false, 0xFFFFFFFF, true, 0x0000FFFF},
        {"4bpp three eighths", false, OpaqueRedA, OpaqueBlueB, false, 0x55555555, true, 0x9F0060FF},
        {"4bpp punch-through", false, OpaqueRedA, OpaqueBlueB, true, 0xAAAAAAAA, true, 0x80008000},
        {"4bpp punch-through without alpha", false, OpaqueRedA, OpaqueBlueB, true, 0xAAAAAAAA,
         false, 0x800080FF},
        {"4bpp translucent A", false, HalfRedA, OpaqueBlueB, false, 0, true, 0xFF000088},
        {"4bpp translucent A without alpha", false, HalfRedA, OpaqueBlueB, false, 0, false,
         0xFF0000FF},
        {"2bpp colour A", true, OpaqueRedA, OpaqueGreenB, false, 0x00000000, true, 0xFF0000FF},
        {"2bpp colour B", true, OpaqueRedA, OpaqueGreenB, false, 0xFFFFFFFF, true, 0x00FF00FF},
        {"2bpp interpolated B", true, OpaqueRedA, OpaqueGreenB, true, 0xFFFFFFFF, true, 0x00FF00FF},
        {"2bpp interpolated A", true, OpaqueRedA, OpaqueGreenB, true, 0x00000000, true, 0xFF0000FF},
    };
    for (const UniformCase& c : cases)
    {
        const std::uint32_t width = c.twoBits ? 16 : 8;
        const std::uint32_t height = 8;
        const std::vector<std::uint8_t> data =
            blocks(4, writers::packPvrtcBlock(c.colorA, c.colorB, c.mode, c.modulation));
        ASSERT_EQ(CPVRTCDecoder::getLevelSize(width, height, c.twoBits), data.size()) << c.name;
        std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4);
        ASSERT_TRUE(CPVRTCDecoder(width, height, c.twoBits)
                        .decode(data.data(), data.size(), c.alpha, rgba.data()))
            << c.name;
        for (std::uint32_t y = 0; y < height; ++y)
            for (std::uint32_t x = 0; x < width; ++x)
                ASSERT_EQ(pixel(rgba, width, x, y), c.expected)
                    << c.name << " at " << x << ", " << y << std::hex;
    }
}

// Blocks written out bit by bit, with no writer between: the modulation word
// in the low half, then the colour word (bit 0 the modulation mode, bits 1-15
// colour A, bits 16-31 colour B). A uniform texture of four such blocks gives
// every pixel the block's own two colours.
TEST(PVRTCDecoder, HandEncodedBlocksGiveTheFormatsColours)
{
    // Colour A opaque blue (5-5-4: blue 15), colour B opaque red (5-5-5: red 31).
    constexpr std::uint64_t BlueRed = 0xFC00801Eull << 32;
    constexpr std::uint64_t Interpolated = 1ull << 32;
    const struct
    {
        const char* name;
        bool twoBits;
        std::uint64_t block;
        std::uint32_t x, y;
        std::uint32_t expected;
    } cases[] = {
        // 2 bpp, interpolated: stored values at the even pixels, two bits each.
        // Bit 0 of the modulation word chooses the neighbours (clear: both
        // ways), and the first stored value then reads its high bit twice:
        // 2 reads as 3, 1 as 0.
        {"2bpp first value 2, both ways", true, BlueRed | Interpolated | 0x00000002, 0, 0,
         0xFF0000FF},
        {"2bpp first value 3, one way", true, BlueRed | Interpolated | 0x00000003, 0, 0,
         0xFF0000FF},
        {"2bpp first value 1, one way", true, BlueRed | Interpolated | 0x00000001, 0, 0,
         0x0000FFFF},
        {"2bpp first value 0, both ways", true, BlueRed | Interpolated | 0x00000000, 0, 0,
         0x0000FFFF},
        // The eleventh value (bits 20-21, pixel 4, 2) also chooses between
        // horizontal and vertical when bit 0 is set, and then reads its high bit twice.
        {"2bpp eleventh value 2, horizontal", true, BlueRed | Interpolated | 0x00200001, 4, 2,
         0xFF0000FF},
        {"2bpp eleventh value 1, vertical", true, BlueRed | Interpolated | 0x00100001, 4, 2,
         0x0000FFFF},
        {"2bpp eleventh value 2, both ways", true, BlueRed | Interpolated | 0x00200000, 4, 2,
         0x9F0060FF},
        // Other stored values keep both bits: 2 is five eighths of the way to B.
        {"2bpp second value 2", true, BlueRed | Interpolated | 0x00000008, 2, 0, 0x9F0060FF},
        {"2bpp second value 1", true, BlueRed | Interpolated | 0x00000004, 2, 0, 0x60009FFF},
        // 4 bpp punch-through: 0 and 3 are A and B, 1 half-way, 2 half-way
        // and transparent.
        {"4bpp punch-through 0", false, BlueRed | Interpolated | 0x00000000, 0, 0, 0x0000FFFF},
        {"4bpp punch-through 3", false, BlueRed | Interpolated | 0x00000003, 0, 0, 0xFF0000FF},
        {"4bpp punch-through 1", false, BlueRed | Interpolated | 0x00000004, 1, 0, 0x800080FF},
        {"4bpp punch-through 2", false, BlueRed | Interpolated | 0x00000020, 2, 0, 0x80008000},
        {"4bpp punch-through 2 at the last pixel", false, BlueRed | Interpolated | 0x80000000, 3, 3,
         0x80008000},
    };
    for (const auto& c : cases)
    {
        const std::uint32_t width = c.twoBits ? 16 : 8;
        const std::uint32_t height = 8;
        const std::vector<std::uint8_t> data = blocks(4, c.block);
        std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4);
        ASSERT_TRUE(CPVRTCDecoder(width, height, c.twoBits)
                        .decode(data.data(), data.size(), true, rgba.data()))
            << c.name;
        // The same pixel of each of the four blocks.
        for (std::uint32_t by = 0; by < 2; ++by)
            for (std::uint32_t bx = 0; bx < 2; ++bx)
                EXPECT_EQ(pixel(rgba, width, bx * width / 2 + c.x, by * 4 + c.y), c.expected)
                    << c.name << " in block " << bx << ", " << by << std::hex;
    }
}

TEST(PVRTCDecoder, EachBlocksColourLiesAtItsCentre)
{
    // An 8 x 8 texture of 2 x 2 blocks; block (1, 0) is the third stored.
    std::vector<std::uint8_t> data =
        blocks(4, writers::packPvrtcBlock(OpaqueRedA, 0x8000, false, 0));
    const std::vector<std::uint8_t> green =
        blocks(1, writers::packPvrtcBlock(0x8000 | 31 << 5, 0x8000, false, 0));
    std::copy(green.begin(), green.end(), data.begin() + 2 * 8);
    std::vector<std::uint8_t> rgba(8 * 8 * 4);
    ASSERT_TRUE(CPVRTCDecoder(8, 8, false).decode(data.data(), data.size(), true, rgba.data()));
    EXPECT_EQ(pixel(rgba, 8, 2, 2), 0xFF0000FFu);
    EXPECT_EQ(pixel(rgba, 8, 6, 2), 0x00FF00FFu);
    EXPECT_EQ(pixel(rgba, 8, 6, 6), 0xFF0000FFu);
    // Half-way between the two centres the colours blend.
    const std::uint32_t between = pixel(rgba, 8, 4, 2);
    EXPECT_EQ(between >> 24, 0x80u);
    EXPECT_EQ((between >> 16) & 0xFF, 0x80u);
}

TEST(PVRTCDecoder, BlockOrderInterleavesYThenX)
{
    const struct
    {
        std::uint32_t x, y, wide, high, index;
    } cases[] = {
        {0, 0, 4, 4, 0}, {0, 1, 4, 4, 1},  {1, 0, 4, 4, 2}, {1, 1, 4, 4, 3},
        {2, 0, 4, 4, 8}, {3, 3, 4, 4, 15}, {3, 1, 4, 2, 7}, {1, 3, 2, 4, 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CPVRTCDecoder::getBlockIndex(c.x, c.y, c.wide, c.high), c.index)
            << c.x << ", " << c.y << " of " << c.wide << " x " << c.high;
}

TEST(PVRTCDecoder, RefusesShortDataAndSizesThatAreNotPowersOfTwo)
{
    const std::vector<std::uint8_t> data = blocks(4, 0);
    std::vector<std::uint8_t> rgba(12 * 8 * 4);
    EXPECT_FALSE(
        CPVRTCDecoder(8, 8, false).decode(data.data(), data.size() - 1, true, rgba.data()));
    EXPECT_FALSE(CPVRTCDecoder(12, 8, false).decode(data.data(), data.size(), true, rgba.data()));
    EXPECT_EQ(CPVRTCDecoder::getLevelSize(1, 1, false), 32u);
    EXPECT_EQ(CPVRTCDecoder::getLevelSize(32, 32, true), 256u);
    // The smallest levels still count two blocks each way.
    std::vector<std::uint8_t> one(4);
    EXPECT_TRUE(CPVRTCDecoder(1, 1, true).decode(data.data(), data.size(), false, one.data()));
}

} // namespace

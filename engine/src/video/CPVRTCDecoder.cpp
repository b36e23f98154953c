/*
 * Turns PVRTC data into RGBA bytes in three passes. decode first copies the 8-byte blocks from
 * their interleaved order into a row-by-row array, so that neighbours can be found by plain
 * arithmetic. readModulation then gives every pixel a weight in eighths, and interpolate blends
 * two colours for the pixel from the four nearest blocks. The weight finally mixes those two
 * colours, 0 giving colour A and 8 giving colour B. The working arrays cover whole blocks and can
 * be larger than the picture, so their row length differs from that of the output.
 */
#include "CPVRTCDecoder.h"

#include <vector>

namespace irr::video
{

// A block is two 32-bit words: the modulation bits first, then the colour word with both colours
// and the mode bit.
static constexpr u32 BlockBytes = 8;
// Even the smallest level is stored as 2 x 2 blocks, so tiny levels are padded up to this.
static constexpr u32 MinimumBlocks = 2;
// Modulation values in eighths of the way from colour A to colour B.
static constexpr u8 StandardWeights[4] = {0, 3, 5, 8};
// Values 1 and 2 both lie halfway; value 2 also makes the pixel transparent, which readModulation
// records separately.
static constexpr u8 PunchThroughWeights[4] = {0, 4, 4, 8};
// Marks a 2-bit-per-pixel weight that its neighbours decide.
static constexpr u8 WeightFromNeighbours = 0xFF;

// Zero needs its own test, because the bit trick alone would accept it.
static bool isPowerOfTwo(u32 value)
{
    return value != 0 && (value & (value - 1)) == 0;
}

// Builds the little-endian word byte by byte, so neither the alignment of the data nor the byte
// order of the CPU matters.
static u32 readWord(const u8* p)
{
    return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24;
}

// Repeats the top bits in the low ones so that the full range is reached: 31 becomes 255 and 16
// becomes 132, where a plain shift would stop at 248.
static u8 expand5(u32 v)
{
    return static_cast<u8>(v << 3 | v >> 2);
}

// Multiplies by 17 in effect: 15 becomes 255 and 8 becomes 136.
static u8 expand4(u32 v)
{
    return static_cast<u8>(v << 4 | v);
}

// Repeats the three bits until the byte is full: 7 becomes 255 and 4 becomes 146.
static u8 expand3(u32 v)
{
    return static_cast<u8>(v << 5 | v << 2 | v >> 1);
}

// The upper colour: opaque 5-5-5, or 3-bit alpha and 4-4-4.
static void readColorB(u32 word, u8* c)
{
    if (word & 0x80000000u)
    {
        c[0] = expand5((word >> 26) & 31);
        c[1] = expand5((word >> 21) & 31);
        c[2] = expand5((word >> 16) & 31);
        c[3] = 255;
        return;
    }
    c[0] = expand4((word >> 24) & 15);
    c[1] = expand4((word >> 20) & 15);
    c[2] = expand4((word >> 16) & 15);
    // The three alpha bits are doubled to four with a zero low bit, so the largest value, 7,
    // becomes 14 and then 238; only the opaque form reaches 255.
    c[3] = expand4(((word >> 28) & 7) << 1);
}

// The lower colour: opaque 5-5-4, or 3-bit alpha and 4-4-3.
static void readColorA(u32 word, u8* c)
{
    if (word & 0x8000u)
    {
        c[0] = expand5((word >> 10) & 31);
        c[1] = expand5((word >> 5) & 31);
        // Blue has one bit less here than in colour B, because bit 0 of the word is the modulation
        // mode.
        c[2] = expand4((word >> 1) & 15);
        c[3] = 255;
        return;
    }
    c[0] = expand4((word >> 8) & 15);
    c[1] = expand4((word >> 4) & 15);
    c[2] = expand3((word >> 1) & 7);
    c[3] = expand4(((word >> 12) & 7) << 1);
}

// Rounds towards minus infinity, where C++ division rounds towards zero: -2 by 4 gives -1, not 0.
// The divisor must be positive.
static s32 floorDivide(s32 value, s32 divisor)
{
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

CPVRTCDecoder::CPVRTCDecoder(u32 width, u32 height, bool twoBitsPerPixel)
    : Width(width), Height(height), BlockWidth(twoBitsPerPixel ? 8 : 4), BlockHeight(4)
{
    // A 4 x 4 level at 4 bits per pixel has one block by division but is treated as 2 x 2 blocks,
    // which is 8 x 8 pixels.
    BlocksWide = width / BlockWidth > MinimumBlocks ? width / BlockWidth : MinimumBlocks;
    BlocksHigh = height / BlockHeight > MinimumBlocks ? height / BlockHeight : MinimumBlocks;
}

u64 CPVRTCDecoder::getLevelSize(u32 width, u32 height, bool twoBitsPerPixel)
{
    // Goes through the constructor so that size and decoding share one padding rule: 8 x 8 pixels
    // at 4 bits make 2 x 2 blocks, 32 bytes.
    const CPVRTCDecoder level(width, height, twoBitsPerPixel);
    return u64(level.BlocksWide) * level.BlocksHigh * BlockBytes;
}

u32 CPVRTCDecoder::getBlockIndex(u32 x, u32 y, u32 blocksWide, u32 blocksHigh)
{
    const u32 shorter = blocksWide < blocksHigh ? blocksWide : blocksHigh;
    u32 index = 0;
    u32 bits = 0;
    // Interleaves only as many bits as the shorter side has. Block (5, 2) of 8 x 4 blocks gets 2
    // from the low bit of x and 4 from the second bit of y.
    for (; (1u << bits) < shorter; ++bits)
    {
        index |= ((y >> bits) & 1) << (2 * bits);
        index |= ((x >> bits) & 1) << (2 * bits + 1);
    }
    // What is left of the longer coordinate goes on top: in the same example x >> 2 is 1, adding
    // 16 for an index of 22. For a square level this is zero.
    const u32 rest = blocksWide > blocksHigh ? x >> bits : y >> bits;
    return index | rest << (2 * bits);
}

void CPVRTCDecoder::interpolate(const SBlockColors* blocks, u32 x, u32 y, u8* colorA,
                                u8* colorB) const
{
    // Each block's colours stand at its centre; a pixel blends the four
    // centres around it, wrapping at the edges.
    const s32 bw = static_cast<s32>(BlockWidth);
    const s32 bh = static_cast<s32>(BlockHeight);
    // Moving by half a block measures from block centres. With 4-pixel blocks, x = 0 gives px =
    // -2, column -1 and fx = 2, so the pixel lies halfway between the last column, reached by
    // wrapping, and the first.
    const s32 px = static_cast<s32>(x) - bw / 2;
    const s32 py = static_cast<s32>(y) - bh / 2;
    const s32 column = floorDivide(px, bw);
    const s32 row = floorDivide(py, bh);
    const u32 fx = static_cast<u32>(px - column * bw);
    const u32 fy = static_cast<u32>(py - row * bh);
    // The count is added before the unsigned remainder because column and row can be -1.
    const u32 i0 = static_cast<u32>(column + static_cast<s32>(BlocksWide)) % BlocksWide;
    const u32 j0 = static_cast<u32>(row + static_cast<s32>(BlocksHigh)) % BlocksHigh;
    const u32 i1 = (i0 + 1) % BlocksWide;
    const u32 j1 = (j0 + 1) % BlocksHigh;
    const SBlockColors& b00 = blocks[j0 * BlocksWide + i0];
    const SBlockColors& b10 = blocks[j0 * BlocksWide + i1];
    const SBlockColors& b01 = blocks[j1 * BlocksWide + i0];
    const SBlockColors& b11 = blocks[j1 * BlocksWide + i1];
    // The four weights add up to the block's area, so dividing by total keeps each result within a
    // byte; adding total / 2 rounds to nearest.
    const u32 w00 = (BlockWidth - fx) * (BlockHeight - fy);
    const u32 w10 = fx * (BlockHeight - fy);
    const u32 w01 = (BlockWidth - fx) * fy;
    const u32 w11 = fx * fy;
    const u32 total = BlockWidth * BlockHeight;
    for (u32 c = 0; c < 4; ++c)
    {
        colorA[c] = static_cast<u8>(
            (b00.A[c] * w00 + b10.A[c] * w10 + b01.A[c] * w01 + b11.A[c] * w11 + total / 2) /
            total);
        colorB[c] = static_cast<u8>(
            (b00.B[c] * w00 + b10.B[c] * w10 + b01.B[c] * w01 + b11.B[c] * w11 + total / 2) /
            total);
    }
}

// Fills both arrays at the padded size. The first pass stores what each block says about its own
// pixels, the second replaces the WeightFromNeighbours marks, which arise only at 2 bits per
// pixel.
void CPVRTCDecoder::readModulation(const SBlockColors* blocks, u8* weights, u8* punchThrough) const
{
    const u32 rowLength = BlocksWide * BlockWidth;
    const u32 rows = BlocksHigh * BlockHeight;
    for (u32 by = 0; by < BlocksHigh; ++by)
        for (u32 bx = 0; bx < BlocksWide; ++bx)
        {
            const SBlockColors& block = blocks[by * BlocksWide + bx];
            const u32 bits = block.Modulation;
            for (u32 y = 0; y < BlockHeight; ++y)
                for (u32 x = 0; x < BlockWidth; ++x)
                {
                    const u32 at = (by * BlockHeight + y) * rowLength + bx * BlockWidth + x;
                    const u32 pixel = y * BlockWidth + x;
                    u8 weight = 0;
                    if (BlockWidth == 4)
                    {
                        // Sixteen pixels take two bits each, starting at the lowest bits with the
                        // top left pixel.
                        const u32 m = (bits >> (2 * pixel)) & 3;
                        weight = block.ModulationMode ? PunchThroughWeights[m] : StandardWeights[m];
                        punchThrough[at] = block.ModulationMode && m == 2 ? 1 : 0;
                    }
                    else if (!block.ModulationMode)
                        weight = ((bits >> pixel) & 1) ? 8 : 0;
                    else if (((x + y) & 1) != 0)
                        weight = WeightFromNeighbours;
                    else
                    {
                        // Only pixels with x + y even store a value in this mode, so halving the
                        // pixel number packs them without gaps: pixels 0, 2, 4, 6 give 0 to 3, and
                        // pixels 9, 11, 13, 15 give 4 to 7.
                        const u32 stored = pixel >> 1;
                        const u32 m = (bits >> (2 * stored)) & 3;
                        // The first stored value always gives its low bit
                        // to the choice of neighbours, the eleventh only
                        // when that choice is one direction: each keeps
                        // its high bit alone, doubled.
                        if (stored == 0 || ((bits & 1) && stored == 10))
                            weight = (m & 2) ? 8 : 0;
                        else
                            weight = StandardWeights[m];
                    }
                    weights[at] = weight;
                }
        }

    if (BlockWidth == 4)
        return;
    // Runs after all blocks are read, since a neighbour may belong to a later block. Marked pixels
    // have x + y odd and their direct neighbours even, also across the wrapped edges because both
    // sides are even, so no mark is ever averaged and the array can be updated in place.
    for (u32 y = 0; y < rows; ++y)
        for (u32 x = 0; x < rowLength; ++x)
        {
            if (weights[y * rowLength + x] != WeightFromNeighbours)
                continue;
            const u32 bits = blocks[(y / BlockHeight) * BlocksWide + x / BlockWidth].Modulation;
            // With bit 0 clear all four neighbours count; with it set, bit 20 chooses the left and
            // right pair when clear and the upper and lower pair when set.
            const bool horizontal = !(bits & 1) || !((bits >> 20) & 1);
            const bool vertical = !(bits & 1) || ((bits >> 20) & 1);
            u32 sum = 0;
            u32 count = 0;
            if (horizontal)
            {
                sum += weights[y * rowLength + (x + rowLength - 1) % rowLength];
                sum += weights[y * rowLength + (x + 1) % rowLength];
                count += 2;
            }
            if (vertical)
            {
                sum += weights[((y + rows - 1) % rows) * rowLength + x];
                sum += weights[((y + 1) % rows) * rowLength + x];
                count += 2;
            }
            // Rounds to nearest: 8, 8, 3 and 0 add up to 19, and (19 + 2) / 4 gives 5.
            weights[y * rowLength + x] = static_cast<u8>((sum + count / 2) / count);
        }
}

// The caller provides Width * Height * 4 bytes in rgba. Both checks come before any access to
// data, as the block order holds only for powers of two.
bool CPVRTCDecoder::decode(const u8* data, u64 size, bool alpha, u8* rgba) const
{
    if (!isPowerOfTwo(Width) || !isPowerOfTwo(Height) ||
        size < u64(BlocksWide) * BlocksHigh * BlockBytes)
        return false;

    std::vector<SBlockColors> blocks(std::size_t(BlocksWide) * BlocksHigh);
    for (u32 by = 0; by < BlocksHigh; ++by)
        for (u32 bx = 0; bx < BlocksWide; ++bx)
        {
            const u8* stored =
                data + std::size_t(getBlockIndex(bx, by, BlocksWide, BlocksHigh)) * BlockBytes;
            SBlockColors& block = blocks[by * BlocksWide + bx];
            block.Modulation = readWord(stored);
            const u32 colors = readWord(stored + 4);
            readColorA(colors, block.A);
            readColorB(colors, block.B);
            block.ModulationMode = (colors & 1) != 0;
        }

    const std::size_t padded = std::size_t(BlocksWide) * BlockWidth * BlocksHigh * BlockHeight;
    std::vector<u8> weights(padded);
    // Starts at zero because readModulation sets these flags only at 4 bits per pixel.
    std::vector<u8> punchThrough(padded, 0);
    readModulation(blocks.data(), weights.data(), punchThrough.data());

    const u32 rowLength = BlocksWide * BlockWidth;
    // Visits only the real pixels; a level smaller than 2 x 2 blocks leaves the rest of the
    // padding unused.
    for (u32 y = 0; y < Height; ++y)
        for (u32 x = 0; x < Width; ++x)
        {
            u8 a[4];
            u8 b[4];
            interpolate(blocks.data(), x, y, a, b);
            // Weights are found by the padded row length, the output by Width; mixing the two up
            // would skew small levels.
            const u32 at = y * rowLength + x;
            const u32 w = weights[at];
            u8* out = rgba + (std::size_t(y) * Width + x) * 4;
            for (u32 c = 0; c < 4; ++c)
                out[c] = static_cast<u8>((a[c] * (8 - w) + b[c] * w + 4) / 8);
            // Comes after the blend, which would overwrite it, and before the opaque case, which
            // has the last word when no alpha is wanted.
            if (punchThrough[at])
                out[3] = 0;
            if (!alpha)
                out[3] = 255;
        }
    return true;
}

} // namespace irr::video

/*
 * Copies, fills or blends a rectangle of pixels between images. Blit picks a pixel loop from the
 * operation and the two colour formats, clips the area against both images, and describes what is
 * left in an SBlitJob. It then locks the images, runs the loop and unlocks them. The loops do no
 * bounds checks of their own, so they depend on Blit having clipped the job first.
 */
#include "CBlit.h"

#include "pixelAccess.h"
#include "pixelBlend.h"

#include <algorithm>
#include <cstring>

namespace irr::video
{

using PixelLoop = void (*)(const SBlitJob& job);

// Calls `pixel(source, destination)` for every pixel of the job, advancing by
// the two pixel sizes and the two pitches.
template <typename PixelFunction> static void forEachPixel(const SBlitJob& job, PixelFunction pixel)
{
    const u8* sourceRow = static_cast<const u8*>(job.srcData);
    u8* destinationRow = static_cast<u8*>(job.dstData);
    for (s32 y = 0; y < job.height; ++y)
    {
        const u8* source = sourceRow;
        u8* destination = destinationRow;
        for (s32 x = 0; x < job.width; ++x)
        {
            pixel(source, destination);
            source += job.srcBytesPerPixel;
            destination += job.dstBytesPerPixel;
        }
        // The pitch is added to the start of the row, not to where the inner loop stopped, so
        // bytes beyond the job's width are skipped.
        sourceRow += job.srcPitch;
        destinationRow += job.dstPitch;
    }
}

// Calls `pixel(destination)` for every destination pixel of a colour job,
// which has no source.
template <typename PixelFunction>
static void forEachDestinationPixel(const SBlitJob& job, PixelFunction pixel)
{
    u8* row = static_cast<u8*>(job.dstData);
    for (s32 y = 0; y < job.height; ++y)
    {
        u8* destination = row;
        for (s32 x = 0; x < job.width; ++x, destination += job.dstBytesPerPixel)
            pixel(destination);
        row += job.dstPitch;
    }
}

// Fills each row with a 32-bit word, eight words per step; a row with an odd
// number of 16-bit pixels gets its last pixel on its own.
static void fillRows(const SBlitJob& job, u32 word, u32 rowBytes)
{
    u8* row = static_cast<u8*>(job.dstData);
    // For 21 pixels of 16 bits, rowBytes is 42 and words is 10: one step of eight words, two
    // single words, then one 16-bit store for the last pixel.
    const u32 words = rowBytes / 4;
    for (s32 y = 0; y < job.height; ++y)
    {
        u8* out = row;
        u32 i = 0;
        for (; i + 8 <= words; i += 8, out += 32)
            for (u32 k = 0; k < 8; ++k)
                store32(out + 4 * k, word);
        for (; i < words; ++i, out += 4)
            store32(out, word);
        // Both halves of the word hold the same pixel in a 16-bit fill, so its low half is the
        // right value for the leftover one.
        if (rowBytes % 4 != 0)
            store16(out, static_cast<u16>(word));
        row += job.dstPitch;
    }
}

static void executeBlit_Color_16_to_16(const SBlitJob& job)
{
    const u32 pixel = A8R8G8B8toA1R5G5B5(job.color);
    // The pixel is doubled to fill a word, so 0x801F becomes 0x801F801F. srcPitch serves as the
    // row length in bytes: without a source, Blit sets it to the width times the destination pixel
    // size.
    fillRows(job, pixel | (pixel << 16), job.srcPitch);
}

static void executeBlit_Color_32_to_32(const SBlitJob& job)
{
    // Rounding down to a multiple of 4 keeps fillRows from ending a row with its 16-bit store,
    // which would write half a pixel here.
    fillRows(job, job.color, job.srcPitch & ~3u);
}

static void executeBlit_ColorAlpha_16_to_16(const SBlitJob& job)
{
    const u32 color = A8R8G8B8toA1R5G5B5(job.color);
    // The weight is cut by three bits to match channels of five bits instead of eight. It depends
    // only on the job's colour, so it is worked out once, outside the loop.
    const u32 weight = alphaWeight(job.color) >> 3;
    forEachDestinationPixel(job, [color, weight](u8* d)
                            { store16(d, static_cast<u16>(lerp16(load16(d), color, weight))); });
}

static void executeBlit_ColorAlpha_32_to_32(const SBlitJob& job)
{
    const u32 color = job.color;
    const u32 weight = alphaWeight(color);
    forEachDestinationPixel(job, [color, weight](u8* d)
                            { store32(d, lerp32(load32(d), color, weight)); });
}

static void executeBlit_TextureCopy_x_to_x(const SBlitJob& job)
{
    const u8* source = static_cast<const u8*>(job.srcData);
    u8* destination = static_cast<u8*>(job.dstData);
    // The destination's pixel size serves for both sides, as this loop is chosen only when the
    // formats are equal. Widening before the multiplication keeps the product out of 32-bit signed
    // arithmetic.
    const std::size_t rowBytes = static_cast<std::size_t>(job.width) * job.dstBytesPerPixel;
    for (s32 y = 0; y < job.height; ++y)
    {
        // memmove allows the two rows to overlap, as they can when an image is copied onto itself.
        std::memmove(destination, source, rowBytes);
        source += job.srcPitch;
        destination += job.dstPitch;
    }
}

// Colours scaled by their alpha, then packed; the alpha bit is set for an
// alpha of 128 or more.
static void executeBlit_TextureCopy_32_to_16(const SBlitJob& job)
{
    forEachPixel(job,
                 [](const u8* s, u8* d)
                 {
                     const u32 pixel = load32(s);
                     const u32 weight = alphaWeight(pixel);
                     // With alpha forced to 255, multiplying by the weight leaves the scaled alpha
                     // in the top byte, just as it scales the colours.
                     const u32 opaque = pixel | 0xFF000000u;
                     // Two channels are scaled per multiplication, with eight clear bits above
                     // each to take the product. At a weight of 128, a red of 200 gives 25600, and
                     // the shift by 8 brings it to 100.
                     const u32 rb = (((opaque & 0x00FF00FF) * weight) >> 8) & 0x00FF00FF;
                     // Alpha and green are moved down before the multiplication, so their products
                     // already land in the right bytes and need no shift back.
                     const u32 ag = (((opaque >> 8) & 0x00FF00FF) * weight) & 0xFF00FF00;
                     store16(d, A8R8G8B8toA1R5G5B5(rb | ag));
                 });
}

static void executeBlit_TextureCopy_24_to_16(const SBlitJob& job)
{
    forEachPixel(job,
                 [](const u8* s, u8* d)
                 {
                     // The source bytes are red, green, blue, and each keeps its top five bits;
                     // the alpha bit is always set. Bytes 255, 128, 8 give 0x8000 | 0x7C00 |
                     // 0x0200 | 0x0001 = 0xFE01.
                     store16(d, static_cast<u16>(0x8000 | ((s[0] & 0xF8) << 7) |
                                                 ((s[1] & 0xF8) << 2) | (s[2] >> 3)));
                 });
}

static void executeBlit_TextureCopy_16_to_32(const SBlitJob& job)
{
    forEachPixel(job, [](const u8* s, u8* d) { store32(d, A1R5G5B5toA8R8G8B8(load16(s))); });
}

static void executeBlit_TextureCopy_24_to_32(const SBlitJob& job)
{
    // The source has no alpha, so the result is made fully opaque.
    forEachPixel(job, [](const u8* s, u8* d)
                 { store32(d, 0xFF000000u | (u32(s[0]) << 16) | (u32(s[1]) << 8) | s[2]); });
}

// Two 16-bit pixels per word; an odd width blends its last pixel on its own.
static void executeBlit_TextureBlend_16_to_16(const SBlitJob& job)
{
    const u8* sourceRow = static_cast<const u8*>(job.srcData);
    u8* destinationRow = static_cast<u8*>(job.dstData);
    const s32 pairs = job.width / 2;
    for (s32 y = 0; y < job.height; ++y)
    {
        for (s32 i = 0; i < pairs; ++i)
            store32(destinationRow + 4 * i,
                    blend16x2(load32(destinationRow + 4 * i), load32(sourceRow + 4 * i)));
        if (job.width % 2 != 0)
        {
            // Byte offset of the last pixel: with a width of 5, two pairs cover bytes 0 to 7 and
            // the last pixel starts at byte 8.
            const s32 last = 2 * (job.width - 1);
            // A lone pixel fills only the low half of each argument, and the cast keeps just that
            // half of the result.
            store16(destinationRow + last, static_cast<u16>(blend16x2(load16(destinationRow + last),
                                                                      load16(sourceRow + last))));
        }
        sourceRow += job.srcPitch;
        destinationRow += job.dstPitch;
    }
}

static void executeBlit_TextureBlend_32_to_32(const SBlitJob& job)
{
    forEachPixel(job, [](const u8* s, u8* d) { store32(d, blend32(load32(d), load32(s))); });
}

static void executeBlit_TextureBlendColor_16_to_16(const SBlitJob& job)
{
    // The colour is reduced to the pixel format once, so that its channels multiply directly with
    // the source's five-bit ones.
    const u32 b = A8R8G8B8toA1R5G5B5(job.color);
    const u32 red = (b >> 10) & 0x1F;
    const u32 green = (b >> 5) & 0x1F;
    const u32 blue = b & 0x1F;
    forEachPixel(job,
                 [b, red, green, blue](const u8* source, u8* d)
                 {
                     const u32 s = load16(source);
                     // Each channel product is divided by 32, so full times full gives 31 * 31 >>
                     // 5 = 30, one step below the maximum. The alpha bit survives only if both the
                     // source pixel and the colour have it.
                     const u32 m = ((((s >> 10) & 0x1F) * red >> 5) << 10) |
                                   ((((s >> 5) & 0x1F) * green >> 5) << 5) |
                                   (((s & 0x1F) * blue) >> 5) | (s & b & 0x8000);
                     store16(d, static_cast<u16>(blend16x2(load16(d), m)));
                 });
}

static void executeBlit_TextureBlendColor_32_to_32(const SBlitJob& job)
{
    const u32 c = job.color;
    forEachPixel(job,
                 [c](const u8* source, u8* d)
                 {
                     const u32 s = load32(source);
                     u32 m = 0;
                     // All four channels are multiplied, alpha included, so the colour's alpha
                     // also scales the source's before the blend. A channel of 200 with a colour
                     // channel of 128 gives 25600 >> 8 = 100.
                     for (u32 shift = 0; shift < 32; shift += 8)
                         m |= ((((s >> shift) & 0xFF) * ((c >> shift) & 0xFF)) >> 8) << shift;
                     store32(d, blend32(load32(d), m));
                 });
}

// Returns null for a combination that has no loop, which Blit turns into a result of 0. The colour
// operations ignore the source format, while both blends require equal formats and do no
// conversion.
static PixelLoop choosePixelLoop(eBlitter operation, s32 destinationFormat, s32 sourceFormat)
{
    switch (operation)
    {
    case BLITTER_COLOR:
        if (destinationFormat == ECF_A1R5G5B5)
            return executeBlit_Color_16_to_16;
        if (destinationFormat == ECF_A8R8G8B8)
            return executeBlit_Color_32_to_32;
        return nullptr;
    case BLITTER_COLOR_ALPHA:
        if (destinationFormat == ECF_A1R5G5B5)
            return executeBlit_ColorAlpha_16_to_16;
        if (destinationFormat == ECF_A8R8G8B8)
            return executeBlit_ColorAlpha_32_to_32;
        return nullptr;
    case BLITTER_TEXTURE:
        // Tested before the conversions, so equal formats are copied byte for byte whatever the
        // format is.
        if (destinationFormat == sourceFormat)
            return executeBlit_TextureCopy_x_to_x;
        if (destinationFormat == ECF_A1R5G5B5 && sourceFormat == ECF_A8R8G8B8)
            return executeBlit_TextureCopy_32_to_16;
        if (destinationFormat == ECF_A1R5G5B5 && sourceFormat == ECF_R8G8B8)
            return executeBlit_TextureCopy_24_to_16;
        if (destinationFormat == ECF_A8R8G8B8 && sourceFormat == ECF_A1R5G5B5)
            return executeBlit_TextureCopy_16_to_32;
        if (destinationFormat == ECF_A8R8G8B8 && sourceFormat == ECF_R8G8B8)
            return executeBlit_TextureCopy_24_to_32;
        return nullptr;
    case BLITTER_TEXTURE_ALPHA_BLEND:
        if (destinationFormat != sourceFormat)
            return nullptr;
        if (destinationFormat == ECF_A1R5G5B5)
            return executeBlit_TextureBlend_16_to_16;
        if (destinationFormat == ECF_A8R8G8B8)
            return executeBlit_TextureBlend_32_to_32;
        return nullptr;
    case BLITTER_TEXTURE_ALPHA_COLOR_BLEND:
        if (destinationFormat != sourceFormat)
            return nullptr;
        if (destinationFormat == ECF_A1R5G5B5)
            return executeBlit_TextureBlendColor_16_to_16;
        if (destinationFormat == ECF_A8R8G8B8)
            return executeBlit_TextureBlendColor_32_to_32;
        return nullptr;
    default:
        return nullptr;
    }
}

// A rectangle in 64-bit coordinates, so that far-off positions cannot
// overflow while clipping.
struct SArea
{
    // x1 and y1 lie just outside the area, so x1 - x0 is the width and y1 - y0 the height.
    s64 x0, y0, x1, y1;

    void intersect(s64 left, s64 top, s64 right, s64 bottom)
    {
        x0 = std::max(x0, left);
        y0 = std::max(y0, top);
        x1 = std::min(x1, right);
        y1 = std::min(y1, bottom);
    }
    // Intersecting areas that do not touch leaves the edges crossed, for example 0..10 with 20..30
    // gives 20..10, so the test is >= and not ==.
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

// Returns 1 after running a loop, and 0 when there is no destination, no loop for the formats or
// nothing left after clipping. Those exits come before either image is locked, so they have
// nothing to undo. A null position means the destination's origin.
s32 Blit(eBlitter operation, IImage* destination, const core::rect<s32>* destinationClip,
         const core::position2d<s32>* destinationPosition, IImage* source,
         const core::rect<s32>* sourceRect, u32 color)
{
    if (!destination)
        return 0;
    // The value -1 stands for no source, so that a missing source does not pass for one of the
    // formats tested in choosePixelLoop.
    const s32 sourceFormat = source ? static_cast<s32>(source->getColorFormat()) : -1;
    const PixelLoop loop =
        choosePixelLoop(operation, static_cast<s32>(destination->getColorFormat()), sourceFormat);
    if (!loop)
        return 0;

    // Without a source, the rectangle only supplies the size of the area to fill. With neither a
    // source nor a rectangle the area stays empty and nothing is drawn.
    SArea sourceArea{0, 0, 0, 0};
    if (sourceRect)
        sourceArea = {sourceRect->UpperLeftCorner.X, sourceRect->UpperLeftCorner.Y,
                      sourceRect->LowerRightCorner.X, sourceRect->LowerRightCorner.Y};
    else if (source)
        sourceArea = {0, 0, source->getDimension().Width, source->getDimension().Height};

    const s64 px = destinationPosition ? destinationPosition->X : 0;
    const s64 py = destinationPosition ? destinationPosition->Y : 0;

    // A source rectangle reaching outside the source would read outside its
    // pixel buffer: keep only the part inside, at the same placement.
    SArea placed{px, py, px + (sourceArea.x1 - sourceArea.x0),
                 py + (sourceArea.y1 - sourceArea.y0)};
    if (source)
    {
        // For a rectangle from x = -4 to 12, a source 8 wide and a position of 10, the part inside
        // is 0..8 and is placed at 14..22: the four missing columns stay untouched and the rest
        // does not slide left.
        SArea inside = sourceArea;
        inside.intersect(0, 0, source->getDimension().Width, source->getDimension().Height);
        placed = {px + (inside.x0 - sourceArea.x0), py + (inside.y0 - sourceArea.y0),
                  px + (inside.x1 - sourceArea.x0), py + (inside.y1 - sourceArea.y0)};
    }

    const core::dimension2d<s32>& size = destination->getDimension();
    SArea target = placed;
    if (destinationClip)
        target.intersect(destinationClip->UpperLeftCorner.X, destinationClip->UpperLeftCorner.Y,
                         destinationClip->LowerRightCorner.X, destinationClip->LowerRightCorner.Y);
    // A clip rectangle reaching outside the destination would write outside
    // its pixel buffer.
    target.intersect(0, 0, size.Width, size.Height);
    if (target.empty())
        return 0;

    SBlitJob job;
    // Narrowing back to 32 bits loses nothing, because the target now lies within the
    // destination's size.
    job.destRect = core::rect<s32>(static_cast<s32>(target.x0), static_cast<s32>(target.y0),
                                   static_cast<s32>(target.x1), static_cast<s32>(target.y1));
    job.width = static_cast<s32>(target.x1 - target.x0);
    job.height = static_cast<s32>(target.y1 - target.y0);
    // Whatever clipping took off the left or top is skipped in the source too. In the example
    // above, a target starting at 16 instead of 14 gives sx = -4 + (16 - 10) = 2.
    const s64 sx = sourceArea.x0 + (target.x0 - px);
    const s64 sy = sourceArea.y0 + (target.y0 - py);
    job.sourceRect =
        core::rect<s32>(static_cast<s32>(sx), static_cast<s32>(sy),
                        static_cast<s32>(sx + job.width), static_cast<s32>(sy + job.height));
    job.color = color;

    job.dstPitch = destination->getPitch();
    job.dstBytesPerPixel = destination->getBytesPerPixel();
    if (source)
    {
        job.srcPitch = source->getPitch();
        job.srcBytesPerPixel = source->getBytesPerPixel();
        // The pointer is moved to the first visible pixel, so the loops can start counting from
        // zero. sy and sx are 64-bit, which makes the offset 64-bit as well.
        job.srcData =
            static_cast<const u8*>(source->lock()) + sy * job.srcPitch + sx * job.srcBytesPerPixel;
    }
    else
    {
        // The colour fills read this as the number of bytes to write per row, so it covers the
        // clipped width and not the destination's whole pitch.
        job.srcPitch = static_cast<u32>(job.width) * job.dstBytesPerPixel;
    }
    job.dstData = static_cast<u8*>(destination->lock()) + target.y0 * job.dstPitch +
                  target.x0 * job.dstBytesPerPixel;

    loop(job);

    // The job's pointers come from lock, so both images stay locked until the loop has finished.
    if (source)
        source->unlock();
    destination->unlock();
    return 1;
}

} // namespace irr::video

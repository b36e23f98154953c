/*
 * Holds an image as one block of tightly packed rows and reads, writes, copies, scales, fills and
 * draws on it. A constructor with usable input settles Size and Format, lets initData derive
 * masks, pitch and buffer from them, and only then brings in pixels. Building from another image
 * and scaling to an equal size try the blitter first, then fall back to converting pixel by pixel.
 * Pixels are addressed as Data plus y times Pitch plus x times BytesPerPixel, so these fields have
 * to change together.
 */
#include "CImage.h"

#include "CBlit.h"
#include "CColorConverter.h"
#include "irrMemory.h"
#include "pixelAccess.h"
#include "pixelBlend.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace irr::video
{

struct SFormatMasks
{
    // Bits that each channel occupies in a pixel value; zero means that the format lacks the
    // channel.
    u32 red, green, blue, alpha;
};

// Indexed directly by the format value, so the rows must stay in enum order. initData checks the
// range before it looks here.
constexpr SFormatMasks FORMAT_MASKS[] = {
    {0x7C00, 0x03E0, 0x001F, 0x8000},           // ECF_A1R5G5B5
    {0xF800, 0x07E0, 0x001F, 0},                // ECF_R5G6B5
    {0xFF0000, 0x00FF00, 0x0000FF, 0},          // ECF_R8G8B8
    {0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000}, // ECF_A8R8G8B8
    {0, 0, 0, 0xFF},                            // ECF_A8
};

// One pixel of `format` at `pixel` widened to ARGB.
static u32 readPixel(const u8* pixel, ECOLOR_FORMAT format)
{
    switch (format)
    {
    case ECF_A1R5G5B5:
        return A1R5G5B5toA8R8G8B8(load16(pixel));
    case ECF_R5G6B5:
        return R5G6B5toA8R8G8B8(load16(pixel));
    case ECF_R8G8B8:
        // The bytes lie in memory as red, green, blue. With no stored alpha the pixel reads as
        // opaque.
        return 0xFF000000u | (u32(pixel[0]) << 16) | (u32(pixel[1]) << 8) | pixel[2];
    case ECF_A8R8G8B8:
        return load32(pixel);
    case ECF_A8:
        // An alpha map has no colour, so 0x80 reads as 0x80000000, half transparent black.
        return u32(pixel[0]) << 24;
    }
    return 0;
}

// Counterpart of readPixel that loses what the format cannot hold: R8G8B8 drops alpha, and an
// alpha map keeps alpha alone. An unlisted format writes nothing.
static void writePixel(u8* pixel, ECOLOR_FORMAT format, u32 color)
{
    switch (format)
    {
    case ECF_A1R5G5B5:
        store16(pixel, A8R8G8B8toA1R5G5B5(color));
        break;
    case ECF_R5G6B5:
        store16(pixel, A8R8G8B8toR5G6B5(color));
        break;
    case ECF_R8G8B8:
        pixel[0] = static_cast<u8>(color >> 16);
        pixel[1] = static_cast<u8>(color >> 8);
        pixel[2] = static_cast<u8>(color);
        break;
    case ECF_A8R8G8B8:
        store32(pixel, color);
        break;
    case ECF_A8:
        pixel[0] = static_cast<u8>(color >> 24);
        break;
    }
}

// Relies on the four formats that convert_viaFormat handles being neighbours in the enum. ECF_A8
// lies just outside the range.
static bool isConvertibleFormat(ECOLOR_FORMAT format)
{
    return format >= ECF_A1R5G5B5 && format <= ECF_A8R8G8B8;
}

// One pixel between any two formats: the converter's table where it has the
// pair, a plain copy for equal formats, otherwise through ARGB. Alpha maps go
// through here too: texture creation keeps them in their format and scales
// them, and left unconverted they would upload unset pixels.
static void convertPixel(const u8* source, ECOLOR_FORMAT sourceFormat, u8* destination,
                         ECOLOR_FORMAT destinationFormat)
{
    // An alpha map on either side fails this test. Going through ARGB, an R8G8B8 pixel then
    // becomes 0xFF in an alpha map, since it reads as opaque.
    if (isConvertibleFormat(sourceFormat) && isConvertibleFormat(destinationFormat))
        CColorConverter::convert_viaFormat(source, sourceFormat, 1, destination, destinationFormat);
    else if (sourceFormat == destinationFormat)
        std::memcpy(destination, source, getBytesPerPixelFromFormat(sourceFormat));
    else
        writePixel(destination, destinationFormat, readPixel(source, sourceFormat));
}

CImage::CImage(ECOLOR_FORMAT format, const core::dimension2d<s32>& size)
    : Size(size), Format(format)
{
    initData();
}

// With adoptBuffer the image works on the caller's memory, and deleteBuffer decides whether the
// destructor frees it. Otherwise the pixels are copied, deleteBuffer has no effect because
// initData makes the image owner of its new buffer, and the caller keeps data.
CImage::CImage(ECOLOR_FORMAT format, const core::dimension2d<s32>& size, void* data,
               bool adoptBuffer, bool deleteBuffer)
    : Size(size), Format(format), DeleteMemory(deleteBuffer)
{
    if (adoptBuffer)
    {
        // Data has to be set before initData, which allocates only when it is null. Adopting a
        // null pointer therefore still yields a cleared buffer that the image owns.
        Data = static_cast<u8*>(data);
        initData();
        return;
    }
    initData();
    // The byte count depends on the pitch computed by initData, so the copy must follow it. The
    // input has to be packed rows in the same format.
    if (Data && data)
        std::memcpy(Data, data, getImageDataSizeInBytes());
}

CImage::CImage(ECOLOR_FORMAT format, IImage* source) : Format(format)
{
    if (!source)
        return;
    Size = source->getDimension();
    initData();
    // convertFrom writes through Data and Pitch, so initData must have run.
    convertFrom(source);
}

CImage::CImage(IImage* source, const core::position2d<s32>& position,
               const core::dimension2d<s32>& size)
{
    if (!source)
        return;
    Format = source->getColorFormat();
    Size = size;
    initData();
    const core::rect<s32> sourceRect(position.X, position.Y, position.X + size.Width,
                                     position.Y + size.Height);
    // Parts of the rectangle outside the source are clipped away and keep the zeros from initData,
    // so the image has the requested size either way.
    Blit(BLITTER_TEXTURE, this, nullptr, nullptr, source, &sourceRect, 0);
}

CImage::~CImage()
{
    // The array form of delete means that an adopted buffer handed over with deleteBuffer must
    // have been allocated with new[].
    if (DeleteMemory)
        delete[] Data;
}

void CImage::initData()
{
    // One negative side empties the whole image: (-1, 5) becomes (0, 0). This must precede the
    // casts to unsigned below, where -1 would give a huge pitch.
    if (Size.Width < 0 || Size.Height < 0)
        Size = core::dimension2d<s32>(0, 0);
    // Guards the table index; for a format outside the range the masks are left alone.
    if (Format >= ECF_A1R5G5B5 && Format <= ECF_A8)
    {
        const SFormatMasks& masks = FORMAT_MASKS[Format];
        RedMask = masks.red;
        GreenMask = masks.green;
        BlueMask = masks.blue;
        AlphaMask = masks.alpha;
    }
    BitsPerPixel = getBitsPerPixelFromFormat(Format);
    BytesPerPixel = getBytesPerPixelFromFormat(Format);
    // Rows have no padding: five R8G8B8 pixels take 15 bytes. fill and the block copies rely on
    // this to treat the buffer as one run.
    Pitch = BytesPerPixel * static_cast<u32>(Size.Width);
    if (!Data)
    {
        // Cleared, so that no caller ever sees heap garbage in a new image.
        const std::size_t bytes = std::size_t(Pitch) * static_cast<std::size_t>(Size.Height);
        Data = new (EMH_DEFAULT) u8[bytes]();
        // A buffer the image made itself has no other owner: kept, it would leak.
        DeleteMemory = true;
    }
}

// The texture-copy blitter has loops for a few format pairs only; every other
// pair would leave the new pixels unset.
void CImage::convertFrom(IImage* source)
{
    // A result of 0 can also mean an empty area; the loops below then have nothing to do. Neither
    // image is locked in that case, so the lock below does not nest.
    if (Blit(BLITTER_TEXTURE, this, nullptr, nullptr, source, nullptr, 0))
        return;
    const ECOLOR_FORMAT sourceFormat = source->getColorFormat();
    const u8* sourceRow = static_cast<const u8*>(source->lock());
    if (!sourceRow || !Data)
    {
        source->unlock();
        return;
    }
    const u32 sourcePitch = source->getPitch();
    const u32 sourceBytes = source->getBytesPerPixel();
    // The constructor took Size from the source, so one pair of counters fits both images. Only
    // the pitches and pixel sizes may differ.
    for (s32 y = 0; y < Size.Height; ++y)
    {
        u8* row = Data + std::size_t(y) * Pitch;
        for (s32 x = 0; x < Size.Width; ++x)
            convertPixel(sourceRow + std::size_t(x) * sourceBytes, sourceFormat,
                         row + std::size_t(x) * BytesPerPixel, Format);
        sourceRow += sourcePitch;
    }
    source->unlock();
}

u32 CImage::getImageDataSizeInBytes() const
{
    return Pitch * static_cast<u32>(Size.Height);
}

u32 CImage::getImageDataSizeInPixels() const
{
    return static_cast<u32>(Size.Width) * static_cast<u32>(Size.Height);
}

SColor CImage::getPixel(u32 x, u32 y) const
{
    // Comparing as unsigned also rejects negative coordinates that were cast by the caller, since
    // -1 becomes 4294967295. Outside pixels read as transparent black.
    if (x >= static_cast<u32>(Size.Width) || y >= static_cast<u32>(Size.Height))
        return SColor(0);
    return SColor(
        readPixel(Data + std::size_t(y) * Pitch + std::size_t(x) * BytesPerPixel, Format));
}

void CImage::setPixel(u32 x, u32 y, const SColor& color)
{
    if (x >= static_cast<u32>(Size.Width) || y >= static_cast<u32>(Size.Height))
        return;
    writePixel(Data + std::size_t(y) * Pitch + std::size_t(x) * BytesPerPixel, Format, color.color);
}

// Writes `word` over the buffer eight words per step; an odd number of 16-bit
// pixels gets its last pixel on its own.
static void fillWords(u8* data, std::size_t bytes, u32 word)
{
    const std::size_t words = bytes / 4;
    std::size_t i = 0;
    // For 25 pixels of 16 bits, 50 bytes make 12 words: eight go here, four in the next loop, and
    // the last two bytes are stored separately.
    for (; i + 8 <= words; i += 8)
        for (std::size_t k = 0; k < 8; ++k)
            store32(data + 4 * (i + k), word);
    for (; i < words; ++i)
        store32(data + 4 * i, word);
    // The low half of the word is a complete pixel, because fill puts the same 16-bit pixel in
    // both halves.
    if (bytes % 4 != 0)
        store16(data + 4 * words, static_cast<u16>(word));
}

void CImage::fill(const SColor& color)
{
    const std::size_t bytes = getImageDataSizeInBytes();
    switch (Format)
    {
    case ECF_A1R5G5B5:
    case ECF_R5G6B5:
    {
        const u32 pixel = Format == ECF_A1R5G5B5 ? A8R8G8B8toA1R5G5B5(color.color)
                                                 : A8R8G8B8toR5G6B5(color.color);
        // Doubling the pixel lets one 32-bit store write two of them: 0x801F becomes 0x801F801F.
        fillWords(Data, bytes, pixel | (pixel << 16));
        break;
    }
    case ECF_A8R8G8B8:
        fillWords(Data, bytes, color.color);
        break;
    default:
        break;
    }
}

void CImage::copyTo(IImage* target, const core::position2d<s32>& position)
{
    // The blitter's result is not passed on, so a format pair without a pixel loop leaves the
    // target unchanged and the caller unaware.
    Blit(BLITTER_TEXTURE, target, nullptr, &position, this, nullptr, 0);
}

void CImage::copyTo(IImage* target, const core::position2d<s32>& position,
                    const core::rect<s32>& sourceRect, const core::rect<s32>* clipRect)
{
    Blit(BLITTER_TEXTURE, target, clipRect, &position, this, &sourceRect, 0);
}

void CImage::copyToWithAlpha(IImage* target, const core::position2d<s32>& position,
                             const core::rect<s32>& sourceRect, const SColor& color,
                             const core::rect<s32>* clipRect)
{
    // Only the exact value 0xFFFFFFFF, opaque white, selects the blend without a colour;
    // 0x80FFFFFF already takes the other one.
    const eBlitter operation =
        color.color == 0xFFFFFFFF ? BLITTER_TEXTURE_ALPHA_BLEND : BLITTER_TEXTURE_ALPHA_COLOR_BLEND;
    Blit(operation, target, clipRect, &position, this, &sourceRect, color.color);
}

void CImage::copyToScaling(IImage* target)
{
    if (!target)
        return;
    const core::dimension2d<s32>& size = target->getDimension();
    // A same-size copy between formats the blitter lacks goes through the
    // general converter instead of leaving the target as it was.
    if (size == Size && Blit(BLITTER_TEXTURE, target, nullptr, nullptr, this, nullptr, 0))
        return;
    // The overload refuses a null pointer, so a failed lock converts nothing and unlock still
    // follows.
    copyToScaling(target->lock(), size.Width, size.Height, target->getColorFormat(),
                  target->getPitch());
    target->unlock();
}

void CImage::copyToScaling(void* target, s32 width, s32 height, ECOLOR_FORMAT format, u32 pitch)
{
    if (!target || width <= 0 || height <= 0 || !Data)
        return;
    const u32 bpp = getBytesPerPixelFromFormat(format);
    if (bpp == 0)
        return;
    const u32 rowBytes = static_cast<u32>(width) * bpp;
    // A pitch of 0 stands for packed rows.
    if (pitch == 0)
        pitch = rowBytes;
    // With a smaller pitch each row would overwrite the end of the one before.
    if (pitch < rowBytes)
        return;
    u8* out = static_cast<u8*>(target);

    if (format == Format && width == Size.Width && height == Size.Height)
    {
        if (pitch == Pitch)
        {
            std::memcpy(out, Data, getImageDataSizeInBytes());
            return;
        }
        for (s32 y = 0; y < height; ++y)
        {
            u8* row = out + std::size_t(y) * pitch;
            std::memcpy(row, Data + std::size_t(y) * Pitch, rowBytes);
            // Clears the gap after each row so that it holds no stale bytes: five 16-bit pixels
            // with a pitch of 12 leave 2 bytes to clear.
            std::memset(row + rowBytes, 0, pitch - rowBytes);
        }
        return;
    }

    // Source pixels per target pixel, for picking the nearest one without filtering. Going from 4
    // to 2 columns steps by 2 and reads columns 0 and 2; going from 2 to 4 steps by 0.5 and reads
    // 0, 0, 1, 1.
    const f32 xStep = static_cast<f32>(Size.Width) / static_cast<f32>(width);
    const f32 yStep = static_cast<f32>(Size.Height) / static_cast<f32>(height);
    f32 sy = 0.0f;
    std::size_t rowOffset = 0;
    for (s32 y = 0; y < height; ++y)
    {
        f32 sx = 0.0f;
        for (s32 x = 0; x < width; ++x)
        {
            // The position is a running float sum, so rounding could carry it to the width; the
            // limit keeps the read in the last column.
            const s32 column = std::min(static_cast<s32>(sx), Size.Width - 1);
            convertPixel(Data + rowOffset + std::size_t(column) * BytesPerPixel, Format,
                         out + std::size_t(y) * pitch + std::size_t(x) * bpp, format);
            sx += xStep;
        }
        sy += yStep;
        // Truncating the position before multiplying by the pitch keeps the offset on the start of
        // a row.
        rowOffset = std::size_t(std::min(static_cast<s32>(sy), Size.Height - 1)) * Pitch;
    }
}

void CImage::copyToScalingBoxFilter(IImage* target, s32 bias)
{
    if (!target)
        return;
    const core::dimension2d<s32> size = target->getDimension();
    if (size.Width <= 0 || size.Height <= 0)
        return;
    const f32 xStep = static_cast<f32>(Size.Width) / static_cast<f32>(size.Width);
    const f32 yStep = static_cast<f32>(Size.Height) / static_cast<f32>(size.Height);
    // Source pixels averaged per direction, rounded up so that none is skipped. Shrinking 10
    // columns to 4 has a step of 2.5 and a box of 3, so neighbouring boxes overlap. Enlarging
    // gives a box of 1.
    const s32 fx = std::max(1, static_cast<s32>(std::ceil(xStep)));
    const s32 fy = std::max(1, static_cast<s32>(std::ceil(yStep)));
    // The whole part of the base-2 logarithm, so that a shift can replace the division: a 2 x 2
    // box gives 2, a 3 x 3 box gives 3, which divides by 8.
    const s32 shift = std::ilogb(static_cast<f32>(fx * fy));

    target->lock();
    f32 sy = 0.0f;
    for (s32 y = 0; y < size.Height; ++y)
    {
        f32 sx = 0.0f;
        for (s32 x = 0; x < size.Width; ++x)
        {
            s32 sums[4] = {0, 0, 0, 0};
            for (s32 j = 0; j < fy; ++j)
                for (s32 i = 0; i < fx; ++i)
                {
                    // The box starts at the truncated position. Samples past the right or bottom
                    // edge are answered by getPixel with 0 and add nothing to the sums.
                    const SColor c = getPixel(static_cast<u32>(static_cast<s32>(sx) + i),
                                              static_cast<u32>(static_cast<s32>(sy) + j));
                    sums[0] += c.getAlpha();
                    sums[1] += c.getRed();
                    sums[2] += c.getGreen();
                    sums[3] += c.getBlue();
                }
            // The bias is added after the division and may be negative, so the result is brought
            // back into the range of a colour byte.
            for (s32& sum : sums)
                sum = std::clamp((sum >> shift) + bias, 0, 255);
            target->setPixel(x, y, SColor(sums[0], sums[1], sums[2], sums[3]));
            sx += xStep;
        }
        sy += yStep;
    }
    target->unlock();
}

void CImage::drawRectangle(const core::rect<s32>& rect, const SColor& color)
{
    // An alpha of 255 hides what lies beneath, so the plain fill can be used instead of the
    // blending one.
    const eBlitter operation = color.getAlpha() == 255 ? BLITTER_COLOR : BLITTER_COLOR_ALPHA;
    // The rectangle serves as clip, as position through its corner and as source area, so nothing
    // outside it is touched.
    Blit(operation, this, &rect, &rect.UpperLeftCorner, nullptr, &rect, color.color);
}

// Separate bits, so that a corner region combines two of them: 5 is below and to the left. Rows
// count downwards, which makes "below" the larger y.
enum ELineOutcode : u32
{
    OUT_BELOW = 1,
    OUT_ABOVE = 2,
    OUT_LEFT = 4,
    OUT_RIGHT = 8
};

// Returns 0 for a point inside; the borders themselves count as inside.
static u32 lineOutcode(s64 x, s64 y, s64 right, s64 bottom)
{
    u32 code = 0;
    if (y > bottom)
        code |= OUT_BELOW;
    else if (y < 0)
        code |= OUT_ABOVE;
    if (x > right)
        code |= OUT_RIGHT;
    else if (x < 0)
        code |= OUT_LEFT;
    return code;
}

// Clips the segment to (0, 0) - (right, bottom) inclusive; false when nothing
// of it is inside.
static bool clipLine(s64& x0, s64& y0, s64& x1, s64& y1, s64 right, s64 bottom)
{
    u32 code0 = lineOutcode(x0, y0, right, bottom);
    u32 code1 = lineOutcode(x1, y1, right, bottom);
    // Each pass puts one end on a border; four borders need at most four passes
    // per end.
    for (int pass = 0; pass < 8 && (code0 | code1); ++pass)
    {
        // A shared bit means that both ends lie beyond the same border, so no part of the segment
        // can be visible.
        if (code0 & code1)
            return false;
        const bool moveStart = code0 != 0;
        const u32 code = moveStart ? code0 : code1;
        s64 x = 0;
        s64 y = 0;
        if (code & OUT_BELOW)
        {
            // Where the segment meets the border. The other end is not below it, or the test above
            // would have returned, so the divisor is not zero. With bottom 9, the segment (0, 0)
            // to (10, 20) gets x = 10 * 9 / 20 = 4.
            x = x0 + (x1 - x0) * (bottom - y0) / (y1 - y0);
            y = bottom;
        }
        else if (code & OUT_ABOVE)
        {
            x = x0 + (x1 - x0) * (0 - y0) / (y1 - y0);
            y = 0;
        }
        else if (code & OUT_RIGHT)
        {
            y = y0 + (y1 - y0) * (right - x0) / (x1 - x0);
            x = right;
        }
        else
        {
            y = y0 + (y1 - y0) * (0 - x0) / (x1 - x0);
            x = 0;
        }
        if (moveStart)
        {
            x0 = x;
            y0 = y;
            // The moved end may still lie beyond a side border, so its code is computed afresh for
            // the next pass.
            code0 = lineOutcode(x0, y0, right, bottom);
        }
        else
        {
            x1 = x;
            y1 = y;
            code1 = lineOutcode(x1, y1, right, bottom);
        }
    }
    return (code0 | code1) == 0;
}

void CImage::drawLine(const core::position2d<s32>& from, const core::position2d<s32>& to,
                      const SColor& color)
{
    if (Format != ECF_A1R5G5B5 && Format != ECF_A8R8G8B8)
        return;
    // Widened because the distance between two s32 coordinates may not fit in s32.
    s64 x0 = from.X, y0 = from.Y, x1 = to.X, y1 = to.Y;
    if (Size.Width <= 0 || Size.Height <= 0 ||
        !clipLine(x0, y0, x1, y1, Size.Width - 1, Size.Height - 1))
        return;

    const s64 dx = x1 - x0;
    const s64 dy = y1 - y0;
    // The longer direction advances on each step, which leaves no gaps; an exact diagonal counts
    // as x.
    const bool majorIsX = !(std::llabs(dy) > std::llabs(dx));
    const s64 major = majorIsX ? std::llabs(dx) : std::llabs(dy);
    const s64 minor = majorIsX ? std::llabs(dy) : std::llabs(dx);
    const s64 stepX = dx < 0 ? -1 : 1;
    const s64 stepY = dy < 0 ? -1 : 1;

    const u32 weight = alphaWeight(color.color);
    const u32 packed = A8R8G8B8toA1R5G5B5(color.color);
    lock();
    s64 x = x0, y = y0, error = 0;
    // Draws as many pixels as the longer distance and stops before the end point, so joined lines
    // do not blend their shared pixel twice. Equal ends draw nothing.
    for (s64 i = 0; i < major; ++i)
    {
        u8* pixel = Data + std::size_t(y) * Pitch + std::size_t(x) * BytesPerPixel;
        if (Format == ECF_A8R8G8B8)
            store32(pixel,
                    weight == 256 ? color.color : lerp32(load32(pixel), color.color, weight));
        else
            store16(pixel,
                    static_cast<u16>(weight == 256 ? packed
                                                   : lerp16(load16(pixel), packed, weight >> 3)));
        if (majorIsX)
            x += stepX;
        else
            y += stepY;
        // The error is kept doubled to stay in integers. For a line from (0, 0) to (4, 2) it goes
        // 4, then 8, which exceeds 4, so y advances and the error returns to 0. The pixels are (0,
        // 0), (1, 0), (2, 1) and (3, 1).
        error += 2 * minor;
        if (error > major)
        {
            if (majorIsX)
                y += stepY;
            else
                x += stepX;
            error -= 2 * major;
        }
    }
    unlock();
}

} // namespace irr::video

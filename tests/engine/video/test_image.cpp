// Software images: pixel access, conversion, blits, scaling and drawing.
#include "../../../engine/src/video/CBlit.h"
#include "../../../engine/src/video/CImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace irr;
using namespace irr::video;

namespace
{

// Drops the image when the test ends.
struct ImageRef
{
    // Takes over the caller's reference without adding one, so the image must not be dropped
    // elsewhere as well.
    explicit ImageRef(CImage* image) : image(image) {}
    ~ImageRef() { image->drop(); }
    // Copying is ruled out because two holders would each drop the same single reference.
    ImageRef(const ImageRef&) = delete;
    ImageRef& operator=(const ImageRef&) = delete;
    CImage* operator->() const { return image; }
    CImage* get() const { return image; }
    CImage* image;
};

// The caller owns the returned reference. Several tests rely on the pixels of a new image starting
// as zero.
CImage* makeImage(ECOLOR_FORMAT format, s32 width, s32 height)
{
    return new CImage(format, core::dimension2d<s32>(width, height));
}

// Counts lock calls, to show which blits touch their images.
class CCountingImage : public CImage
{
public:
    using CImage::CImage;
    // Overrides the virtual lock, so locks taken through a base pointer inside the blitter are
    // counted as well.
    void* lock() override
    {
        ++locks;
        return CImage::lock();
    }
    int locks = 0;
};

} // namespace

TEST(Image, FormatsGiveTheirSizesAndMasks)
{
    struct Case
    {
        ECOLOR_FORMAT format;
        u32 bits, red, green, blue, alpha;
    };
    const Case cases[] = {
        {ECF_A1R5G5B5, 16, 0x7C00, 0x03E0, 0x001F, 0x8000},
        {ECF_R5G6B5, 16, 0xF800, 0x07E0, 0x001F, 0},
        {ECF_R8G8B8, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0},
        {ECF_A8R8G8B8, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000},
        {ECF_A8, 8, 0, 0, 0, 0xFF},
    };
    for (const Case& c : cases)
    {
        ImageRef image(makeImage(c.format, 3, 2));
        EXPECT_EQ(image->getBitsPerPixel(), c.bits);
        EXPECT_EQ(image->getBytesPerPixel(), c.bits / 8);
        // Rows are packed without padding: three 24-bit pixels give a pitch of 9 bytes, and the
        // two rows together 18.
        EXPECT_EQ(image->getPitch(), 3 * c.bits / 8);
        EXPECT_EQ(image->getImageDataSizeInBytes(), 6 * c.bits / 8);
        EXPECT_EQ(image->getImageDataSizeInPixels(), 6u);
        EXPECT_EQ(image->getRedMask(), c.red);
        EXPECT_EQ(image->getGreenMask(), c.green);
        EXPECT_EQ(image->getBlueMask(), c.blue);
        EXPECT_EQ(image->getAlphaMask(), c.alpha);
    }
}

TEST(Image, PixelsReadBackAsTheFormatHoldsThem)
{
    struct Case
    {
        ECOLOR_FORMAT format;
        u32 written;
        u32 read;
    };
    // Each row shows what a format loses. One alpha bit turns 0x7F into 0 and 0x80 into 0xFF.
    // Five-bit white in A1R5G5B5 widens to a full 0xFF, whereas R5G6B5 gives 0xF8 and 0xFC, its
    // low bits left zero. Formats without alpha read as opaque, and ECF_A8 keeps nothing but
    // alpha.
    const Case cases[] = {
        {ECF_A1R5G5B5, 0x80FF0000, 0xFFFF0000}, {ECF_A1R5G5B5, 0x7FFF0000, 0x00FF0000},
        {ECF_A1R5G5B5, 0xFFFFFFFF, 0xFFFFFFFF}, {ECF_R5G6B5, 0x00FFFFFF, 0xFFF8FCF8},
        {ECF_R8G8B8, 0x00102030, 0xFF102030},   {ECF_A8R8G8B8, 0x12345678, 0x12345678},
        {ECF_A8, 0x80123456, 0x80000000},
    };
    for (const Case& c : cases)
    {
        ImageRef image(makeImage(c.format, 2, 2));
        image->setPixel(1, 1, c.written);
        EXPECT_EQ(image->getPixel(1, 1).color, c.read) << "format " << c.format;
        // The pixel that was not written is still zero in memory; formats without alpha show that
        // as opaque black.
        EXPECT_EQ(image->getPixel(0, 0).color,
                  c.format == ECF_R8G8B8 || c.format == ECF_R5G6B5 ? 0xFF000000u : 0u);
    }
}

TEST(Image, OutsideReadsZeroAndWritesNothing)
{
    ImageRef image(makeImage(ECF_A8R8G8B8, 2, 2));
    image->fill(0x11223344);
    image->setPixel(2, 0, 0xFFFFFFFF);
    // As an unsigned number -1 becomes 4294967295, so one upper bound check also catches negative
    // coordinates.
    image->setPixel(static_cast<u32>(-1), 0, 0xFFFFFFFF);
    EXPECT_EQ(image->getPixel(2, 0).color, 0u);
    EXPECT_EQ(image->getPixel(0, static_cast<u32>(-1)).color, 0u);
    for (u32 y = 0; y < 2; ++y)
        for (u32 x = 0; x < 2; ++x)
            EXPECT_EQ(image->getPixel(x, y).color, 0x11223344u);
}

TEST(Image, FillSetsEveryPixelOfThe16And32BitFormats)
{
    // Nine pixels of 16 bits are an odd number, so a fill that writes two per 32-bit word has one
    // left over at the end.
    ImageRef odd(makeImage(ECF_R5G6B5, 3, 3));
    odd->fill(0xFFFF0000);
    for (u32 y = 0; y < 3; ++y)
        for (u32 x = 0; x < 3; ++x)
            EXPECT_EQ(odd->getPixel(x, y).color, 0xFFF80000u);

    // 19 is no multiple of 2, 4 or 8, so a fill working in blocks of such sizes must also finish
    // the remainder.
    ImageRef wide(makeImage(ECF_A8R8G8B8, 19, 1));
    wide->fill(0x01020304);
    for (u32 x = 0; x < 19; ++x)
        EXPECT_EQ(wide->getPixel(x, 0).color, 0x01020304u);

    // fill leaves this 8-bit format alone: the alpha written before it is still there afterwards.
    ImageRef alpha(makeImage(ECF_A8, 2, 1));
    alpha->setPixel(0, 0, 0x40000000);
    alpha->fill(0xFFFFFFFF);
    EXPECT_EQ(alpha->getPixel(0, 0).color, 0x40000000u);
}

TEST(Image, ConvertingConstructorUsesTheBlitterConversions)
{
    ImageRef rgb(makeImage(ECF_R8G8B8, 1, 1));
    u8* bytes = static_cast<u8*>(rgb->lock());
    // The 24-bit format stores red first in memory, so bytes 10 20 30 read back as 0xFF102030.
    bytes[0] = 0x10;
    bytes[1] = 0x20;
    bytes[2] = 0x30;
    ImageRef argb(new CImage(ECF_A8R8G8B8, rgb.get()));
    EXPECT_EQ(argb->getPixel(0, 0).color, 0xFF102030u);

    // 32 to 16 bits scales colours by their alpha; the alpha bit needs 128.
    ImageRef translucent(makeImage(ECF_A8R8G8B8, 2, 1));
    translucent->setPixel(0, 0, 0x7FFFFFFF);
    translucent->setPixel(1, 0, 0x80FFFFFF);
    ImageRef packed(new CImage(ECF_A1R5G5B5, translucent.get()));
    const u16* pixels = static_cast<const u16*>(packed->lock());
    // 255 * 127 / 256 = 126, whose top five bits are 15.
    EXPECT_EQ(pixels[0], (15 << 10) | (15 << 5) | 15);
    EXPECT_EQ(pixels[1] & 0x8000, 0x8000);
}

TEST(Image, ConversionsTheBlitterLacksStillFillThePixels)
{
    ImageRef source(makeImage(ECF_R5G6B5, 2, 1));
    source->setPixel(0, 0, 0xFFFF0000);
    source->setPixel(1, 0, 0xFF0000FF);
    ImageRef converted(new CImage(ECF_R8G8B8, source.get()));
    // The result equals what getPixel gives for the 16-bit source: full red has become 0xF8, and
    // the lost low bits do not return.
    EXPECT_EQ(converted->getPixel(0, 0).color, 0xFFF80000u);
    EXPECT_EQ(converted->getPixel(1, 0).color, 0xFF0000F8u);

    ImageRef alpha(makeImage(ECF_A8, 1, 1));
    alpha->setPixel(0, 0, 0x80000000);
    ImageRef fromAlpha(new CImage(ECF_A8R8G8B8, alpha.get()));
    // Alpha alone carries over; the colour channels, which the source does not have, come out as
    // zero.
    EXPECT_EQ(fromAlpha->getPixel(0, 0).color, 0x80000000u);
    ImageRef alphaCopy(new CImage(ECF_A8, alpha.get()));
    EXPECT_EQ(alphaCopy->getPixel(0, 0).color, 0x80000000u);
}

TEST(Image, NullSourcesGiveEmptyImages)
{
    // The cast picks the constructor that converts another image; a bare nullptr would not name
    // the type.
    ImageRef converted(new CImage(ECF_A8R8G8B8, static_cast<IImage*>(nullptr)));
    EXPECT_EQ(converted->getDimension(), core::dimension2d<s32>(0, 0));
    ImageRef part(new CImage(nullptr, core::position2d<s32>(0, 0), core::dimension2d<s32>(2, 2)));
    // The requested 2 x 2 is not honoured without a source. The image is empty, so even pixel (0,
    // 0) lies outside and reads as zero.
    EXPECT_EQ(part->getDimension(), core::dimension2d<s32>(0, 0));
    EXPECT_EQ(part->getPixel(0, 0).color, 0u);
}

TEST(Image, SubImageCopiesItsRectangleAndClearsWhatLiesOutside)
{
    ImageRef source(makeImage(ECF_A8R8G8B8, 4, 4));
    // Each pixel holds its own position, y in the second byte and x in the lowest, so a wrong
    // offset shows up in the value read.
    for (u32 y = 0; y < 4; ++y)
        for (u32 x = 0; x < 4; ++x)
            source->setPixel(x, y, 0xFF000000 | (y << 8) | x);
    // The rectangle starts at (2, 1) and is three wide, covering source columns 2, 3 and 4, of
    // which 4 does not exist. Its pixel (1, 1) is source pixel (3, 2), hence 0xFF000203.
    ImageRef part(
        new CImage(source.get(), core::position2d<s32>(2, 1), core::dimension2d<s32>(3, 2)));
    EXPECT_EQ(part->getPixel(0, 0).color, 0xFF000102u);
    EXPECT_EQ(part->getPixel(1, 1).color, 0xFF000203u);
    // The third column lies outside the source.
    EXPECT_EQ(part->getPixel(2, 0).color, 0u);
}

TEST(Image, AdoptedAndCopiedBuffers)
{
    u8* owned = new u8[4]{1, 2, 3, 4};
    {
        // The first flag makes the image use the given memory itself, the second hands over its
        // release. The test must not delete the array afterwards.
        ImageRef adopted(new CImage(ECF_A8, core::dimension2d<s32>(2, 2), owned, true, true));
        EXPECT_EQ(adopted->lock(), owned);
    }
    u8 foreign[4] = {5, 6, 7, 8};
    {
        // Used in place but not handed over, which is a must for an array on the stack. Writes go
        // through to it, as the check after the image is gone shows.
        ImageRef borrowed(new CImage(ECF_A8, core::dimension2d<s32>(2, 2), foreign, true, false));
        borrowed->setPixel(0, 0, 0xFF000000);
    }
    EXPECT_EQ(foreign[0], 0xFF);
    // A copy made without deleteBuffer is still the image's own and released
    // with it (the leak checker sees it otherwise).
    ImageRef copied(new CImage(ECF_A8, core::dimension2d<s32>(2, 2), foreign, false, false));
    EXPECT_NE(copied->lock(), static_cast<void*>(foreign));
    // Pixel (1, 1) of a 2 x 2 image is the fourth byte, 8, and it appears in the alpha position.
    EXPECT_EQ(copied->getPixel(1, 1).color, 0x08000000u);
}

TEST(Blit, PlacementOutsideTheClipDoesNothingAndLocksNothing)
{
    CCountingImage* destination = new CCountingImage(ECF_A8R8G8B8, core::dimension2d<s32>(4, 4));
    CCountingImage* source = new CCountingImage(ECF_A8R8G8B8, core::dimension2d<s32>(2, 2));
    // A source two pixels wide placed at -2 ends just before column 0, so nothing of it is left
    // after clipping.
    const core::position2d<s32> left(-2, 0);
    EXPECT_EQ(Blit(BLITTER_TEXTURE, destination, nullptr, &left, source, nullptr, 0), 0);
    const core::position2d<s32> far(0x7FFFFFF0, 0x7FFFFFF0);
    EXPECT_EQ(Blit(BLITTER_TEXTURE, destination, nullptr, &far, source, nullptr, 0), 0);
    // The refusal must come before either image is locked, since a return after locking would have
    // to undo it.
    EXPECT_EQ(destination->locks, 0);
    EXPECT_EQ(source->locks, 0);
    // An unsupported pair fails before locking too.
    CCountingImage* grey = new CCountingImage(ECF_R5G6B5, core::dimension2d<s32>(2, 2));
    // No alpha blend exists from R5G6B5 to A8R8G8B8, so the call reports 0.
    EXPECT_EQ(Blit(BLITTER_TEXTURE_ALPHA_BLEND, destination, nullptr, nullptr, grey, nullptr, 0),
              0);
    EXPECT_EQ(grey->locks, 0);
    grey->drop();
    source->drop();
    destination->drop();
}

TEST(Blit, RectanglesAreClippedToBothImages)
{
    ImageRef destination(makeImage(ECF_A8R8G8B8, 3, 3));
    ImageRef source(makeImage(ECF_A8R8G8B8, 2, 2));
    source->fill(0xFFABCDEF);
    // A source rectangle and a clip both larger than their images.
    const core::rect<s32> sourceRect(-1, -1, 5, 5);
    const core::rect<s32> clip(-10, -10, 10, 10);
    const core::position2d<s32> position(1, 1);
    source->copyTo(destination.get(), position, sourceRect, &clip);
    EXPECT_EQ(destination->getPixel(0, 0).color, 0u);
    // Clipping the source rectangle moves the target along with it. Source column -1 belongs to
    // destination column 1, so source pixel (0, 0) lands on (2, 2), the one place both images
    // have, and (1, 1) stays empty.
    EXPECT_EQ(destination->getPixel(1, 1).color, 0u);
    EXPECT_EQ(destination->getPixel(2, 2).color, 0xFFABCDEFu);

    ImageRef small(makeImage(ECF_A8R8G8B8, 2, 2));
    // Without an explicit clip the rectangle is cut to the image itself, so coordinates far
    // outside write nowhere else.
    small->drawRectangle(core::rect<s32>(-5, -5, 50, 50), 0xFF112233);
    EXPECT_EQ(small->getPixel(1, 1).color, 0xFF112233u);
}

TEST(Blit, AlphaBlendOf32BitImages)
{
    ImageRef destination(makeImage(ECF_A8R8G8B8, 3, 1));
    destination->fill(0xFF000000);
    ImageRef source(makeImage(ECF_A8R8G8B8, 3, 1));
    source->setPixel(0, 0, 0x00FFFFFF);
    source->setPixel(1, 0, 0xFFFFFFFF);
    source->setPixel(2, 0, 0x80FFFFFF);
    // White as the colour leaves the source untinted, so the three pixels show the source alpha
    // alone: 0 keeps the destination, 255 replaces it and 128 mixes the two.
    source->copyToWithAlpha(destination.get(), core::position2d<s32>(0, 0),
                            core::rect<s32>(0, 0, 3, 1), 0xFFFFFFFF);
    EXPECT_EQ(destination->getPixel(0, 0).color, 0xFF000000u);
    EXPECT_EQ(destination->getPixel(1, 0).color, 0xFFFFFFFFu);
    // Weight 129/256 of 255, alpha byte cleared.
    EXPECT_EQ(destination->getPixel(2, 0).color, 0x00808080u);
}

TEST(Blit, AlphaBlendOf16BitImagesIncludingOddWidths)
{
    // A blend handling two 16-bit pixels per 32-bit word has a single one left at widths 1 and 3,
    // and it must come out the same as the others.
    for (s32 width : {1, 2, 3})
    {
        ImageRef destination(makeImage(ECF_A1R5G5B5, width, 1));
        destination->fill(0xFF0000FF);
        ImageRef source(makeImage(ECF_A1R5G5B5, width, 1));
        source->fill(0xFFFF0000);
        source->copyToWithAlpha(destination.get(), core::position2d<s32>(0, 0),
                                core::rect<s32>(0, 0, width, 1), 0xFFFFFFFF);
        for (s32 x = 0; x < width; ++x)
            EXPECT_EQ(destination->getPixel(x, 0).color, 0xFFFF0000u) << width;
    }
    // A source without its alpha bit ORs its colour into the destination's.
    ImageRef destination(makeImage(ECF_A1R5G5B5, 1, 1));
    static_cast<u16*>(destination->lock())[0] = 0x801F;
    ImageRef source(makeImage(ECF_A1R5G5B5, 1, 1));
    static_cast<u16*>(source->lock())[0] = 0x7C00;
    source->copyToWithAlpha(destination.get(), core::position2d<s32>(0, 0),
                            core::rect<s32>(0, 0, 1, 1), 0xFFFFFFFF);
    // 0x7C00 | 0x801F would be 0xFC1F; the expected 0x7C1F lacks the top bit, so the destination's
    // alpha bit is cleared in the process.
    EXPECT_EQ(static_cast<u16*>(destination->lock())[0], 0x7C1F);
}

TEST(Blit, ColourBlendsMultiplyTheSource)
{
    ImageRef destination(makeImage(ECF_A8R8G8B8, 1, 1));
    ImageRef source(makeImage(ECF_A8R8G8B8, 1, 1));
    source->setPixel(0, 0, 0xFF808080);
    source->copyToWithAlpha(destination.get(), core::position2d<s32>(0, 0),
                            core::rect<s32>(0, 0, 1, 1), 0xFFFF0000);
    // Red is multiplied by 255 and comes out slightly lower, 128 becoming 126. Green and blue are
    // multiplied by zero, and the alpha byte is left at zero.
    EXPECT_EQ(destination->getPixel(0, 0).color, 0x007E0000u);

    ImageRef destination16(makeImage(ECF_A1R5G5B5, 1, 1));
    ImageRef source16(makeImage(ECF_A1R5G5B5, 1, 1));
    source16->fill(0xFFFFFFFF);
    source16->copyToWithAlpha(destination16.get(), core::position2d<s32>(0, 0),
                              core::rect<s32>(0, 0, 1, 1), 0xFF00FF00);
    // 31 * 31 >> 5 = 30 in the green field only; both alpha bits set.
    EXPECT_EQ(static_cast<u16*>(destination16->lock())[0], 0x8000 | (30 << 5));
}

TEST(Blit, RectanglesOfColour)
{
    ImageRef image(makeImage(ECF_A8R8G8B8, 4, 4));
    image->fill(0xFF000000);
    // The lower right corner is exclusive: from (1, 1) to (3, 3) covers columns and rows 1 and 2,
    // and pixel (3, 3) keeps its black.
    image->drawRectangle(core::rect<s32>(1, 1, 3, 3), 0xFFFF0000);
    EXPECT_EQ(image->getPixel(0, 0).color, 0xFF000000u);
    EXPECT_EQ(image->getPixel(1, 1).color, 0xFFFF0000u);
    EXPECT_EQ(image->getPixel(2, 2).color, 0xFFFF0000u);
    EXPECT_EQ(image->getPixel(3, 3).color, 0xFF000000u);
    // A colour with partial alpha is blended, not stored. Over black, 0x80 of white gives 255 *
    // 129 / 256 = 128 in each channel, with the alpha byte cleared.
    image->drawRectangle(core::rect<s32>(0, 0, 1, 1), 0x80FFFFFF);
    EXPECT_EQ(image->getPixel(0, 0).color, 0x00808080u);

    for (s32 width : {1, 2, 3, 17})
    {
        ImageRef image16(makeImage(ECF_A1R5G5B5, width + 2, 1));
        // Starting at pixel 1 puts the first write two bytes into the row, where a 32-bit write
        // would be unaligned. The untouched pixel on either side shows that neither a leading nor
        // a trailing write goes too far.
        image16->drawRectangle(core::rect<s32>(1, 0, width + 1, 1), 0xFFFFFFFF);
        EXPECT_EQ(image16->getPixel(0, 0).color, 0u);
        for (s32 x = 1; x <= width; ++x)
            EXPECT_EQ(image16->getPixel(x, 0).color, 0xFFFFFFFFu);
        EXPECT_EQ(image16->getPixel(width + 1, 0).color, 0u) << width;
    }
}

TEST(ImageScaling, NearestNeighbourTakesEveryOtherPixel)
{
    ImageRef source(makeImage(ECF_A8R8G8B8, 4, 4));
    for (u32 y = 0; y < 4; ++y)
        for (u32 x = 0; x < 4; ++x)
            source->setPixel(x, y, 0xFF000000 | (y << 8) | x);
    ImageRef target(makeImage(ECF_A8R8G8B8, 2, 2));
    source->copyToScaling(target.get());
    EXPECT_EQ(target->getPixel(0, 0).color, 0xFF000000u);
    // Halving the size steps through the source by two, so target column 1 takes source column 2
    // and the odd columns and rows are never read.
    EXPECT_EQ(target->getPixel(1, 0).color, 0xFF000002u);
    EXPECT_EQ(target->getPixel(0, 1).color, 0xFF000200u);
    EXPECT_EQ(target->getPixel(1, 1).color, 0xFF000202u);

    ImageRef enlarged(makeImage(ECF_R8G8B8, 8, 8));
    source->copyToScaling(enlarged.get());
    // Enlarging from 4 to 8 halves the coordinate and rounds down: 7 * 4 / 8 = 3. The copy changes
    // the format on the way.
    EXPECT_EQ(enlarged->getPixel(7, 7).color, 0xFF000303u);
}

TEST(ImageScaling, RawCopyWithWiderPitchZeroesRowTails)
{
    ImageRef source(makeImage(ECF_A8R8G8B8, 2, 2));
    source->fill(0x01020304);
    // Two pixels fill 8 of the 12 bytes in a row. The 0xEE filling makes a tail that was zeroed
    // differ from one that was merely left alone.
    std::vector<u8> target(2 * 12, 0xEE);
    source->copyToScaling(target.data(), 2, 2, ECF_A8R8G8B8, 12);
    for (int row = 0; row < 2; ++row)
    {
        // The bytes of 0x01020304 stand lowest first in memory on a little-endian machine.
        for (int i = 0; i < 8; i += 4)
            EXPECT_EQ(std::memcmp(&target[row * 12 + i], "\x04\x03\x02\x01", 4), 0);
        for (int i = 8; i < 12; ++i)
            EXPECT_EQ(target[row * 12 + i], 0);
    }
}

TEST(ImageScaling, SameSizeCopyConvertsFormatsTheBlitterLacks)
{
    ImageRef source(makeImage(ECF_A8R8G8B8, 1, 1));
    source->setPixel(0, 0, 0xFFFF0000);
    ImageRef target(makeImage(ECF_R5G6B5, 1, 1));
    source->copyToScaling(target.get());
    // Full red sets the top five bits of the 16-bit pixel. Unlike the converting copy to A1R5G5B5
    // above, the pixel is opaque, so no scaling by alpha could show.
    EXPECT_EQ(static_cast<u16*>(target->lock())[0], 0xF800);

    ImageRef alpha(makeImage(ECF_A8, 2, 2));
    alpha->setPixel(1, 1, 0x7F000000);
    ImageRef bigger(makeImage(ECF_A8, 4, 4));
    alpha->copyToScaling(bigger.get());
    // Target pixel (3, 3) maps to source 3 * 2 / 4 = 1 in both directions, the one pixel that was
    // set.
    EXPECT_EQ(bigger->getPixel(3, 3).color, 0x7F000000u);
    EXPECT_EQ(bigger->getPixel(0, 0).color, 0u);
}

TEST(ImageScaling, BoxFilterAveragesBlocks)
{
    ImageRef source(makeImage(ECF_A8R8G8B8, 4, 2));
    source->setPixel(0, 0, 0xFF000000);
    source->setPixel(1, 0, 0xFF000004);
    source->setPixel(0, 1, 0xFF000008);
    source->setPixel(1, 1, 0xFF00000C);
    ImageRef target(makeImage(ECF_A8R8G8B8, 2, 1));
    source->copyToScalingBoxFilter(target.get(), 1);
    // The blue values 0, 4, 8 and 12 average 6, and the bias of 1 makes 7. Red and green go from 0
    // to 1, while alpha is already 255 and is held there.
    EXPECT_EQ(target->getPixel(0, 0).color, 0xFF010107u);
    // The right block is all zero; the bias still adds one.
    EXPECT_EQ(target->getPixel(1, 0).color, 0x01010101u);
}

TEST(ImageDrawing, LinesLeaveOutTheirEndAndAreClipped)
{
    struct Case
    {
        core::position2d<s32> from, to;
        std::vector<u32> written; // x of row 0
    };
    // The end point is never written, so a line from 3 back to 0 leaves out 0 and a line of no
    // length writes nothing. The line from -100 to 100 is first cut to the image, and its new end
    // at column 4 is then the one left out.
    const Case cases[] = {
        {{0, 0}, {3, 0}, {0, 1, 2}}, {{-5, 0}, {2, 0}, {0, 1}},           {{2, 0}, {2, 0}, {}},
        {{3, 0}, {0, 0}, {1, 2, 3}}, {{-100, 0}, {100, 0}, {0, 1, 2, 3}},
    };
    for (const Case& c : cases)
    {
        ImageRef image(makeImage(ECF_A8R8G8B8, 5, 2));
        image->drawLine(c.from, c.to, 0xFFFFFFFF);
        std::vector<u32> written;
        // Columns are collected from left to right, so the expected lists are ascending even for a
        // line drawn backwards.
        for (u32 x = 0; x < 5; ++x)
            if (image->getPixel(x, 0).color)
                written.push_back(x);
        EXPECT_EQ(written, c.written);
        for (u32 x = 0; x < 5; ++x)
            EXPECT_EQ(image->getPixel(x, 1).color, 0u);
    }
}

TEST(ImageDrawing, DiagonalLinesStayInsideAndBlend)
{
    ImageRef image(makeImage(ECF_A1R5G5B5, 4, 4));
    image->drawLine(core::position2d<s32>(-10, -10), core::position2d<s32>(10, 10), 0xFFFFFFFF);
    // Stops before (3, 3), where the clipped line ends, because end points are left out.
    for (u32 i = 0; i < 3; ++i)
        EXPECT_EQ(image->getPixel(i, i).color, 0xFFFFFFFFu);

    ImageRef blended(makeImage(ECF_A8R8G8B8, 2, 1));
    // The line is one pixel long because its end at column 1 is excluded. Its half-transparent
    // white is blended with the zero pixel in the same way as in drawRectangle.
    blended->drawLine(core::position2d<s32>(0, 0), core::position2d<s32>(1, 0), 0x80FFFFFF);
    EXPECT_EQ(blended->getPixel(0, 0).color, 0x00808080u);

    ImageRef rgb(makeImage(ECF_R8G8B8, 2, 1));
    rgb->drawLine(core::position2d<s32>(0, 0), core::position2d<s32>(1, 0), 0xFFFFFFFF);
    // Line drawing does not write to the 24-bit format, so the pixel keeps its initial zero and
    // reads as opaque black.
    EXPECT_EQ(rgb->getPixel(0, 0).color, 0xFF000000u);
}

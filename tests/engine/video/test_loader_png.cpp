// The PNG loader against libpng's own decode of the same files.
#include "../../../engine/src/video/CImageLoaderPNG.h"
#include "ImageLoaderFixtures.h"
#include "LogCapture.h"
#include "PngWriter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <png.h>
#include <zlib.h>

#include <cstring>

using namespace irr;
using namespace irr::video;

namespace
{

// What libpng makes of a file. The alpha flag decides how pixels is read: three bytes per pixel
// without it, four with it.
struct Reference
{
    bool alpha = false;
    u32 width = 0;
    u32 height = 0;
    Bytes pixels; // red-green-blue, or blue-green-red-alpha with alpha
};

// The read position in a file held in memory. The bytes are not owned and must outlive the decode.
struct ReadCursor
{
    const Bytes* bytes;
    std::size_t position;
};

void readFromCursor(png_structp png, png_bytep out, png_size_t length)
{
    auto* cursor = static_cast<ReadCursor*>(png_get_io_ptr(png));
    // png_error does not return: it jumps to the setjmp point in referenceDecode, so the copy
    // below is not reached when too few bytes are left.
    if (cursor->position + length > cursor->bytes->size())
        png_error(png, "short");
    std::memcpy(out, cursor->bytes->data() + cursor->position, length);
    cursor->position += length;
}

// libpng's high-level read with the transformations the loader asks for.
bool referenceDecode(const Bytes& file, Reference& reference)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    ReadCursor cursor{&file, 0};
    // An error in the libpng calls below comes back here with a nonzero value, and the read ends
    // with false. The jump point therefore has to be set before the first of them.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &cursor, readFromCursor);
    png_read_info(png, info);
    const int type = png_get_color_type(png, info);
    // Transparency can come from the colour type itself or from a tRNS chunk, which png_set_expand
    // turns into a full alpha channel.
    const bool alpha = (type & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    // Expanding turns palette entries into RGB and widens grey below 8 bits. Together with the
    // next two calls, each of the PNG colour types and depths ends up with 8-bit red, green and
    // blue.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    // With alpha, the order blue, green, red, alpha is how an A8R8G8B8 word lies in little-endian
    // memory. Without alpha the bytes stay red, green, blue.
    if (alpha)
        png_set_bgr(png);
    // The returned pass count is not needed, because png_read_image runs all the passes itself.
    // The call has to precede png_read_update_info.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    reference.alpha = alpha;
    reference.width = png_get_image_width(png, info);
    reference.height = png_get_image_height(png, info);
    // Asked after the update, this is the size of a transformed row: a 13-pixel row takes 39
    // bytes, or 52 with alpha, whatever the depth in the file.
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    reference.pixels.assign(rowBytes * reference.height, 0);
    // The row pointers lead into reference.pixels, which must keep its size until the read is
    // done.
    std::vector<png_bytep> rows;
    for (u32 y = 0; y < reference.height; ++y)
        rows.push_back(reference.pixels.data() + y * rowBytes);
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// The raw buffer is copied without converting pixels, so a comparison checks channel order and row
// packing as well as the colours.
Bytes imageBytes(IImage* image)
{
    const u8* data = static_cast<const u8*>(image->lock());
    return Bytes(data, data + image->getImageDataSizeInBytes());
}

// A fatal assertion cannot be used in a function that returns a value. If encoding fails, the test
// is marked as failed but continues with whatever bytes were written.
Bytes encode(const writers::PngImage& image)
{
    Bytes bytes;
    std::string error;
    EXPECT_TRUE(writers::encodePng(image, bytes, error)) << error;
    return bytes;
}

// A new loader and log for each test; tests that load several bad files clear the log between
// them.
class PngLoader : public ::testing::Test
{
protected:
    Held<IImageLoader> loader{createImageLoaderPNG()};
    LogCapture log;
};

} // namespace

TEST_F(PngLoader, RoundTripsOurWriterInEveryColourType)
{
    struct Case
    {
        writers::PngColor color;
        ECOLOR_FORMAT format;
    };
    // The image format depends on whether the file has alpha, not on whether it is grey: grey
    // becomes three channels and grey with alpha becomes four.
    const Case cases[] = {{writers::PngColor::Grey, ECF_R8G8B8},
                          {writers::PngColor::GreyAlpha, ECF_A8R8G8B8},
                          {writers::PngColor::Rgb, ECF_R8G8B8},
                          {writers::PngColor::Rgba, ECF_A8R8G8B8}};
    for (const Case& c : cases)
    {
        writers::PngImage png;
        png.width = 5;
        png.height = 3;
        png.color = c.color;
        const u32 channels = writers::pngChannels(c.color);
        // The step 37 is odd, so the bytes repeat after 256 values at the earliest. The largest
        // picture here has 5 * 3 * 4 = 60 bytes, all different, so a swapped channel or a shifted
        // pixel shows.
        for (u32 i = 0; i < png.width * png.height * channels; ++i)
            png.pixels.push_back(u8(i * 37 + 11));
        Held<IImage> image(loadBytes(loader.get(), encode(png)));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->getColorFormat(), c.format);
        for (u32 p = 0; p < png.width * png.height; ++p)
        {
            // One or two channels mean grey, where the single level stands for all three colours;
            // two or four channels end with alpha, and the others are expected opaque.
            const u8* s = png.pixels.data() + p * channels;
            const bool grey = channels <= 2;
            const u32 r = s[0], g = grey ? s[0] : s[1], b = grey ? s[0] : s[2];
            const u32 a = channels == 2 ? s[1] : (channels == 4 ? s[3] : 0xFF);
            // The running index is split into column and row: pixel 7 of a 5-pixel-wide picture is
            // column 2, row 1.
            EXPECT_EQ(image->getPixel(p % png.width, p / png.width).color,
                      SColor(a, r, g, b).color);
        }
    }
}

TEST_F(PngLoader, RgbaPixelsBecomeArgbWords)
{
    writers::PngImage png;
    png.width = 1;
    png.height = 1;
    png.pixels = {0x11, 0x22, 0x33, 0x44};
    Held<IImage> image(loadBytes(loader.get(), encode(png)));
    ASSERT_TRUE(image);
    // The file stores red 0x11, green 0x22, blue 0x33, alpha 0x44; in the word alpha moves to the
    // top byte.
    EXPECT_EQ(image->getPixel(0, 0).color, 0x44112233u);
}

TEST_F(PngLoader, MatchesLibpngOnFilesOfEveryKind)
{
    // Without python3 the comparison is skipped and not counted as a failure.
    if (!testsupport::haveProgram("python3"))
        GTEST_SKIP() << "python3 is not installed";
    struct Case
    {
        // The type is the number PNG itself uses: 0 grey, 2 RGB, 3 palette, 4 grey with alpha, 6
        // RGB with alpha. The last flag is the expected result, true for types 4 and 6 and
        // wherever a tRNS chunk is asked for.
        int type, depth;
        bool interlace, transparency, alpha;
    };
    const Case cases[] = {
        {0, 1, false, false, false},  {0, 2, true, false, false},  {0, 4, false, true, true},
        {0, 8, false, true, true},    {0, 8, false, false, false}, {0, 16, true, false, false},
        {0, 16, false, true, true},   {2, 8, true, false, false},  {2, 8, false, true, true},
        {2, 16, false, false, false}, {3, 1, false, false, false}, {3, 2, true, true, true},
        {3, 4, false, true, true},    {3, 8, true, false, false},  {4, 8, true, false, true},
        {4, 16, false, false, true},  {6, 8, true, false, true},   {6, 16, false, false, true},
    };
    testsupport::TempDir dir;
    for (const Case& c : cases)
    {
        const std::string path = dir.file("case.png");
        // Neither side is a multiple of 8. At 1 bit per pixel a row of 13 needs two bytes with
        // three bits left over, and the 8x8 interlace pattern is cut at the right and bottom
        // edges.
        ASSERT_TRUE(makeTestPng(path, 13, 9, c.type, c.depth, c.interlace, c.transparency));
        const Bytes file = readFileBytes(path);
        Reference reference;
        ASSERT_TRUE(referenceDecode(file, reference));
        Held<IImage> image(loadBytes(loader.get(), file));
        ASSERT_TRUE(image) << c.type << "/" << c.depth;
        // The format is checked against the table and not against reference.alpha, so the
        // reference decode does not vouch for itself here.
        EXPECT_EQ(image->getColorFormat(), c.alpha ? ECF_A8R8G8B8 : ECF_R8G8B8)
            << c.type << "/" << c.depth;
        EXPECT_EQ(image->getDimension(), core::dimension2d<s32>(13, 9));
        EXPECT_EQ(imageBytes(image.get()), reference.pixels)
            << "type " << c.type << " depth " << c.depth << " interlace " << c.interlace << " tRNS "
            << c.transparency;
    }
}

TEST_F(PngLoader, RefusesShortDamagedAndForeignFiles)
{
    writers::PngImage png;
    png.width = 8;
    png.height = 8;
    png.pixels.assign(8 * 8 * 4, 0x5A);
    const Bytes good = encode(png);
    const Bytes truncated(good.begin(), good.begin() + good.size() / 2);
    Bytes damaged = good;
    // The signature and header chunk take 8 + 25 = 33 bytes; the next chunk has its length at 33
    // to 36 and its type at 37 to 40. Flipping byte 40 turns the last letter of that type into
    // something that is not a letter, which PNG does not allow.
    damaged[40] ^= 0xFF;

    struct Case
    {
        Bytes bytes;
        const char* message;
    };
    const Case cases[] = {
        {Bytes{0x89, 'P', 'N'}, "LOAD PNG: can't read file\n"},
        {Bytes(16, 'x'), "LOAD PNG: not really a png\n"},
        {truncated, "PNG FATAL ERROR"},
        {damaged, "PNG FATAL ERROR"},
    };
    for (const Case& c : cases)
    {
        log.clear();
        Held<IImage> image(loadBytes(loader.get(), c.bytes, "bad.png"));
        EXPECT_FALSE(image) << c.message;
        EXPECT_TRUE(log.contains(c.message, ELL_ERROR)) << c.message;
        // The file name is expected just with the two "LOAD PNG" messages, which cover a file too
        // short for the signature and one with a wrong signature.
        if (std::strncmp(c.message, "LOAD PNG", 8) == 0)
        {
            EXPECT_TRUE(log.contains("bad.png")) << c.message;
        }
    }
}

// libpng's warnings went to standard error past the engine's log; an
// ancillary chunk with a wrong CRC-32 is dropped with a warning in the log,
// and the image still loads.
TEST_F(PngLoader, WarningsGoToTheLog)
{
    writers::PngImage png;
    png.width = 4;
    png.height = 4;
    png.pixels.assign(4 * 4 * 4, 0x33);
    Bytes bytes = encode(png);
    // Behind the signature and the header chunk: a text chunk, CRC zero.
    const Bytes text = {0, 0, 0, 3, 't', 'E', 'X', 't', 'a', 0, 'b', 0, 0, 0, 0};
    // The offset is 8 bytes of signature plus 25 of header chunk: length 4, type 4, data 13, CRC
    // 4. The inserted chunk declares three data bytes: the keyword "a", its terminating zero and
    // the text "b".
    bytes.insert(bytes.begin() + 8 + 25, text.begin(), text.end());
    Held<IImage> image(loadBytes(loader.get(), bytes, "warned.png"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getDimension().Width, 4);
    EXPECT_TRUE(log.contains("PNG warning", ELL_WARNING));
}

TEST_F(PngLoader, RefusesImagesTooLargeToLoad)
{
    // A header promising 20000 x 20000 pixels; nothing is allocated for it.
    writers::PngImage png;
    png.width = 1;
    png.height = 1;
    png.pixels = {1, 2, 3, 4};
    Bytes bytes = encode(png);
    // 0x4E20 is 20000, stored with the high byte first as PNG does.
    const u8 huge[] = {0, 0, 0x4E, 0x20};
    // Header data starts at 16, after the signature, the chunk length and the chunk type; width
    // fills 16 to 19 and height 20 to 23.
    std::memcpy(&bytes[16], huge, 4);
    std::memcpy(&bytes[20], huge, 4);
    // The checksum covers the type and the data, 4 + 13 = 17 bytes from offset 12, and is stored
    // at 29 to 32. It has to be renewed, otherwise the file would be refused for a wrong CRC and
    // the size would not be tested.
    const uLong crc = crc32(crc32(0, nullptr, 0), &bytes[12], 17);
    for (int i = 0; i < 4; ++i)
        bytes[29 + i] = u8(crc >> (24 - 8 * i));
    Held<IImage> image(loadBytes(loader.get(), bytes));
    EXPECT_FALSE(image);
    EXPECT_TRUE(log.contains("PNG FATAL ERROR", ELL_ERROR));
}

TEST_F(PngLoader, RecognisesNamesAndContent)
{
    struct Case
    {
        const char* name;
        bool accepted;
    };
    // The name has to end in the extension, in all lower or all upper case. A directory with a
    // matching name does not count.
    for (const Case& c :
         {Case{"court.png", true}, Case{"COURT.PNG", true}, Case{"court.Png", false},
          Case{"court.png.bak", false}, Case{"court", false}, Case{"dir.png/court", false}})
        EXPECT_EQ(loader->isALoadableFileExtension(c.name), c.accepted) << c.name;
    writers::PngImage png;
    png.width = 1;
    png.height = 1;
    png.pixels = {1, 2, 3, 4};
    EXPECT_TRUE(acceptsContent(loader.get(), encode(png)));
    // Four correct bytes are half of the eight-byte signature, so a matching beginning is not
    // enough.
    EXPECT_FALSE(acceptsContent(loader.get(), Bytes{0x89, 'P', 'N', 'G'}));
}

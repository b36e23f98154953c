// The TGA loader: depths, run-length packets, orientation and damaged files.
#include "../../../engine/src/video/CImageLoaderTGA.h"
#include "ImageLoaderFixtures.h"
#include "LogCapture.h"
#include "TgaWriter.h"

#include <gtest/gtest.h>

using namespace irr;
using namespace irr::video;

namespace
{

// A pattern in the file's pixel layout, and what the image must read back.
struct Pattern
{
    writers::TgaImage file;
    std::vector<u32> expected;
};

// Fills the file's pixels and the expected colours side by side in the same order, top row first,
// so that entry n of expected belongs to pixel n of the file.
Pattern makePattern(u16 width, u16 height, u8 depth)
{
    Pattern pattern;
    pattern.file.width = width;
    pattern.file.height = height;
    pattern.file.depth = depth;
    for (u32 y = 0; y < height; ++y)
        for (u32 x = 0; x < width; ++x)
        {
            // Neighbours repeat now and then, so run packets appear.
            const u32 seed = (x / 2) * 40 + y * 70;
            // Each channel is cut to a byte. For x = 2, y = 1 the seed is 110, giving blue 110,
            // green 330 - 256 = 74 and red 770 - 768 = 2; at 24 bits the expected colour is
            // 0xFF024A6E.
            const u8 b = u8(seed), g = u8(seed * 3), r = u8(seed * 7), a = u8(seed * 5);
            if (depth == 16)
            {
                const u16 word = u16(((seed & 1) << 15) | (seed * 0x3A7 & 0x7FFF));
                // TGA stores 16-bit pixels with the low byte first.
                pattern.file.pixels.push_back(u8(word));
                pattern.file.pixels.push_back(u8(word >> 8));
                // The expected colour goes through the engine's own conversion, so the widening of
                // 5-bit channels is not restated here.
                pattern.expected.push_back(A1R5G5B5toA8R8G8B8(word));
                continue;
            }
            pattern.file.pixels.insert(pattern.file.pixels.end(), {b, g, r});
            if (depth == 32)
                pattern.file.pixels.push_back(a);
            // Pixels without an alpha byte are expected to be opaque.
            const u32 alpha = depth == 32 ? a : 0xFF;
            pattern.expected.push_back(SColor(alpha, r, g, b).color);
        }
    return pattern;
}

// An encoding error is reported without ending the test, as a function returning a value cannot
// use a fatal assertion.
Bytes encode(const writers::TgaImage& image, const writers::TgaOptions& options)
{
    Bytes bytes;
    std::string error;
    EXPECT_TRUE(writers::encodeTga(image, options, bytes, error)) << error;
    return bytes;
}

// A header for hand-made files.
Bytes header(u8 type, u16 width, u16 height, u8 depth, u8 descriptor = 0x20)
{
    // These are the 18 fixed header bytes: type at 2, width at 12, height at 14, depth at 16,
    // descriptor at 17, with two-byte numbers low byte first. Bit 0x20 of the descriptor puts the
    // first row at the top. Identification and colour map stay empty unless a test fills them in.
    return {0,          0,
            type,       0,
            0,          0,
            0,          0,
            0,          0,
            0,          0,
            u8(width),  u8(width >> 8),
            u8(height), u8(height >> 8),
            depth,      descriptor};
}

// Loader and log are created anew for each test.
class TgaLoader : public ::testing::Test
{
protected:
    Held<IImageLoader> loader{createImageLoaderTGA()};
    LogCapture log;
};

} // namespace

TEST_F(TgaLoader, RoundTripsEveryDepthAndLayout)
{
    const ECOLOR_FORMAT formats[] = {ECF_A1R5G5B5, ECF_R8G8B8, ECF_A8R8G8B8};
    for (u8 depth : {16, 24, 32})
        for (bool runLength : {false, true})
            for (bool topDown : {false, true})
            {
                const Pattern pattern = makePattern(7, 5, depth);
                writers::TgaOptions options;
                options.runLength = runLength;
                options.topDown = topDown;
                // The text sits between header and pixels, so a loader that took the pixels to
                // start at byte 18 would read it as colours.
                options.identification = "fixture";
                Held<IImage> image(loadBytes(loader.get(), encode(pattern.file, options)));
                ASSERT_TRUE(image) << int(depth) << runLength << topDown;
                // Depths 16, 24 and 32 divide to 2, 3 and 4 bytes, which map to entries 0, 1 and 2
                // of formats.
                EXPECT_EQ(image->getColorFormat(), formats[depth / 8 - 2]);
                EXPECT_EQ(image->getDimension(), core::dimension2d<s32>(7, 5));
                // All four combinations of packing and row order must give the same pixels, so a
                // picture left upside down fails here.
                EXPECT_EQ(pixelsOf(image.get()), pattern.expected)
                    << int(depth) << runLength << topDown;
            }
}

TEST_F(TgaLoader, NamesAndFootersDecideRecognition)
{
    const Pattern pattern = makePattern(2, 2, 24);
    writers::TgaOptions options;
    EXPECT_TRUE(acceptsContent(loader.get(), encode(pattern.file, options)));
    // Without the footer nothing in the content identifies the file, so it is refused by content
    // but still loads when asked for by name.
    options.footer = false;
    const Bytes bare = encode(pattern.file, options);
    EXPECT_FALSE(acceptsContent(loader.get(), bare));
    Held<IImage> image(loadBytes(loader.get(), bare, "plain.tga"));
    EXPECT_TRUE(image);
    // The footer is 26 bytes long, so 25 bytes cannot hold one.
    EXPECT_FALSE(acceptsContent(loader.get(), Bytes(25, 0)));

    struct Case
    {
        const char* name;
        bool accepted;
    };
    for (const Case& c : {Case{"a.tga", true}, Case{"A.TGA", true}, Case{"court.tga.bak", true},
                          Case{"a.Tga", false}, Case{"tga", false}})
        EXPECT_EQ(loader->isALoadableFileExtension(c.name), c.accepted) << c.name;
}

TEST_F(TgaLoader, RunAndRawPacketLengths)
{
    // 0x80 repeats once, 0xFF 128 times, raw 0x00 carries one pixel.
    Bytes runs = header(10, 130, 1, 24);
    // The high bit of a packet byte marks a run and the low seven bits hold the count less one.
    // The three packets give 1 + 128 + 1 pixels, exactly the width of 130.
    runs.insert(runs.end(), {0x80, 1, 2, 3, 0xFF, 4, 5, 6, 0x00, 7, 8, 9});
    Held<IImage> image(loadBytes(loader.get(), runs));
    ASSERT_TRUE(image);
    const std::vector<u32> pixels = pixelsOf(image.get());
    // File bytes 1, 2, 3 are blue, green, red, hence 0xFF030201 with full alpha.
    EXPECT_EQ(pixels[0], 0xFF030201u);
    for (int x = 1; x <= 128; ++x)
        EXPECT_EQ(pixels[x], 0xFF060504u);
    EXPECT_EQ(pixels[129], 0xFF090807u);

    // A raw packet 0x7F carries 128 pixels.
    Bytes raw = header(10, 128, 1, 24);
    raw.push_back(0x7F);
    for (int i = 0; i < 128; ++i)
        raw.insert(raw.end(), {u8(i), 0, 0});
    Held<IImage> rawImage(loadBytes(loader.get(), raw));
    ASSERT_TRUE(rawImage);
    // The last pixel was written with blue 127, which is 0x7F, so a count off by one would show
    // here.
    EXPECT_EQ(rawImage->getPixel(127, 0).color, 0xFF00007Fu);
}

TEST_F(TgaLoader, PacketsPastTheImageAreCut)
{
    Bytes bytes = header(10, 2, 1, 32);
    // The run stands for 128 pixels but the image has two; the surplus must be dropped without
    // making the load fail.
    bytes.insert(bytes.end(), {0xFF, 1, 2, 3, 4});
    Held<IImage> image(loadBytes(loader.get(), bytes));
    ASSERT_TRUE(image);
    EXPECT_EQ(pixelsOf(image.get()), (std::vector<u32>{0x04030201, 0x04030201}));

    Bytes raw = header(10, 1, 1, 16);
    // The packet announces 128 raw pixels while the file holds one, as many as the image needs.
    // The count has to be limited to the image before the remaining data is checked, otherwise the
    // file would pass for truncated.
    raw.insert(raw.end(), {0x7F, 0x34, 0x12});
    Held<IImage> rawImage(loadBytes(loader.get(), raw));
    ASSERT_TRUE(rawImage);
    EXPECT_EQ(static_cast<u16*>(rawImage->lock())[0], 0x1234);
}

TEST_F(TgaLoader, SkipsIdentificationAndColourMap)
{
    Bytes bytes = header(2, 1, 1, 24);
    bytes[0] = 3;  // identification length
    bytes[1] = 1;  // colour map follows
    bytes[5] = 2;  // two entries
    bytes[7] = 24; // of three bytes
    // Three bytes of identification and 2 * 3 = 6 of colour map come first, so the pixel starts at
    // 18 + 9 = 27. Its bytes 0x30, 0x20, 0x10 are blue, green, red.
    bytes.insert(bytes.end(), {'a', 'b', 'c', 9, 9, 9, 9, 9, 9, 0x30, 0x20, 0x10});
    Held<IImage> image(loadBytes(loader.get(), bytes));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getPixel(0, 0).color, 0xFF102030u);
}

TEST_F(TgaLoader, RefusesWhatItCannotRead)
{
    struct Case
    {
        Bytes bytes;
        const char* message;
    };
    Bytes truncatedRaw = header(2, 4, 4, 32);
    // A 4x4 picture at 32 bits needs 64 bytes of pixels; 10 are present.
    truncatedRaw.resize(truncatedRaw.size() + 10);
    Bytes truncatedRuns = header(10, 4, 4, 24);
    // 0x81 is a run of two pixels, after which the data ends with 14 of 16 pixels missing.
    truncatedRuns.insert(truncatedRuns.end(), {0x81, 1, 2, 3});
    // Far more pixels than the packets could hold: refused before allocating.
    Bytes hugeRuns = header(10, 4096, 4096, 32);
    // The picture has 16777216 pixels, and the one packet present yields at most 128.
    hugeRuns.insert(hugeRuns.end(), {0xFF, 1, 2, 3, 4});
    // Type 3 is refused for its type, while type 2 with 8 or 15 bits is refused for its depth. At
    // 65535 x 65535 the pixel count still fits in 32 bits, but three bytes for each pixel do not.
    // The last entry is shorter than the header.
    const Case cases[] = {
        {header(1, 2, 2, 24), "Unsupported TGA file type"},
        {header(3, 2, 2, 8), "Unsupported TGA file type"},
        {header(2, 2, 2, 8), "Unsupported TGA format"},
        {header(2, 2, 2, 15), "Unsupported TGA format"},
        {header(2, 0, 2, 24), "Unsupported TGA image size"},
        {truncatedRaw, "TGA file is truncated"},
        {truncatedRuns, "TGA file is truncated"},
        {hugeRuns, "TGA file is truncated"},
        {header(2, 0xFFFF, 0xFFFF, 24), "Unsupported TGA image size"},
        {Bytes{0, 0, 2}, "TGA file is truncated"},
    };
    for (const Case& c : cases)
    {
        log.clear();
        Held<IImage> image(loadBytes(loader.get(), c.bytes, "bad.tga"));
        EXPECT_FALSE(image) << c.message;
        EXPECT_TRUE(log.contains(c.message, ELL_ERROR)) << c.message;
        EXPECT_TRUE(log.contains("bad.tga")) << c.message;
    }
}

// The BMP loader: depths, palettes, padding, run-length data and damaged files.
#include "../../../engine/src/video/CImageLoaderBMP.h"
#include "BmpWriter.h"
#include "IReadFile.h"
#include "ImageLoaderFixtures.h"
#include "LogCapture.h"
#include "TestSupport.h"
#include "byteOrder.h"

#include <gtest/gtest.h>

using namespace irr;
using namespace irr::video;

namespace
{

// The colour a palette entry has after passing through the 16-bit image format. Each channel keeps
// its upper five bits, so 0x080808 and 0x0F0F0F give the same result. Entries carry no alpha,
// hence the 0x8000 that sets the alpha bit and makes the colour opaque.
u32 paletteColour(u32 entry)
{
    return A1R5G5B5toA8R8G8B8(0x8000 | A8R8G8B8toA1R5G5B5(entry));
}

// A pattern in the file's pixel layout, and what the image must read back.
struct Pattern
{
    writers::BmpImage file;
    // One 32-bit colour for each pixel, row by row from the top of the image, whichever row order
    // the file is later encoded with.
    std::vector<u32> expected;
};

// Fills the file's pixels and the expected colours side by side from one formula. Up to 8 bits the
// formula gives a palette index, at 16 bits a whole word, and above that the separate channels.
// Rows are added top row first; encode decides how they are ordered in the file.
Pattern makePattern(s32 width, s32 height, u16 bits)
{
    Pattern pattern;
    pattern.file.width = width;
    pattern.file.height = height;
    pattern.file.bitsPerPixel = bits;
    // The palette is always full, 2, 16 or 256 entries, so every index the pattern makes is valid.
    // The mask keeps the entry to three colour bytes: entry 5 would be 0x1099367 and becomes
    // 0x099367.
    if (bits <= 8)
        for (u32 i = 0; i < (1u << bits); ++i)
            pattern.file.palette.push_back((i * 0x351D7B) & 0xFFFFFF);
    const std::size_t rowBytes = writers::bmpRowBytes(width, bits);
    for (s32 y = 0; y < height; ++y)
    {
        Bytes row(rowBytes, 0);
        for (s32 x = 0; x < width; ++x)
        {
            const u32 seed = u32(x * 13 + y * 29 + x * y);
            if (bits <= 8)
            {
                const u32 index = seed % (1u << bits);
                // The leftmost pixel sits in the highest bits of a byte. With 4 bits, pixel 0 is
                // shifted by 4 and pixel 1 by 0; with 1 bit, pixel 3 is shifted by 8 - 1 - 3 = 4;
                // with 8 bits the shift is zero. Pixels sharing a byte are joined with an or,
                // which needs the row to start out zeroed.
                const u32 shift = 8 - bits - (x * bits) % 8;
                row[(x * bits) / 8] |= u8(index << shift);
                // One-bit pixels are expected as plain black or white and do not go through the
                // palette.
                pattern.expected.push_back(bits == 1 ? (index ? 0xFFFFFFFF : 0xFF000000)
                                                     : paletteColour(pattern.file.palette[index]));
            }
            else if (bits == 16)
            {
                const u16 word = u16(seed * 0x9E5);
                row[x * 2] = u8(word);
                row[x * 2 + 1] = u8(word >> 8);
                pattern.expected.push_back(A1R5G5B5toA8R8G8B8(word));
            }
            else
            {
                // The casts wrap the products to one byte. At x 1, y 1 the seed is 43, so blue is
                // 43, green 129, red 301 - 256 = 45 and alpha 473 - 256 = 217. The bytes are
                // stored blue first, and 24-bit pixels are expected to be opaque.
                const u8 b = u8(seed), g = u8(seed * 3), r = u8(seed * 7), a = u8(seed * 11);
                const std::size_t at = x * (bits / 8);
                row[at] = b;
                row[at + 1] = g;
                row[at + 2] = r;
                if (bits == 32)
                    row[at + 3] = a;
                pattern.expected.push_back(SColor(bits == 32 ? a : 0xFF, r, g, b).color);
            }
        }
        pattern.file.pixels.insert(pattern.file.pixels.end(), row.begin(), row.end());
    }
    return pattern;
}

Bytes encode(const writers::BmpImage& image, bool topDown = false)
{
    Bytes bytes;
    std::string error;
    writers::BmpOptions options;
    options.topDown = topDown;
    // An ASSERT cannot be used in a function that returns a value, so a failed encoding is
    // recorded here and the test carries on with whatever bytes there are.
    EXPECT_TRUE(writers::encodeBmp(image, options, bytes, error)) << error;
    return bytes;
}

// Overwrites four existing bytes, lowest first: 1000 becomes E8 03 00 00. The buffer must already
// reach at + 4, as nothing is appended.
void put32(Bytes& bytes, std::size_t at, u32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = u8(value >> (8 * i));
}

// A file with the given depth, compression and pixel data after a palette.
Bytes handMade(s32 width, s32 height, u16 bits, u32 compression, const Bytes& data,
               const std::vector<u32>& palette)
{
    // A one-pixel file from the writer serves as a template for the headers. This lets tests build
    // files with contradictory fields, because the values are patched in afterwards without being
    // checked.
    writers::BmpImage image;
    image.width = 1;
    image.height = 1;
    image.bitsPerPixel = 24;
    image.pixels = {0, 0, 0};
    Bytes bytes = encode(image);
    // Keeps the 14-byte file header and the 40-byte info header and cuts off the template's pixel.
    bytes.resize(54);
    // The offsets are those of the BMP headers: 10 start of pixel data, 18 width, 22 height, 28
    // bits per pixel, 30 compression and 34 size of the pixel data. With two palette entries the
    // data starts at 54 + 8 = 62. Other fields, such as the file size, keep the template's values.
    // Negative sizes are stored in two's complement.
    put32(bytes, 10, u32(54 + 4 * palette.size()));
    put32(bytes, 18, u32(width));
    put32(bytes, 22, u32(height));
    bytes[28] = u8(bits);
    put32(bytes, 30, compression);
    put32(bytes, 34, u32(data.size()));
    for (u32 entry : palette)
        bytes.insert(bytes.end(), {u8(entry), u8(entry >> 8), u8(entry >> 16), 0});
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

// A step of 8 in each channel is exactly one step of a five-bit channel, so neighbouring entries
// stay distinct after paletteColour. This works for up to 32 entries, since 31 * 8 = 248 still
// fits in a byte.
std::vector<u32> greyPalette(u32 entries)
{
    std::vector<u32> palette;
    for (u32 i = 0; i < entries; ++i)
        palette.push_back(i * 0x080808);
    return palette;
}

class BmpLoader : public ::testing::Test
{
protected:
    Held<IImageLoader> loader{createImageLoaderBMP()};
    LogCapture log;
};

} // namespace

TEST_F(BmpLoader, RoundTripsEveryDepthWidthAndOrientation)
{
    // The widths cover partly filled bytes and padded rows as well as exact fits: 3 pixels of 24
    // bits take 9 bytes and are padded to 12, while 8 pixels of 1 bit fill one byte.
    for (u16 bits : {1, 4, 8, 16, 24, 32})
        for (s32 width : {1, 3, 5, 8})
            for (bool topDown : {false, true})
            {
                const Pattern pattern = makePattern(width, 3, bits);
                Held<IImage> image(loadBytes(loader.get(), encode(pattern.file, topDown)));
                ASSERT_TRUE(image) << bits << " " << width;
                // Files of 16 bits and below all load as A1R5G5B5, which is why palette colours
                // are compared after reduction to five bits.
                const ECOLOR_FORMAT format =
                    bits == 24 ? ECF_R8G8B8 : (bits == 32 ? ECF_A8R8G8B8 : ECF_A1R5G5B5);
                EXPECT_EQ(image->getColorFormat(), format);
                EXPECT_EQ(image->getDimension(), core::dimension2d<s32>(width, 3));
                EXPECT_EQ(pixelsOf(image.get()), pattern.expected)
                    << bits << " bits, width " << width << (topDown ? " top-down" : "");
            }
}

TEST_F(BmpLoader, OneBitImagesIgnoreTheirPalette)
{
    Pattern pattern = makePattern(4, 1, 1);
    // The palette is changed to red and blue after the expected black and white were computed, so
    // any use of it would show.
    pattern.file.palette = {0x00FF0000, 0x000000FF};
    Held<IImage> image(loadBytes(loader.get(), encode(pattern.file)));
    ASSERT_TRUE(image);
    EXPECT_EQ(pixelsOf(image.get()), pattern.expected);
}

TEST_F(BmpLoader, IndicesBeyondThePaletteAreBlack)
{
    // Indices 1 and 200 with a palette of two entries, then two bytes that pad the row to four.
    // The second index has no entry and must read as opaque black.
    const Bytes bytes = handMade(2, 1, 8, 0, {1, 200, 0, 0}, {0x0, 0xFFFFFF});
    Held<IImage> image(loadBytes(loader.get(), bytes));
    ASSERT_TRUE(image);
    EXPECT_EQ(pixelsOf(image.get()), (std::vector<u32>{0xFFFFFFFF, 0xFF000000}));
}

TEST_F(BmpLoader, EightBitRunLengthCodes)
{
    // Row 0 (the last image row): a run of 2, an absolute run of 3 with its pad
    // byte, end of row. Row 1: an absolute run of 4 (no pad), a delta of one
    // column, a run of 1, end of bitmap.
    const Bytes data = {2, 5, 0, 3, 1, 2, 3, 0, 0, 0, 0, 4, 4, 5, 6, 7, 0, 2, 1, 0, 1, 9, 0, 1};
    const Bytes bytes = handMade(6, 2, 8, 1, data, greyPalette(10));
    Held<IImage> image(loadBytes(loader.get(), bytes));
    ASSERT_TRUE(image);
    auto grey = [](u32 i) { return paletteColour(i * 0x080808); };
    // File row 1 is the top of the image and so comes first. The column jumped over by the delta
    // and the last column of file row 0, which no code writes, both hold index 0.
    EXPECT_EQ(pixelsOf(image.get()),
              (std::vector<u32>{grey(4), grey(5), grey(6), grey(7), grey(0), grey(9), grey(5),
                                grey(5), grey(1), grey(2), grey(3), grey(0)}));
}

TEST_F(BmpLoader, DeltasMoveTheRowCounterWithThePosition)
{
    // Two columns, three rows. File row 0: a run of 1, then a delta of one
    // column and one row, end of row; the run that follows belongs to file
    // row 2 (the image's top row), not file row 1.
    struct DeltaCase
    {
        u32 compression;
        u16 bits;
        Bytes data;
    };
    // Both cases describe the same picture. In the 4-bit data each byte holds two pixels, so 0x33
    // and 0x77 repeat the one index in both halves.
    const DeltaCase cases[] = {
        {1, 8, {1, 3, 0, 2, 1, 1, 0, 0, 2, 7, 0, 1}},
        {2, 4, {1, 0x33, 0, 2, 1, 1, 0, 0, 2, 0x77, 0, 1}},
    };
    auto grey = [](u32 i) { return paletteColour(i * 0x080808); };
    for (const DeltaCase& c : cases)
    {
        Held<IImage> image(loadBytes(
            loader.get(), handMade(2, 3, c.bits, c.compression, c.data, greyPalette(16))));
        ASSERT_TRUE(image);
        const std::vector<u32> pixels = pixelsOf(image.get());
        // Pixels 0 and 1 are the top row and pixel 4 is the left one of the bottom row, where the
        // first run landed. If the delta did not count its row, the end of row would lead only to
        // file row 1, and the sevens would land in pixels 2 and 3.
        EXPECT_EQ(pixels[0], grey(7)) << c.compression;
        EXPECT_EQ(pixels[1], grey(7)) << c.compression;
        EXPECT_EQ(pixels[4], grey(3)) << c.compression;
    }
}

TEST_F(BmpLoader, FourBitRunLengthCodes)
{
    // An absolute run of 5 pixels reads 3 bytes and skips 1; then a run of 3
    // alternating nibbles.
    const Bytes data = {0, 5, 0x12, 0x34, 0x50, 0xEE, 3, 0x67, 0, 1};
    const Bytes bytes = handMade(8, 1, 4, 2, data, greyPalette(16));
    Held<IImage> image(loadBytes(loader.get(), bytes));
    ASSERT_TRUE(image);
    auto grey = [](u32 i) { return paletteColour(i * 0x080808); };
    EXPECT_EQ(pixelsOf(image.get()), (std::vector<u32>{grey(1), grey(2), grey(3), grey(4), grey(5),
                                                       grey(7), grey(6), grey(7)}));
}

TEST_F(BmpLoader, DamagedRunLengthDataStaysInsideTheImage)
{
    // The image is 3 by 2, so six pixels in all, while the first case alone asks for 3 * 255 =
    // 765. Damaged run-length data is not a reason to refuse the file: an image must come back
    // each time, and its pixels are not compared.
    const Bytes cases[] = {
        {255, 1, 255, 1, 255, 1},       // runs far past the end
        {0, 2, 255, 255, 4, 1},         // a delta far past the end
        {0, 200, 1, 2},                 // an absolute run past the data
        {0, 0, 0, 0, 0, 0, 0, 0, 9, 1}, // rows past the end
        {0, 2, 1},                      // a delta cut short
    };
    for (u32 compression : {1u, 2u})
        for (const Bytes& data : cases)
        {
            // Compression 1 goes with 8-bit pixels and 2 with 4-bit pixels; another pairing would
            // be refused before any run is read.
            const u16 bits = compression == 1 ? 8 : 4;
            Held<IImage> image(
                loadBytes(loader.get(), handMade(3, 2, bits, compression, data, greyPalette(16))));
            EXPECT_TRUE(image);
        }
}

TEST_F(BmpLoader, RefusesWhatItCannotRead)
{
    struct Case
    {
        Bytes bytes;
        const char* message; // null: refused without a message
    };
    Bytes wrongId = handMade(1, 1, 24, 0, {1, 2, 3, 0}, {});
    wrongId[0] = 'X';
    Bytes lowOffset = handMade(1, 1, 24, 0, {1, 2, 3, 0}, {});
    // Offset 20 points into the 54 bytes of headers. The offset 1000 set below lies beyond the end
    // of a file of 54 + 4 = 58 bytes.
    put32(lowOffset, 10, 20);
    Bytes farOffset = handMade(1, 1, 24, 0, {1, 2, 3, 0}, {});
    put32(farOffset, 10, 1000);
    // Run lengths are refused at 24 bits as well as bit fields (3). The image of 100000 by 100000
    // has valid run-length data, and as compressed data may be short for its picture, the size
    // itself must be what stops it. The 4 by 4 image needs 4 rows of 12 bytes, 48 in all, and has
    // 4.
    const Case cases[] = {
        {wrongId, nullptr},
        {handMade(1, 1, 24, 3, {1, 2, 3, 0}, {}), "Compression mode not supported."},
        {handMade(1, 1, 24, 1, {1, 2, 3, 0}, {}), "Compression mode not supported."},
        {handMade(1, 1, 2, 0, {1, 2, 3, 0}, {}), nullptr},
        {handMade(0, 1, 24, 0, {1, 2, 3, 0}, {}), "Unsupported BMP image size"},
        {handMade(-4, 1, 24, 0, {1, 2, 3, 0}, {}), "Unsupported BMP image size"},
        {handMade(100000, 100000, 8, 1, {0, 1}, greyPalette(2)), "Unsupported BMP image size"},
        {handMade(4, 4, 24, 0, {1, 2, 3, 0}, {}), "BMP file is truncated"},
        {lowOffset, "BMP pixel data offset is invalid"},
        {farOffset, "BMP pixel data offset is invalid"},
        {Bytes{'B', 'M', 0}, "BMP file is truncated"},
    };
    for (const Case& c : cases)
    {
        // Without this, a message logged by an earlier case could satisfy the check of a later
        // one, and the silent cases would find old lines.
        log.clear();
        Held<IImage> image(loadBytes(loader.get(), c.bytes, "bad.bmp"));
        EXPECT_FALSE(image) << (c.message ? c.message : "silent");
        if (c.message)
            EXPECT_TRUE(log.contains(c.message, ELL_ERROR)) << c.message;
        else
            EXPECT_TRUE(log.lines.empty());
    }
}

TEST_F(BmpLoader, NegativeHeightMeansTopDownRows)
{
    // Each row is one pixel of three bytes and one byte of padding. The first row stored must be
    // the first row of the image; bytes 1, 2, 3 are blue, green, red and read as 0xFF030201.
    const Bytes bytes = handMade(1, -2, 24, 0, {1, 2, 3, 0, 4, 5, 6, 0}, {});
    Held<IImage> image(loadBytes(loader.get(), bytes));
    ASSERT_TRUE(image);
    EXPECT_EQ(pixelsOf(image.get()), (std::vector<u32>{0xFF030201, 0xFF060504}));
}

// A file held in memory lends the loader its buffer from the file's
// position on; a window onto another file is read into a copy. Both must
// give the same picture, also when the file does not start at its buffer's
// first byte.
TEST_F(BmpLoader, ReadsTheSamePictureFromMemoryFromAWindowAndAfterOtherBytes)
{
    const Pattern pattern = makePattern(5, 3, 32);
    const Bytes file = encode(pattern.file, false);
    Bytes prefixed = {'j', 'u', 'n', 'k'};
    prefixed.insert(prefixed.end(), file.begin(), file.end());
    enum class Way
    {
        Memory,
        MemoryAfterOtherBytes,
        Window
    };
    for (const Way way : {Way::Memory, Way::MemoryAfterOtherBytes, Way::Window})
    {
        const Bytes& bytes = way == Way::Memory ? file : prefixed;
        // The last argument leaves the buffer with its owner, so file and prefixed must outlive
        // the read files made from them.
        Held<io::IReadFile> memory(io::createMemoryReadFile(
            bytes.data(), static_cast<s32>(bytes.size()), "image.bmp", false));
        if (way != Way::Memory)
        {
            // Steps over the four bytes of junk. The window is created after this, so that it
            // begins at the bitmap's first byte.
            ASSERT_TRUE(memory->seek(4));
        }
        Held<io::IReadFile> window(
            way == Way::Window
                ? io::createLimitReadFile("image.bmp", memory.get(), static_cast<s32>(file.size()))
                : nullptr);
        if (window)
        {
            // Makes sure the window really takes the copying path; otherwise this case would only
            // repeat the one before it.
            ASSERT_FALSE(window->isAllInMemory());
        }
        Held<IImage> image(loader->loadImage(window ? window.get() : memory.get()));
        ASSERT_TRUE(image) << static_cast<int>(way);
        EXPECT_EQ(pixelsOf(image.get()), pattern.expected) << static_cast<int>(way);
    }
}

TEST_F(BmpLoader, RecognisesNamesAndContent)
{
    EXPECT_TRUE(acceptsContent(loader.get(), {'B', 'M', 1}));
    EXPECT_FALSE(acceptsContent(loader.get(), {'M', 'B', 1}));
    EXPECT_FALSE(acceptsContent(loader.get(), {'B'}));
    EXPECT_TRUE(loader->isALoadableFileExtension("font.bmp"));
    // The extension need not be at the end of the name. It is accepted in all lower or all upper
    // case, but not in mixed case.
    EXPECT_TRUE(loader->isALoadableFileExtension("FONT.BMP.old"));
    EXPECT_FALSE(loader->isALoadableFileExtension("font.Bmp"));
    EXPECT_FALSE(loader->isALoadableFileExtension("#DefaultFont"));
}

TEST_F(BmpLoader, RunLengthFilesOfAnotherWriterMatchTheirUncompressedForm)
{
    if (!testsupport::haveProgram("convert"))
        GTEST_SKIP() << "ImageMagick is not installed";
    testsupport::TempDir dir;
    const std::string source = dir.file("source.png");
    ASSERT_TRUE(makeTestPng(source, 19, 7, 3, 8, false, false));
    const std::string rle = dir.file("rle.bmp");
    const std::string plain = dir.file("plain.bmp");
    ASSERT_EQ(testsupport::runCommand("convert '" + source + "' -compress RLE BMP3:'" + rle + "'"),
              0);
    // The plain file is forced to have a palette so that its colours undergo the same five-bit
    // reduction as those of the run-length file. A 24-bit file would keep all eight bits and could
    // differ.
    ASSERT_EQ(testsupport::runCommand("convert '" + source +
                                      "' -compress None -type Palette BMP3:'" + plain + "'"),
              0);
    const Bytes rleBytes = readFileBytes(rle);
    // The size is checked first because the next line reads byte 30, the low byte of the
    // compression field. If that were not 1, the test would compare two uncompressed files and
    // prove nothing about runs.
    ASSERT_GT(rleBytes.size(), 34u);
    ASSERT_EQ(rleBytes[30], 1) << "ImageMagick wrote no run-length data";
    Held<IImage> fromRuns(loadBytes(loader.get(), rleBytes));
    Held<IImage> fromPlain(loadBytes(loader.get(), readFileBytes(plain)));
    ASSERT_TRUE(fromRuns);
    ASSERT_TRUE(fromPlain);
    EXPECT_EQ(pixelsOf(fromRuns.get()), pixelsOf(fromPlain.get()));
}

// Uncompressed 32-bit rows stored bottom row first in a file held in memory
// are lent as they lie, pointing into the file's own buffer; anything else is
// left to loadImage without a word, so that its refusals are logged once.
TEST_F(BmpLoader, LendsOnlyUncompressed32BitBottomFirstRowsHeldInMemory)
{
    const Pattern pattern = makePattern(5, 3, 32);
    const Bytes bottomFirst = encode(pattern.file, false);
    Held<io::IReadFile> memory(io::createMemoryReadFile(
        bottomFirst.data(), static_cast<s32>(bottomFirst.size()), "sheet.bmp", false));
    SBottomFirstRows rows;
    ASSERT_TRUE(loader->lendBottomFirstRows(memory.get(), rows));
    // A 32-bit file has no palette, so the pixels follow the 54 header bytes directly. Comparing
    // the pointers proves that nothing was copied. The pitch is 5 pixels of 4 bytes, 20, with no
    // padding needed.
    EXPECT_EQ(rows.pixels, bottomFirst.data() + 54);
    EXPECT_EQ(rows.format, ECF_A8R8G8B8);
    EXPECT_EQ(rows.size, core::dimension2d<s32>(5, 3));
    EXPECT_EQ(rows.pitch, 20u);
    // Row k of the lent rows is the image's row 2 - k.
    for (s32 y = 0; y < 3; ++y)
        for (s32 x = 0; x < 5; ++x)
            EXPECT_EQ(core::readLittle32(rows.pixels + (2 - y) * 20 + x * 4),
                      pattern.expected[y * 5 + x])
                << x << ", " << y;

    // A copy that differs from the accepted file only in its compression field, so the refusal can
    // have no other cause.
    Bytes bitFields = bottomFirst;
    put32(bitFields, 30, 3);
    // Every entry breaks one condition for lending: row order, depth, compression, enough data or
    // a usable size. The truncated one needs 4 * 4 * 4 = 64 bytes and has 4; the last one ends
    // right after the headers.
    const struct
    {
        const char* name;
        Bytes bytes;
    } refused[] = {
        {"top row first", encode(pattern.file, true)},
        {"24-bit", encode(makePattern(4, 3, 24).file)},
        {"16-bit", encode(makePattern(4, 3, 16).file)},
        {"bit fields", bitFields},
        {"truncated", handMade(4, 4, 32, 0, {1, 2, 3, 0}, {})},
        {"zero width", handMade(0, 1, 32, 0, {1, 2, 3, 0}, {})},
        {"no pixel data", Bytes(bottomFirst.begin(), bottomFirst.begin() + 54)},
    };
    for (const auto& c : refused)
    {
        log.clear();
        Held<io::IReadFile> file(io::createMemoryReadFile(
            c.bytes.data(), static_cast<s32>(c.bytes.size()), "sheet.bmp", false));
        SBottomFirstRows none;
        EXPECT_FALSE(loader->lendBottomFirstRows(file.get(), none)) << c.name;
        // loadImage would log a message for some of these files. Lending must stay silent, or a
        // caller that falls back to loadImage would report the same problem twice.
        EXPECT_TRUE(log.lines.empty()) << c.name;
    }
    // A window onto another file has no memory of its own to lend.
    Held<io::IReadFile> window(
        io::createLimitReadFile("sheet.bmp", memory.get(), static_cast<s32>(bottomFirst.size())));
    ASSERT_TRUE(memory->seek(0));
    SBottomFirstRows none;
    EXPECT_FALSE(loader->lendBottomFirstRows(window.get(), none));
}

// The JPEG loader against libjpeg's own decode, and its handling of damage.
#include "../../../engine/src/video/CImageLoaderJPG.h"
#include "ImageLoaderFixtures.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include <jpeglib.h>

using namespace irr;
using namespace irr::video;

namespace
{

// A test JPEG of a colour pattern (or grey), written by libjpeg.
Bytes makeJpeg(u32 width, u32 height, bool grey, bool progressive)
{
    // jpeg_std_error installs libjpeg's default handlers, whose fatal-error exit ends the process.
    // A mistake in this setup therefore stops the test program instead of returning half a file.
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output buffer itself because out is null and size is 0. Both variables
    // hold their final values once jpeg_finish_compress has run, so they are read after that, and
    // the buffer is released with free.
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = grey ? 1 : 3;
    info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults are derived from in_color_space, so that must be set first. Quality and
    // progression come after this call, because it would overwrite them.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    Bytes row(width * info.input_components);
    while (info.next_scanline < height)
    {
        // The sum is cut to a byte, so the ramp wraps: byte 40 of row 1 gives 280 + 13 = 293,
        // stored as 37. The row term keeps neighbouring rows different.
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = u8(i * 7 + info.next_scanline * 13);
        JSAMPROW rows[1] = {row.data()};
        // Writing a row advances next_scanline, which is what ends the loop and shifts the
        // pattern.
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes bytes(out, out + size);
    std::free(out);
    return bytes;
}

// libjpeg's decode with the loader's settings: RGB, no fancy upsampling.
Bytes referenceDecode(const Bytes& file, u32& width, u32& height)
{
    jpeg_decompress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, file.data(), file.size());
    jpeg_read_header(&info, TRUE);
    // jpeg_read_header picks a default output colour space from the file, so the override has to
    // stand between it and jpeg_start_decompress. Grey files then come out with three equal
    // channels.
    info.out_color_space = JCS_RGB;
    info.do_fancy_upsampling = FALSE;
    jpeg_start_decompress(&info);
    // The output size is read after jpeg_start_decompress, which computes it.
    width = info.output_width;
    height = info.output_height;
    Bytes pixels(std::size_t(width) * height * 3);
    while (info.output_scanline < info.output_height)
    {
        // Rows are packed without padding: for a 17-pixel picture row 2 starts at byte 2 * 17 * 3
        // = 102. output_scanline moves on with each row read.
        JSAMPROW row = pixels.data() + std::size_t(info.output_scanline) * width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return pixels;
}

// Copies the image's whole buffer. Comparing it with the reference, which is packed tightly, also
// demands that the image rows carry no padding.
Bytes imageBytes(IImage* image)
{
    const u8* data = static_cast<const u8*>(image->lock());
    return Bytes(data, data + image->getImageDataSizeInBytes());
}

// GoogleTest builds a new fixture object for each test, so loader and captured log are not shared
// between tests. Inside one test the log accumulates until it is cleared.
class JpgLoader : public ::testing::Test
{
protected:
    Held<IImageLoader> loader{createImageLoaderJPG()};
    LogCapture log;
};

} // namespace

TEST_F(JpgLoader, MatchesLibjpegDecodes)
{
    struct Case
    {
        u32 width, height;
        bool grey, progressive;
    };
    // Default colour compression works in 16x16 units, so 16x8 leaves a unit half used and 17x9
    // spills one pixel into a second one. 5x3 is smaller than a single 8x8 block, and 33x1 has
    // just one row.
    for (const Case& c : {Case{16, 8, false, false}, Case{17, 9, false, true},
                          Case{5, 3, true, false}, Case{33, 1, true, true}})
    {
        const Bytes file = makeJpeg(c.width, c.height, c.grey, c.progressive);
        u32 width = 0, height = 0;
        const Bytes expected = referenceDecode(file, width, height);
        Held<IImage> image(loadBytes(loader.get(), file));
        ASSERT_TRUE(image);
        // Grey files are expected in the same three-channel format as colour ones.
        EXPECT_EQ(image->getColorFormat(), ECF_R8G8B8);
        EXPECT_EQ(image->getDimension(), core::dimension2d<s32>(s32(width), s32(height)));
        EXPECT_EQ(imageBytes(image.get()), expected) << c.width << "x" << c.height;
    }
}

TEST_F(JpgLoader, ExifFilesLoadByNameButNotByContent)
{
    Bytes file = makeJpeg(8, 8, false, false);
    // The identifier follows two bytes of start marker, two of application marker and two of
    // segment length, hence offset 6. The assertion guards that layout before the test overwrites
    // those bytes.
    ASSERT_EQ(std::memcmp(&file[6], "JFIF", 4), 0);
    EXPECT_TRUE(acceptsContent(loader.get(), file));
    std::memcpy(&file[6], "Exif", 4);
    EXPECT_FALSE(acceptsContent(loader.get(), file));
    Held<IImage> image(loadBytes(loader.get(), file, "photo.jpg"));
    EXPECT_TRUE(image);
    // Content recognition is also expected to take the four letters in reversed order.
    std::memcpy(&file[6], "FIFJ", 4);
    EXPECT_TRUE(acceptsContent(loader.get(), file));
    // Five bytes end before the identifier at offset 6, so the content check has to cope with a
    // file too short to hold one.
    EXPECT_FALSE(acceptsContent(loader.get(), Bytes(5, 0)));

    EXPECT_TRUE(loader->isALoadableFileExtension("a.jpg"));
    // The extension may stand in the middle of the name. It is matched in all lower or all upper
    // case, as the refusal of the mixed form below shows.
    EXPECT_TRUE(loader->isALoadableFileExtension("A.JPG.old"));
    EXPECT_FALSE(loader->isALoadableFileExtension("a.jpeg"));
    EXPECT_FALSE(loader->isALoadableFileExtension("a.Jpg"));
}

// Returns the offset of the 0xFF byte, or the file size when the marker is absent, so callers can
// tell by comparing. The bound i + 1 < size keeps the second byte inside the file and also covers
// an empty one. Compressed scan data cannot match by accident, because an 0xFF there is followed
// by a zero byte or a restart marker.
std::size_t findMarker(const Bytes& file, u8 marker, std::size_t from = 0)
{
    for (std::size_t i = from; i + 1 < file.size(); ++i)
        if (file[i] == 0xFF && file[i + 1] == marker)
            return i;
    return file.size();
}

// Cut files and stray bytes are damage libjpeg only warns about: the warning
// is logged and the image loads, the part that is missing filled with grey.
TEST_F(JpgLoader, DamagedDataIsLoggedAndDecoded)
{
    const Bytes file = makeJpeg(32, 32, false, false);
    u32 width = 0, height = 0;
    const Bytes whole = referenceDecode(file, width, height);
    const std::size_t scan = findMarker(file, 0xDA);
    // Both cuts lie past the scan marker, the earlier one at scan + 20. The assertion also fails
    // when the marker was not found, since scan then equals the file size.
    ASSERT_LT(scan + 20, file.size());
    // Cut half-way, the last blocks are missing; cut at the start of the
    // scan, the whole lower half of the picture.
    const struct
    {
        std::size_t keep;
        // The grey check starts at this row and column and runs to the bottom right corner. For
        // the half-way cut that is just the last 8x8 block, rows and columns 24 to 31; for the
        // early cut it is rows 16 to 31 in full width.
        std::size_t firstGreyRow, firstGreyColumn;
    } cuts[] = {{scan + (file.size() - scan) / 2, 24, 24}, {scan + 20, 16, 0}};
    for (const auto& cut : cuts)
    {
        const std::size_t keep = cut.keep;
        // Clearing here makes the warning come from this cut and not from the one before.
        log.clear();
        // A buffer of exactly the kept bytes: reading past it is caught.
        const Bytes truncated(file.begin(), file.begin() + keep);
        Held<IImage> image(loadBytes(loader.get(), truncated, "cut.jpg"));
        ASSERT_TRUE(image) << keep;
        EXPECT_TRUE(log.contains("Premature end of JPEG file", ELL_ERROR)) << keep;
        const Bytes pixels = imageBytes(image.get());
        ASSERT_EQ(pixels.size(), whole.size());
        EXPECT_NE(pixels, whole) << keep;
        for (std::size_t y = cut.firstGreyRow; y < 32; ++y)
            for (std::size_t x = cut.firstGreyColumn * 3; x < 32 * 3; ++x)
                ASSERT_EQ(pixels[y * 32 * 3 + x], 128)
                    << "row " << y << ", byte " << x << " of a file cut at " << keep;
    }

    // Only the end-of-image marker is missing: every pixel is there.
    log.clear();
    // The end-of-image marker is two bytes long, 0xFF 0xD9, so dropping two bytes leaves the scan
    // data complete.
    Held<IImage> noEnd(loadBytes(loader.get(), Bytes(file.begin(), file.end() - 2), "end.jpg"));
    ASSERT_TRUE(noEnd);
    EXPECT_EQ(imageBytes(noEnd.get()), whole);

    log.clear();
    Bytes stray = file;
    // The two bytes go directly in front of the scan marker. Neither is 0xFF, so libjpeg skips
    // them while looking for the next marker, warns, and then decodes the scan unchanged.
    stray.insert(stray.begin() + static_cast<std::ptrdiff_t>(scan), {0x12, 0x34});
    Held<IImage> image(loadBytes(loader.get(), stray, "stray.jpg"));
    ASSERT_TRUE(image);
    EXPECT_TRUE(log.contains("Corrupt JPEG data", ELL_ERROR));
    EXPECT_EQ(imageBytes(image.get()), whole);
}

// A progressive grey file whose AC scan is repeated: each repetition is a
// valid first scan of the same band, so only the number of scans is wrong.
Bytes jpegWithScans(int repeats)
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = 64;
    info.image_height = 64;
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    // The fields are component count, component indices, first and last coefficient, and the two
    // precision shifts. Progressive files keep the DC coefficient (0 to 0) and the AC band (1 to
    // 63) in separate scans; zero shifts make each a first pass at full precision.
    static jpeg_scan_info scans[2] = {{1, {0}, 0, 0, 0, 0}, {1, {0}, 1, 63, 0, 0}};
    // The script must be set after jpeg_set_defaults, which resets it.
    info.scan_info = scans;
    info.num_scans = 2;
    jpeg_start_compress(&info, TRUE);
    Bytes row(64);
    while (info.next_scanline < 64)
    {
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = u8(i * 5 + info.next_scanline * 3);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes file(out, out + size);
    std::free(out);
    // The inner search finds the DC scan; starting two bytes later steps over its marker and finds
    // the AC scan. The copy runs from that scan's header up to the end-of-image marker, and its
    // repetitions use the Huffman tables already defined in the file.
    const std::size_t last = findMarker(file, 0xDA, findMarker(file, 0xDA) + 2);
    const std::size_t end = findMarker(file, 0xD9, last);
    const Bytes scan(file.begin() + static_cast<std::ptrdiff_t>(last),
                     file.begin() + static_cast<std::ptrdiff_t>(end));
    // Each copy goes in at the same offset, pushing earlier copies and the end marker back, so the
    // end marker stays last. With 40 repeats the file holds 42 scans.
    for (int i = 0; i < repeats; ++i)
        file.insert(file.begin() + static_cast<std::ptrdiff_t>(end), scan.begin(), scan.end());
    return file;
}

TEST_F(JpgLoader, StopsAfterTooManyScans)
{
    // The small file goes first because the log is not cleared in between: the check for no fatal
    // error has to run before the large file produces one.
    Held<IImage> fewScans(loadBytes(loader.get(), jpegWithScans(40), "few.jpg"));
    EXPECT_TRUE(fewScans);
    EXPECT_FALSE(log.contains("JPEG FATAL ERROR", ELL_ERROR));
    Held<IImage> manyScans(loadBytes(loader.get(), jpegWithScans(3000), "many.jpg"));
    EXPECT_FALSE(manyScans);
    EXPECT_TRUE(log.contains("too many scans", ELL_ERROR));
}

TEST_F(JpgLoader, LongSkipsStopAtTheEndOfTheData)
{
    // An application marker whose length reaches far past the file.
    const Bytes file = makeJpeg(8, 8, false, false);
    Bytes damaged = file;
    const u8 marker[] = {0xFF, 0xE5, 0x7F, 0xFF, 1, 2, 3};
    // The first 20 bytes are the start marker and the 18-byte JFIF segment, so the new marker
    // begins where the next segment would. Its length field 0x7FFF announces 32767 bytes including
    // the field itself, while three bytes follow.
    damaged.resize(20 + sizeof marker);
    std::memcpy(damaged.data() + 20, marker, sizeof marker);
    Held<IImage> image(loadBytes(loader.get(), damaged, "skip.jpg"));
    EXPECT_FALSE(image);
    EXPECT_TRUE(log.contains("JPEG FATAL ERROR", ELL_ERROR));
}

TEST_F(JpgLoader, RefusesWhatIsNotAJpeg)
{
    // An empty file, half a marker, plain text, and a start marker followed at once by the end
    // marker, which is well formed up to there but holds no image.
    for (const Bytes& bytes : {Bytes{}, Bytes{0xFF}, Bytes(64, 'x'), Bytes{0xFF, 0xD8, 0xFF, 0xD9}})
    {
        log.clear();
        Held<IImage> image(loadBytes(loader.get(), bytes, "bad.jpg"));
        EXPECT_FALSE(image);
        EXPECT_TRUE(log.contains("JPEG FATAL ERROR", ELL_ERROR));
    }
}

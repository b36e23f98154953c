/*
 * Turns JPEG bytes into a 24-bit ECF_R8G8B8 image through libjpeg. loadImage reads the rest of the
 * file into memory and hands it to readJpeg, which installs the error, progress and source
 * callbacks, checks the size from the header and decodes into a buffer that the finished image
 * adopts. A fatal libjpeg error does not return: it jumps back to the setjmp in readJpeg, which
 * then reports false. The state that must survive such a jump sits in one heap SJpegDecode, so
 * loadImage cleans up in the same place after success and failure.
 */
#include "CImageLoaderJPG.h"

#include "CImage.h"
#include "IReadFile.h"
#include "imageLoaderSupport.h"
#include "irrMemory.h"
#include "os.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

namespace irr::video
{

bool CImageLoaderJPG::isALoadableFileExtension(const c8* fileName) const
{
    return nameContainsExtension(fileName, ".jpg", ".JPG");
}

bool CImageLoaderJPG::isALoadableFileFormat(io::IReadFile* file) const
{
    if (!file || file->getSize() <= 5)
        return false;
    // The tag lies at bytes 6 to 9, so a file of 6 to 9 bytes passes the size test but fills the
    // tag in part; the zeros left over match neither spelling.
    u8 tag[4] = {0, 0, 0, 0};
    if (!file->seek(6))
        return false;
    file->read(tag, 4);
    return std::memcmp(tag, "JFIF", 4) == 0 || std::memcmp(tag, "FIFJ", 4) == 0;
}

struct SJpegErrorManager
{
    // Must stay the first member: libjpeg keeps a pointer to it, and the callbacks cast that
    // pointer back to the whole struct to reach `recovery`.
    jpeg_error_mgr manager;
    std::jmp_buf recovery;
};

static void jpegOutputMessage(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX];
    info->err->format_message(info, text);
    os::Printer::log("JPEG FATAL ERROR", text, ELL_ERROR);
}

[[noreturn]] static void jpegErrorExit(j_common_ptr info)
{
    // libjpeg expects error_exit not to return, since its own state is unusable after a fatal
    // error. The message is logged first, then the jump makes setjmp in readJpeg return 1.
    info->err->output_message(info);
    std::longjmp(reinterpret_cast<SJpegErrorManager*>(info->err)->recovery, 1);
}

// A real progressive file has about ten scans. Thousands of tiny scans make
// the decoder redo its work for minutes on a small file, so the decode
// stops after this many.
constexpr int LargestScanCount = 100;

static void jpegProgress(j_common_ptr common)
{
    j_decompress_ptr info = reinterpret_cast<j_decompress_ptr>(common);
    // Scan 100 still passes; scan 101 ends the decode by the same jump as a fatal error.
    if (info->input_scan_number > LargestScanCount)
    {
        os::Printer::log("JPEG FATAL ERROR", "too many scans", ELL_ERROR);
        std::longjmp(reinterpret_cast<SJpegErrorManager*>(info->err)->recovery, 1);
    }
}

// The source over the file's bytes in memory. Asked for more than there is,
// it hands libjpeg an end-of-image marker, so a truncated file ends its
// stream instead of reading past the buffer.
static const JOCTET END_OF_IMAGE[2] = {0xFF, JPEG_EOI};

static void jpegInitSource(j_decompress_ptr) {}

static boolean jpegFillInputBuffer(j_decompress_ptr info)
{
    // A warning lets decoding go on, so a truncated file can still give an image. TRUE tells
    // libjpeg that bytes are available; FALSE would mean suspending the decode.
    WARNMS(info, JWRN_JPEG_EOF);
    info->src->next_input_byte = END_OF_IMAGE;
    info->src->bytes_in_buffer = sizeof END_OF_IMAGE;
    return TRUE;
}

// A skip longer than the rest of the data would move past the buffer: it
// ends at the end of the data instead.
static void jpegSkipInputData(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr* source = info->src;
    if (static_cast<unsigned long>(count) > source->bytes_in_buffer)
    {
        source->next_input_byte += source->bytes_in_buffer;
        source->bytes_in_buffer = 0;
        // With 200 bytes left, a skip of 500 uses up the 200 and drops the other 300; the next
        // read then finds the end-of-image marker.
        jpegFillInputBuffer(info);
        return;
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= static_cast<std::size_t>(count);
}

static void jpegTermSource(j_decompress_ptr) {}

// Everything one decode owns outside libjpeg; the recovery jumps out of
// readJpeg, so the owner releases what it finds here.
struct SJpegDecode
{
    jpeg_decompress_struct info;
    SJpegErrorManager error;
    jpeg_source_mgr source;
    jpeg_progress_mgr progress;
    u8* pixels = nullptr;
    JSAMPROW* rows = nullptr;
    // Set once jpeg_create_decompress has returned; before that there is no libjpeg state to
    // destroy.
    bool created = false;
};

static bool allocatePixels(SJpegDecode& decode, std::size_t rowLength, std::size_t height)
{
    try
    {
        // Rows lie end to end without padding: at a width of 10, rowLength is 30 and row 2 starts
        // at byte 60. If the second allocation throws, `pixels` stays set and loadImage releases
        // it.
        decode.pixels = new (EMH_DEFAULT) u8[rowLength * height]();
        decode.rows = new (EMH_DEFAULT) JSAMPROW[height];
    }
    catch (const std::bad_alloc&)
    {
        os::Printer::log("JPEG FATAL ERROR", "out of memory", ELL_ERROR);
        return false;
    }
    for (std::size_t y = 0; y < height; ++y)
        decode.rows[y] = decode.pixels + y * rowLength;
    return true;
}

static bool readJpeg(SJpegDecode& decode, const std::vector<u8>& bytes, io::IReadFile* file)
{
    jpeg_decompress_struct& info = decode.info;
    // Fills the manager with libjpeg's defaults, so the engine's own callbacks have to be assigned
    // after it.
    info.err = jpeg_std_error(&decode.error.manager);
    decode.error.manager.error_exit = jpegErrorExit;
    decode.error.manager.output_message = jpegOutputMessage;
    decode.progress.progress_monitor = jpegProgress;
    // Has to come before the first libjpeg call that can fail, since jpegErrorExit jumps to
    // whatever was saved here.
    if (setjmp(decode.error.recovery))
        return false;

    jpeg_create_decompress(&info);
    decode.created = true;
    decode.source.next_input_byte = bytes.data();
    decode.source.bytes_in_buffer = bytes.size();
    decode.source.init_source = jpegInitSource;
    decode.source.fill_input_buffer = jpegFillInputBuffer;
    decode.source.skip_input_data = jpegSkipInputData;
    decode.source.resync_to_restart = jpeg_resync_to_restart;
    decode.source.term_source = jpegTermSource;
    // Creating the decompressor clears `info` apart from its error manager, so source and progress
    // are attached afterwards.
    info.src = &decode.source;
    info.progress = &decode.progress;

    jpeg_read_header(&info, TRUE);
    // Checked before any pixel memory is requested. The limit of 16777216 pixels keeps the buffer
    // within 50331648 bytes.
    if (!isLoadableImageSize(info.image_width, info.image_height))
    {
        refuseImage("Unsupported JPEG image size", file);
        return false;
    }
    // jpeg_read_header chooses default output settings, so these overrides belong between it and
    // jpeg_start_decompress.
    info.out_color_space = JCS_RGB;
    info.out_color_components = 3;
    info.do_fancy_upsampling = FALSE;

    jpeg_start_decompress(&info);
    if (info.output_components != 3)
        return false;
    const std::size_t rowLength = std::size_t(info.output_width) * 3;
    if (!allocatePixels(decode, rowLength, info.output_height))
        return false;
    while (info.output_scanline < info.output_height)
    {
        const JDIMENSION rows = jpeg_read_scanlines(&info, decode.rows + info.output_scanline,
                                                    info.output_height - info.output_scanline);
        // One call may deliver fewer rows than asked for, hence the loop; a call that delivers
        // none would repeat forever.
        if (rows == 0)
            return false;
    }
    jpeg_finish_decompress(&info);
    return true;
}

IImage* CImageLoaderJPG::loadImage(io::IReadFile* file) const
{
    if (!file)
        return nullptr;
    std::vector<u8> bytes;
    if (!readRestOfFile(file, bytes))
        return refuseImage("JPEG file could not be read", file);

    // The parentheses zero the struct, so the output size reads as 0 below if the decode fails
    // before setting it.
    SJpegDecode* decode = new (EMH_DEFAULT) SJpegDecode();
    const bool decoded = readJpeg(*decode, bytes, file);
    const core::dimension2d<s32> size(static_cast<s32>(decode->info.output_width),
                                      static_cast<s32>(decode->info.output_height));
    if (decode->created)
        jpeg_destroy_decompress(&decode->info);
    delete[] decode->rows;
    IImage* image = nullptr;
    // On success the image takes over `pixels` and later frees it with delete[]; otherwise it is
    // freed here, where null is harmless.
    if (decoded)
        image = new (EMH_DEFAULT) CImage(ECF_R8G8B8, size, decode->pixels, true, true);
    else
        delete[] decode->pixels;
    delete decode;
    return image;
}

IImageLoader* createImageLoaderJPG()
{
    return new (EMH_DEFAULT) CImageLoaderJPG();
}

} // namespace irr::video

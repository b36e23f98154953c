/*
 * Reads the screen's framebuffer into RGBA pictures turned to a given rotation, and moves such
 * pictures to and from PNG files. A screenshot goes from glReadPixels through a pixel-by-pixel
 * turn to the encoder; reading goes from the file's bytes through a check of chunk lengths to
 * libpng's simplified API. Pictures are packed without row padding, so a buffer holds width *
 * height * 4 bytes. writePng and readPng log their failures, while decodePng hands the reason back
 * in a string.
 */
#include "platform/Screenshot.h"

#include "platform/FramebufferFunctions.h"
#include "platform/Log.h"
#include "platform/ScreenFramebuffer.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform
{

static std::vector<irr::u8> readFramebuffer(const ScreenFramebuffer& screen)
{
    // The bound framebuffer and the pack alignment belong to the GL context, so both are saved and
    // put back for the caller.
    GLint previousFramebuffer = 0, previousAlignment = 4;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &previousFramebuffer);
    glGetIntegerv(GL_PACK_ALIGNMENT, &previousAlignment);
    std::vector<irr::u8> pixels(static_cast<std::size_t>(ViewWidth) * ViewHeight * 4);
    screen.bind();
    // With alignment 1 GL pads no row, which the buffer's size and readLandscape's indexing count
    // on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, ViewWidth, ViewHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, previousAlignment);
    framebufferFunctions().bindFramebuffer(GL_FRAMEBUFFER_OES,
                                           static_cast<GLuint>(previousFramebuffer));
    return pixels;
}

// Walks the destination and looks up the source of each pixel, so no destination pixel is left
// out. The turn may swap the sides but must keep the number of pixels, as both buffers have one
// size.
std::vector<irr::u8> readLandscape(const ScreenFramebuffer& screen, ScreenRotation rotation)
{
    std::vector<irr::u8> portrait = readFramebuffer(screen);
    std::vector<irr::u8> landscape(portrait.size());
    const PictureSize picture = pictureSize(rotation);
    for (irr::s32 y = 0; y < picture.height; ++y)
    {
        for (irr::s32 x = 0; x < picture.width; ++x)
        {
            PixelPosition source = framebufferPixelAt(rotation, x, y);
            // Source rows are ViewWidth pixels long, destination rows picture.width: source pixel
            // (3, 2) starts at byte (2 * ViewWidth + 3) * 4.
            std::size_t from = (static_cast<std::size_t>(source.y) * ViewWidth + source.x) * 4;
            std::size_t to = (static_cast<std::size_t>(y) * picture.width + x) * 4;
            std::memcpy(&landscape[to], &portrait[from], 4);
        }
    }
    return landscape;
}

struct PngFile
{
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngFile()
    {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        // writePng clears this pointer before it closes the file itself, so the file is not closed
        // twice.
        if (file)
            std::fclose(file);
    }
};

// libpng's error handler must not return to it; the jump lands at the setjmp in encode.
static void reportPngError(png_structp png, png_const_charp message)
{
    logLine("PNG: %s", message);
    png_longjmp(png, 1);
}

static bool encode(PngFile& out, const std::vector<irr::u8>& rgba, irr::s32 width, irr::s32 height)
{
    // Returns 0 at first and non-zero after reportPngError's jump. The jump skips destructors, so
    // the locals below are plain numbers.
    if (setjmp(png_jmpbuf(out.png)))
        return false;
    png_init_io(out.png, out.file);
    png_set_IHDR(out.png, out.info, static_cast<png_uint_32>(width),
                 static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(out.png, out.info);
    std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    for (irr::s32 row = 0; row < height; ++row)
        png_write_row(out.png, rgba.data() + rowBytes * static_cast<std::size_t>(row));
    png_write_end(out.png, out.info);
    return true;
}

bool writePng(const std::string& path, const std::vector<irr::u8>& rgba, irr::s32 width,
              irr::s32 height)
{
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
    {
        logLine("PNG \"%s\": picture of %d x %d does not match its %zu bytes", path.c_str(), width,
                height, rgba.size());
        return false;
    }
    PngFile out;
    out.file = std::fopen(path.c_str(), "wb");
    if (!out.file)
    {
        logLine("PNG \"%s\": cannot create it: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    out.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, reportPngError, nullptr);
    out.info = out.png ? png_create_info_struct(out.png) : nullptr;
    bool written = out.info && encode(out, rgba, width, height);
    // Closed here and not by the destructor, because fclose writes out the last buffered bytes and
    // a full disk may show only then.
    std::FILE* file = out.file;
    out.file = nullptr;
    if (std::fclose(file) != 0)
        written = false;
    if (!written)
        logLine("PNG \"%s\": could not be written", path.c_str());
    return written;
}

// libpng takes a chunk's length from the file and reads it in before it
// notices the bytes end: a forged length of megabytes in a file of a few
// hundred bytes costs it many seconds. Chunks must fit the file.
static bool chunksFit(const std::vector<irr::u8>& bytes)
{
    // Skips the eight signature bytes, which decodePng has made sure exist.
    std::size_t at = 8;
    while (at < bytes.size())
    {
        // A chunk takes at least 12 bytes: length, type and checksum of four each. The test also
        // keeps the subtraction below from wrapping.
        if (bytes.size() - at < 12)
            return false;
        // The length is big-endian: bytes 0, 0, 1, 2 give 258.
        const std::size_t length = (std::size_t{bytes[at]} << 24) |
                                   (std::size_t{bytes[at + 1]} << 16) |
                                   (std::size_t{bytes[at + 2]} << 8) | bytes[at + 3];
        if (length > bytes.size() - at - 12)
            return false;
        if (std::memcmp(bytes.data() + at + 4, "IEND", 4) == 0)
            return true;
        // A 13-byte header chunk at 8 leads to 8 + 12 + 13 = 33.
        at += 12 + length;
    }
    return false;
}

bool decodePng(const std::vector<irr::u8>& bytes, std::vector<irr::u8>& rgba, irr::s32& width,
               irr::s32& height, std::string& error)
{
    // Pictures this program reads (icons) are small; a forged header must not
    // size the allocation.
    constexpr png_uint_32 largestSide = 4096;
    if (bytes.size() < 8 || !chunksFit(bytes))
    {
        error = "the file ends inside a chunk or has no end chunk";
        return false;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
    {
        error = image.message;
        return false;
    }
    // Checked before the resize, which therefore asks for at most 4096 * 4096 * 4 bytes, 64 MB.
    if (image.width == 0 || image.height == 0 || image.width > largestSide ||
        image.height > largestSide)
    {
        error = std::to_string(image.width) + " x " + std::to_string(image.height) +
                " pixels is not a size this program reads";
        // A read given up between begin and finish has to be freed by hand.
        png_image_free(&image);
        return false;
    }
    // Makes libpng convert to 8-bit RGBA; PNG_IMAGE_SIZE depends on it, so it is set first.
    image.format = PNG_FORMAT_RGBA;
    rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr))
    {
        error = image.message;
        return false;
    }
    width = static_cast<irr::s32>(image.width);
    height = static_cast<irr::s32>(image.height);
    return true;
}

bool readPng(const std::string& path, std::vector<irr::u8>& rgba, irr::s32& width, irr::s32& height)
{
    constexpr std::size_t largestFile = 16u << 20;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
    {
        logLine("PNG \"%s\": cannot open it: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    std::vector<irr::u8> bytes;
    irr::u8 block[65536];
    std::size_t got = 0;
    // Stops at the first block past the limit, so a file of exactly 16 MB passes and a larger one
    // costs at most one extra block.
    while (bytes.size() <= largestFile && (got = std::fread(block, 1, sizeof block, file)) > 0)
        bytes.insert(bytes.end(), block, block + got);
    // fread gives 0 at the end and on an error alike; ferror tells them apart and must be asked
    // before the close.
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    std::string error = failed ? "cannot read it" : "larger than 16 MB";
    if (failed || bytes.size() > largestFile || !decodePng(bytes, rgba, width, height, error))
    {
        logLine("PNG \"%s\": %s", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

bool writeScreenshot(const std::string& path, const ScreenFramebuffer& screen,
                     ScreenRotation rotation)
{
    const PictureSize picture = pictureSize(rotation);
    return writePng(path, readLandscape(screen, rotation), picture.width, picture.height);
}

} // namespace platform

/*
 * Turns an 8-bit image held in memory into PNG bytes through libpng, and can pass those bytes on
 * to be written as a file. The size check comes first, then a table of row pointers is built, and
 * libpng hands its output back through a callback that appends to the caller's vector. One
 * SPngEncode on encodePng's stack carries the output, the error text and the rows, so it must
 * outlive the libpng structs.
 */
#include "PngWriter.h"

#include "OutputFile.h"

#include <png.h>

#include <csetjmp>

namespace writers
{

std::uint32_t pngChannels(PngColor color)
{
    switch (color)
    {
    case PngColor::Grey:
        return 1;
    case PngColor::GreyAlpha:
        return 2;
    case PngColor::Rgb:
        return 3;
    case PngColor::Rgba:
        return 4;
    }
    return 0;
}

static int pngColorType(PngColor color)
{
    switch (color)
    {
    case PngColor::Grey:
        return PNG_COLOR_TYPE_GRAY;
    case PngColor::GreyAlpha:
        return PNG_COLOR_TYPE_GRAY_ALPHA;
    case PngColor::Rgb:
        return PNG_COLOR_TYPE_RGB;
    case PngColor::Rgba:
        return PNG_COLOR_TYPE_RGB_ALPHA;
    }
    return PNG_COLOR_TYPE_RGB;
}

// The state one encode shares with libpng's callbacks.
struct SPngEncode
{
    std::vector<std::uint8_t>* out = nullptr;
    std::string* error = nullptr;
    std::vector<png_bytep> rows;
};

[[noreturn]] static void encodeError(png_structp png, png_const_charp message)
{
    // The message is stored before the jump, because control never returns to the libpng call that
    // failed.
    auto* encode = static_cast<SPngEncode*>(png_get_error_ptr(png));
    *encode->error = message;
    png_longjmp(png, 1);
}

static void encodeWarning(png_structp, png_const_charp) {}

static void appendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* encode = static_cast<SPngEncode*>(png_get_io_ptr(png));
    encode->out->insert(encode->out->end(), data, data + length);
}

// With a null flush callback libpng would fall back to its default, which treats the io pointer as
// a FILE*.
static void flushNothing(png_structp) {}

static bool writeRows(png_structp png, png_infop info, const PngImage& image, SPngEncode& encode)
{
    // A libpng error below lands here a second time with a non-zero value. The row table belongs
    // to the caller, so the jump skips no destructor and encodePng still frees the structs.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, &encode, appendBytes, flushNothing);
    png_set_IHDR(png, info, image.width, image.height, 8, pngColorType(image.color),
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    const PngSignificantBits& bits = image.significantBits;
    if (bits.red < 8 || bits.green < 8 || bits.blue < 8 || bits.alpha < 8)
    {
        png_color_8 significant{};
        significant.red = bits.red;
        significant.green = bits.green;
        significant.blue = bits.blue;
        // Grey images have no field of their own in PngSignificantBits, so red stands in for grey.
        significant.gray = bits.red;
        significant.alpha = bits.alpha;
        png_set_sBIT(png, info, &significant);
    }
    if (image.unfiltered)
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    png_write_image(png, encode.rows.data());
    png_write_end(png, info);
    return true;
}

bool encodePng(const PngImage& image, std::vector<std::uint8_t>& out, std::string& error)
{
    // A 2 x 3 Rgb image has 6 bytes per row and must bring exactly 18.
    const std::size_t rowBytes = std::size_t(image.width) * pngChannels(image.color);
    if (image.width == 0 || image.height == 0 || image.pixels.size() != rowBytes * image.height)
    {
        error = "image size does not match its pixels";
        return false;
    }
    SPngEncode encode;
    encode.out = &out;
    encode.error = &error;
    for (std::uint32_t y = 0; y < image.height; ++y)
        encode.rows.push_back(const_cast<png_bytep>(image.pixels.data() + y * rowBytes));
    // A rejected size leaves out untouched, whereas a libpng failure later can leave part of a
    // file in it.
    out.clear();

    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &encode, encodeError, encodeWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info)
    {
        png_destroy_write_struct(&png, nullptr);
        error = "libpng could not start";
        return false;
    }
    const bool written = writeRows(png, info, image, encode);
    png_destroy_write_struct(&png, &info);
    return written;
}

bool writePngFile(const PngImage& image, const std::string& path, std::string& error)
{
    std::vector<std::uint8_t> bytes;
    // A failed encode short-circuits, so writeOutputFile is not called.
    return encodePng(image, bytes, error) && writeOutputFile(path, bytes, error);
}

} // namespace writers

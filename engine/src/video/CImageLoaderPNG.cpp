/*
 * Decodes PNG files through libpng into ECF_A8R8G8B8 images when they carry transparency and
 * ECF_R8G8B8 images otherwise. loadImage checks the signature, creates the libpng structs and
 * calls readPng, which reads the header, requests the conversions, allocates the image and lets
 * libpng write straight into its rows. Errors raised by libpng or by the read callback end in
 * pngFatalError, which jumps back to the setjmp in readPng. SPngDecode lives in loadImage's frame,
 * outside the jump, so its pointers still show what has to be released.
 */
#include "CImageLoaderPNG.h"

#include "CImage.h"
#include "IReadFile.h"
#include "imageLoaderSupport.h"
#include "irrMemory.h"
#include "os.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>

namespace irr::video
{

constexpr u32 PNG_SIGNATURE_SIZE = 8;

bool CImageLoaderPng::isALoadableFileExtension(const c8* fileName) const
{
    if (!fileName)
        return false;
    // The last dot decides, so "a.png.bak" is refused, and so is a mixed-case ".Png".
    const c8* extension = std::strrchr(fileName, '.');
    return extension &&
           (std::strcmp(extension, ".png") == 0 || std::strcmp(extension, ".PNG") == 0);
}

bool CImageLoaderPng::isALoadableFileFormat(io::IReadFile* file) const
{
    if (!file)
        return false;
    png_byte signature[PNG_SIGNATURE_SIZE];
    // The byte count is tested first, so a file shorter than the signature never has unset bytes
    // compared. png_sig_cmp returns 0 for a match.
    return file->read(signature, PNG_SIGNATURE_SIZE) == static_cast<s32>(PNG_SIGNATURE_SIZE) &&
           png_sig_cmp(signature, 0, PNG_SIGNATURE_SIZE) == 0;
}

[[noreturn]] static void pngFatalError(png_structp png, png_const_charp message)
{
    os::Printer::log("PNG FATAL ERROR", message, ELL_ERROR);
    // libpng requires its error handler not to return; the jump makes setjmp in readPng return 1.
    png_longjmp(png, 1);
}

// libpng wrote its warnings to standard error itself, past the engine's
// log and its level.
static void pngWarning(png_structp, png_const_charp message)
{
    os::Printer::log("PNG warning", message, ELL_WARNING);
}

static void pngReadFromFile(png_structp png, png_bytep data, png_size_t length)
{
    io::IReadFile* file = static_cast<io::IReadFile*>(png_get_io_ptr(png));
    // The file reports its count as a signed 32-bit number, so a larger length could not be
    // compared with it. A short read becomes a libpng error and ends the decode.
    if (length > 0x7FFFFFFF ||
        file->read(data, static_cast<u32>(length)) != static_cast<s32>(length))
        png_error(png, "Read Error");
}

// Everything one decode owns; libpng's recovery jumps out of readPng, so the
// owner releases what it finds here.
struct SPngDecode
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    CImage* image = nullptr;
    png_bytep* rows = nullptr;
};

static bool hasAlphaAfterTransforms(png_structp png, png_infop info, int colorType)
{
    // Palette, grey and RGB files can keep transparency in a tRNS chunk without the alpha bit in
    // their colour type, so both places are checked.
    return (colorType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
}

// Requests the expansions that turn every PNG into 8-bit RGB or RGBA, with
// RGBA stored as blue, green, red, alpha (one little-endian ARGB word).
static void requestTransforms(png_structp png, png_infop info, int bitDepth, int colorType)
{
    const bool grey = colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA;
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (bitDepth < 8)
    {
        // Grey samples are scaled to the full range, so a 2-bit value of 2 becomes 170. Packing
        // merely spreads samples to one per byte, which suits palette indices, whose values must
        // not change.
        if (grey)
            png_set_expand_gray_1_2_4_to_8(png);
        else
            png_set_packing(png);
    }
    const bool alpha = hasAlphaAfterTransforms(png, info, colorType);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (bitDepth == 16)
        png_set_strip_16(png);
    if (grey)
        png_set_gray_to_rgb(png);
    // Opaque images keep red, green, blue order, as ECF_R8G8B8 is stored by bytes here.
    if (alpha)
        png_set_bgr(png);
    png_set_interlace_handling(png);
}

// The image and its table of row addresses; false, logged, when the memory
// is not there.
static bool allocateImage(SPngDecode& decode, ECOLOR_FORMAT format, png_uint_32 width,
                          png_uint_32 height, io::IReadFile* file)
{
    try
    {
        decode.image = new (EMH_DEFAULT) CImage(
            format, core::dimension2d<s32>(static_cast<s32>(width), static_cast<s32>(height)));
    }
    catch (const std::bad_alloc&)
    {
        refuseImage("LOAD PNG: Internal PNG create image struct failure\n", file);
        return false;
    }
    try
    {
        // If this throws, the image already made stays in `decode` and loadImage drops it.
        decode.rows = new (EMH_DEFAULT) png_bytep[height];
    }
    catch (const std::bad_alloc&)
    {
        refuseImage("LOAD PNG: Internal PNG create row pointers failure\n", file);
        return false;
    }
    return true;
}

static bool readPng(SPngDecode& decode, io::IReadFile* file)
{
    // Errors from the calls below land here a second time. The jump runs no destructors, so this
    // function keeps no local object that would need one.
    if (setjmp(png_jmpbuf(decode.png)))
        return false;
    png_set_read_fn(decode.png, file, pngReadFromFile);
    // loadImage has already consumed the eight signature bytes; without this libpng would look for
    // them again and reject the file.
    png_set_sig_bytes(decode.png, PNG_SIGNATURE_SIZE);
    png_set_user_limits(decode.png, MAX_LOADED_IMAGE_SIDE, MAX_LOADED_IMAGE_SIDE);
    png_read_info(decode.png, decode.info);

    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colorType = 0;
    png_get_IHDR(decode.png, decode.info, &width, &height, &bitDepth, &colorType, nullptr, nullptr,
                 nullptr);
    // The limits above bound each side alone: 16384 by 16384 passes them but has 268435456 pixels,
    // while 4096 by 4096 exactly meets the total of 16777216.
    if (!isLoadableImageSize(width, height))
        png_error(decode.png, "Image is too large");
    requestTransforms(decode.png, decode.info, bitDepth, colorType);
    // Applies the requested conversions to `info`, so the second png_get_IHDR reports the layout
    // the rows will really have, not the one in the file.
    png_read_update_info(decode.png, decode.info);
    png_get_IHDR(decode.png, decode.info, &width, &height, &bitDepth, &colorType, nullptr, nullptr,
                 nullptr);

    const bool alpha = colorType == PNG_COLOR_TYPE_RGB_ALPHA;
    const ECOLOR_FORMAT format = alpha ? ECF_A8R8G8B8 : ECF_R8G8B8;
    // libpng writes png_get_rowbytes bytes per row, so this must agree with the image format: 400
    // bytes for 100 pixels with alpha, 300 without.
    if (bitDepth != 8 || (!alpha && colorType != PNG_COLOR_TYPE_RGB) ||
        png_get_rowbytes(decode.png, decode.info) != width * getBytesPerPixelFromFormat(format))
        png_error(decode.png, "Unexpected pixel layout after transformations");

    if (!allocateImage(decode, format, width, height, file))
        return false;
    u8* pixels = static_cast<u8*>(decode.image->lock());
    for (png_uint_32 i = 0; i < height; ++i)
        decode.rows[i] = pixels + std::size_t(i) * decode.image->getPitch();
    // Interlaced files are filled in over several passes, which is why the whole table of rows is
    // needed at once.
    png_read_image(decode.png, decode.rows);
    // Reads on to the end of the PNG stream; an error raised here still discards the decoded
    // image.
    png_read_end(decode.png, nullptr);
    decode.image->unlock();
    return true;
}

IImage* CImageLoaderPng::loadImage(io::IReadFile* file) const
{
    if (!file)
        return nullptr;
    png_byte signature[PNG_SIGNATURE_SIZE];
    if (file->read(signature, PNG_SIGNATURE_SIZE) != static_cast<s32>(PNG_SIGNATURE_SIZE))
        return refuseImage("LOAD PNG: can't read file\n", file);
    if (png_sig_cmp(signature, 0, PNG_SIGNATURE_SIZE) != 0)
        return refuseImage("LOAD PNG: not really a png\n", file);

    SPngDecode decode;
    decode.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFatalError, pngWarning);
    if (!decode.png)
        return refuseImage("LOAD PNG: Internal PNG create read struct failure\n", file);
    decode.info = png_create_info_struct(decode.png);
    if (!decode.info)
    {
        png_destroy_read_struct(&decode.png, nullptr, nullptr);
        return refuseImage("LOAD PNG: Internal PNG create info struct failure\n", file);
    }

    const bool decoded = readPng(decode, file);
    // Frees both libpng structs on either outcome; the image and row table are separate
    // allocations, handled below.
    png_destroy_read_struct(&decode.png, &decode.info, nullptr);
    delete[] decode.rows;
    // A failure after allocateImage leaves a partly filled image, which is dropped so that the
    // caller gets null.
    if (!decoded && decode.image)
    {
        decode.image->drop();
        decode.image = nullptr;
    }
    return decode.image;
}

IImageLoader* createImageLoaderPNG()
{
    return new (EMH_DEFAULT) CImageLoaderPng();
}

} // namespace irr::video

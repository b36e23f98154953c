/*
 * Decodes with libpng's simplified API, the header first and then the pixels into a buffer sized
 * from it.
 */
#include "PngFile.h"

#include <png.h>

#include <cstdio>

namespace testsupport
{

bool readRgbaPng(const std::string& path, std::vector<irr::u8>& rgba, irr::s32& width,
                 irr::s32& height)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    // Noted before the field is overwritten to request conversion: other formats are decoded as
    // well, yet the result is false.
    bool rgbaFile = image.format == PNG_FORMAT_RGBA;
    image.format = PNG_FORMAT_RGBA;
    rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr))
        return false;
    width = static_cast<irr::s32>(image.width);
    height = static_cast<irr::s32>(image.height);
    return rgbaFile;
}

} // namespace testsupport

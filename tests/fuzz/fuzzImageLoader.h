// The body shared by the image loader fuzz targets: the bytes go through the
// loader's content test and its loader, and every decoded pixel is read.
#pragma once

#include "IImage.h"
#include "IImageLoader.h"
#include "IReadFile.h"

#include <cstddef>
#include <cstdint>

// Keeps the pixel reads from being optimised away.
inline volatile irr::u32 fuzzPixelSum = 0;

inline int fuzzImageLoader(irr::video::IImageLoader* loader, const char* name,
                           const std::uint8_t* data, std::size_t size)
{
    using namespace irr;
    if (size > 1 << 20)
        return 0;
    io::IReadFile* file = io::createMemoryReadFile(data, static_cast<s32>(size), name, false);
    loader->isALoadableFileFormat(file);
    file->seek(0);
    video::IImage* image = loader->loadImage(file);
    file->drop();
    if (!image)
        return 0;
    const core::dimension2d<s32>& dimension = image->getDimension();
    u32 sum = 0;
    for (s32 y = 0; y < dimension.Height; ++y)
        for (s32 x = 0; x < dimension.Width; ++x)
            sum += image->getPixel(x, y).color;
    image->drop();
    fuzzPixelSum = sum;
    return 0;
}

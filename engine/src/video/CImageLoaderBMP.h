// Windows BMP images: 1, 4, 8, 16, 24 and 32 bits, run-length 4 and 8 bits.
#pragma once

#include "IImageLoader.h"
#include "videoFactories.h"

namespace irr::video
{

class CImageLoaderBMP : public IImageLoader
{
public:
    bool isALoadableFileExtension(const c8* fileName) const override;
    bool isALoadableFileFormat(io::IReadFile* file) const override;
    IImage* loadImage(io::IReadFile* file) const override;
    // Uncompressed 32-bit rows stored bottom row first, in a file held in
    // memory: an inflated sprite sheet's rows are uploaded as they lie.
    bool lendBottomFirstRows(io::IReadFile* file, SBottomFirstRows& rows) const override;
};

} // namespace irr::video

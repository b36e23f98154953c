// JPEG images, decoded by libjpeg.
#pragma once

#include "IImageLoader.h"
#include "videoFactories.h"

namespace irr::video
{

// Accepts files by extension or by the JFIF tag, and decodes them into 24-bit images, or null on
// failure.
class CImageLoaderJPG : public IImageLoader
{
public:
    bool isALoadableFileExtension(const c8* fileName) const override;
    bool isALoadableFileFormat(io::IReadFile* file) const override;
    IImage* loadImage(io::IReadFile* file) const override;
};

} // namespace irr::video

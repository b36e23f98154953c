// JPEG images, decoded by libjpeg.
#pragma once

#include "IImageLoader.h"

namespace irr::video
{

class CImageLoaderJPG : public IImageLoader
{
public:
    bool isALoadableFileExtension(const c8* fileName) const override;
    bool isALoadableFileFormat(io::IReadFile* file) const override;
    IImage* loadImage(io::IReadFile* file) const override;
};

IImageLoader* createImageLoaderJPG();

} // namespace irr::video

// Stands in for image formats this engine does not read: declines them with
// a log line.
#pragma once

#include "IImageLoader.h"

namespace irr::video
{

class CUnsupportedImageLoader : public IImageLoader
{
public:
    // `formatName` names the format in log lines; `extension` is the file
    // extension with its point, lower case.
    CUnsupportedImageLoader(const c8* formatName, const c8* extension);

    // False; a name with the format's extension is logged as unsupported.
    bool isALoadableFileExtension(const c8* fileName) const override;
    bool isALoadableFileFormat(io::IReadFile* file) const override;
    IImage* loadImage(io::IReadFile* file) const override;

private:
    const c8* FormatName;
    const c8* Extension;
};

IImageLoader* createImageLoaderPSD();
IImageLoader* createImageLoaderPCX();
IImageLoader* createImageLoaderPPM();

} // namespace irr::video

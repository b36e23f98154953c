// Stands in for image writers this engine does not have: declines every
// request with a log line.
#pragma once

#include "IImageWriter.h"

namespace irr::video
{

class CUnsupportedImageWriter : public IImageWriter
{
public:
    // `formatName` names the format in log lines; `extension` is the file
    // extension with its point, lower case.
    CUnsupportedImageWriter(const c8* formatName, const c8* extension);

    // False; a name with the format's extension is logged as unsupported.
    bool isAWriteableFileExtension(const c8* fileName) const override;
    bool writeImage(io::IWriteFile* file, IImage* image, u32 parameter = 0) const override;

private:
    const c8* FormatName;
    const c8* Extension;
};

IImageWriter* createImageWriterBMP();
IImageWriter* createImageWriterJPG();
IImageWriter* createImageWriterTGA();
IImageWriter* createImageWriterPSD();
IImageWriter* createImageWriterPCX();
IImageWriter* createImageWriterPNG();
IImageWriter* createImageWriterPPM();

} // namespace irr::video

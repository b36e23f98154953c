// Writes a software image into a file.
#pragma once

#include "IReferenceCounted.h"

namespace irr
{
namespace io
{
class IWriteFile;
} // namespace io

namespace video
{
class IImage;

// Registered with the video driver, which grabs it and tries it by file name.
class IImageWriter : public virtual IReferenceCounted
{
public:
    // Whether the file's name has an extension this writer writes.
    virtual bool isAWriteableFileExtension(const c8* fileName) const = 0;
    // Writes the image; `parameter` is the writer's own setting (a quality).
    virtual bool writeImage(io::IWriteFile* file, IImage* image, u32 parameter = 0) const = 0;

    virtual ~IImageWriter() = default;
};

} // namespace video
} // namespace irr

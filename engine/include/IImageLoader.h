// Turns the bytes of a file into a software image.
#pragma once

#include "IReferenceCounted.h"

namespace irr
{
namespace io
{
class IReadFile;
} // namespace io

namespace video
{
class IImage;

// Registered with the video driver, which grabs it.
class IImageLoader : public virtual IReferenceCounted
{
public:
    // Whether the file's name has an extension this loader reads.
    virtual bool isALoadableFileExtension(const c8* fileName) const = 0;
    // Whether the file's content looks like this loader's format; may move
    // the file's position.
    virtual bool isALoadableFileFormat(io::IReadFile* file) const = 0;
    // A new image read from the file's current position (the caller owns the
    // reference), or null.
    virtual IImage* loadImage(io::IReadFile* file) const = 0;

    virtual ~IImageLoader() = default;
};

} // namespace video
} // namespace irr

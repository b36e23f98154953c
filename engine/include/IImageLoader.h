// Turns the bytes of a file into a software image.
#pragma once

#include "IReferenceCounted.h"
#include "SColor.h"
#include "dimension2d.h"

namespace irr
{
namespace io
{
class IReadFile;
} // namespace io

namespace video
{
class IImage;

// An image's pixels lent by the file that holds them in memory, bottom row
// first as GL takes them: level 0 of a texture can be uploaded from them with
// no image made and no byte copied.
struct SBottomFirstRows
{
    const u8* pixels = nullptr;
    ECOLOR_FORMAT format = ECF_A8R8G8B8;
    core::dimension2d<s32> size{0, 0};
    // Bytes from one row to the next one up.
    u32 pitch = 0;
};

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
    // The pixels read from the file's current position as they lie in its
    // memory, when its format stores them bottom row first in an image
    // format with nothing to decode; false, saying nothing, otherwise (the
    // image is then loaded, and any fault logged, by loadImage). The rows
    // live as long as the file.
    virtual bool lendBottomFirstRows(io::IReadFile* file, SBottomFirstRows& rows) const
    {
        (void)file;
        (void)rows;
        return false;
    }

    virtual ~IImageLoader() = default;
};

} // namespace video
} // namespace irr

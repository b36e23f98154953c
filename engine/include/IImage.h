// A software image: a rectangle of pixels in main memory.
#pragma once

#include "IReferenceCounted.h"
#include "SColor.h"
#include "dimension2d.h"
#include "position2d.h"
#include "rect.h"

namespace irr::video
{

// Positions and rectangles are in pixels; a rectangle's lower-right corner is
// exclusive. Reading outside the image gives 0 and writing outside does
// nothing.
// Made by the driver's createImage calls, each returning one reference the
// caller drops.
class IImage : public virtual IReferenceCounted
{
public:
    // The pixel buffer: rows top to bottom, getPitch() bytes each.
    virtual void* lock() = 0;
    virtual void unlock() = 0;

    virtual const core::dimension2d<s32>& getDimension() const = 0;
    virtual u32 getBitsPerPixel() const = 0;
    virtual u32 getBytesPerPixel() const = 0;
    // Pitch times height.
    virtual u32 getImageDataSizeInBytes() const = 0;
    // Width times height.
    virtual u32 getImageDataSizeInPixels() const = 0;

    virtual SColor getPixel(u32 x, u32 y) const = 0;
    virtual void setPixel(u32 x, u32 y, const SColor& color) = 0;

    virtual ECOLOR_FORMAT getColorFormat() const = 0;
    virtual u32 getRedMask() const = 0;
    virtual u32 getGreenMask() const = 0;
    virtual u32 getBlueMask() const = 0;
    virtual u32 getAlphaMask() const = 0;
    virtual u32 getPitch() const = 0;

    // Nearest-neighbour resize with format conversion into raw memory; a
    // pitch of 0 means packed rows.
    virtual void copyToScaling(void* target, s32 width, s32 height,
                               ECOLOR_FORMAT format = ECF_A8R8G8B8, u32 pitch = 0) = 0;
    virtual void copyToScaling(IImage* target) = 0;

    virtual void copyTo(IImage* target,
                        const core::position2d<s32>& position = core::position2d<s32>(0, 0)) = 0;
    virtual void copyTo(IImage* target, const core::position2d<s32>& position,
                        const core::rect<s32>& sourceRect,
                        const core::rect<s32>* clipRect = nullptr) = 0;
    // Blends by the source's alpha; a colour other than opaque white first
    // multiplies every source pixel.
    virtual void copyToWithAlpha(IImage* target, const core::position2d<s32>& position,
                                 const core::rect<s32>& sourceRect, const SColor& color,
                                 const core::rect<s32>* clipRect = nullptr) = 0;

    virtual void fill(const SColor& color) = 0;

    virtual ~IImage() = default;
};

} // namespace irr::video

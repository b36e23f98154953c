// The engine's software image.
#pragma once

#include "IImage.h"

namespace irr::video
{

// Loaders refuse images larger than this on either side or in total, so that
// a file header cannot make them allocate without bound.
constexpr s32 MAX_LOADED_IMAGE_SIDE = 16384;
constexpr s64 MAX_LOADED_IMAGE_PIXELS = s64(1) << 24;

// Whether a loader may make an image of this size.
constexpr bool isLoadableImageSize(s64 width, s64 height)
{
    return width > 0 && height > 0 && width <= MAX_LOADED_IMAGE_SIDE &&
           height <= MAX_LOADED_IMAGE_SIDE && width * height <= MAX_LOADED_IMAGE_PIXELS;
}

class CImage : public IImage
{
public:
    // A new image with its own buffer, contents undefined.
    CImage(ECOLOR_FORMAT format, const core::dimension2d<s32>& size);
    // With adoptBuffer the image works on `data` itself, otherwise on a copy;
    // deleteBuffer makes the image release its buffer with delete[].
    CImage(ECOLOR_FORMAT format, const core::dimension2d<s32>& size, void* data,
           bool adoptBuffer = true, bool deleteBuffer = true);
    // A copy of `source` converted to `format`; a null source gives an empty image.
    CImage(ECOLOR_FORMAT format, IImage* source);
    // The part of `source` at `position` of the given size.
    CImage(IImage* source, const core::position2d<s32>& position,
           const core::dimension2d<s32>& size);
    ~CImage() override;

    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;

    void* lock() override { return Data; }
    void unlock() override {}

    const core::dimension2d<s32>& getDimension() const override { return Size; }
    u32 getBitsPerPixel() const override { return BitsPerPixel; }
    u32 getBytesPerPixel() const override { return BytesPerPixel; }
    u32 getImageDataSizeInBytes() const override;
    u32 getImageDataSizeInPixels() const override;

    SColor getPixel(u32 x, u32 y) const override;
    void setPixel(u32 x, u32 y, const SColor& color) override;

    ECOLOR_FORMAT getColorFormat() const override { return Format; }
    u32 getRedMask() const override { return RedMask; }
    u32 getGreenMask() const override { return GreenMask; }
    u32 getBlueMask() const override { return BlueMask; }
    u32 getAlphaMask() const override { return AlphaMask; }
    u32 getPitch() const override { return Pitch; }

    void copyToScaling(void* target, s32 width, s32 height, ECOLOR_FORMAT format = ECF_A8R8G8B8,
                       u32 pitch = 0) override;
    void copyToScaling(IImage* target) override;
    void copyTo(IImage* target,
                const core::position2d<s32>& position = core::position2d<s32>(0, 0)) override;
    void copyTo(IImage* target, const core::position2d<s32>& position,
                const core::rect<s32>& sourceRect,
                const core::rect<s32>* clipRect = nullptr) override;
    void copyToWithAlpha(IImage* target, const core::position2d<s32>& position,
                         const core::rect<s32>& sourceRect, const SColor& color,
                         const core::rect<s32>* clipRect = nullptr) override;
    void fill(const SColor& color) override;

    // Software drawing.
    void drawRectangle(const core::rect<s32>& rect, const SColor& color);
    void drawLine(const core::position2d<s32>& from, const core::position2d<s32>& to,
                  const SColor& color);
    // A box-filtered reduction into `target`; `bias` is added to every channel.
    void copyToScalingBoxFilter(IImage* target, s32 bias = 0);

private:
    void initData();
    void convertFrom(IImage* source);

    u8* Data = nullptr;
    core::dimension2d<s32> Size;
    u32 BitsPerPixel = 0;
    u32 BytesPerPixel = 0;
    u32 Pitch = 0;
    ECOLOR_FORMAT Format = ECF_A8R8G8B8;
    bool DeleteMemory = true;
    u32 RedMask = 0;
    u32 GreenMask = 0;
    u32 BlueMask = 0;
    u32 AlphaMask = 0;
};

} // namespace irr::video

// A texture that is only a software image: what the null driver makes.
#pragma once

#include "ITexture.h"

namespace irr::video
{
class IImage;

class CImageTexture : public ITexture
{
public:
    // Keeps its own copy of the image, in the image's format.
    CImageTexture(IImage* image, const c8* name);
    ~CImageTexture() override;

    CImageTexture(const CImageTexture&) = delete;
    CImageTexture& operator=(const CImageTexture&) = delete;

    void* lock(bool readOnly = false) override;
    void unlock() override;
    const core::dimension2d<s32>& getOriginalSize() const override { return Size; }
    const core::dimension2d<s32>& getSize() const override { return Size; }
    E_DRIVER_TYPE getDriverType() const override { return EDT_NULL; }
    ECOLOR_FORMAT getColorFormat() const override;
    u32 getPitch() const override;
    void regenerateMipMapLevels() override {}

private:
    IImage* Image;
    core::dimension2d<s32> Size;
};

} // namespace irr::video

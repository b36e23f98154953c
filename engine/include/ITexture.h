// A texture of a video driver, found in the driver's cache by its name.
#pragma once

#include "EDriverTypes.h"
#include "IReferenceCounted.h"
#include "SColor.h"
#include "dimension2d.h"
#include "irrString.h"

namespace irr::video
{

// Made and cached by the driver, which holds one reference; a user that keeps
// a texture beyond the driver's cache grabs it.
class ITexture : public virtual IReferenceCounted
{
public:
    // The name is kept lower-cased (A to Z only), so that lookups by name
    // ignore case.
    explicit ITexture(const c8* name) : Name(name ? name : "") { Name.make_lower(); }
    virtual ~ITexture() = default;

    // CPU-side pixels in getColorFormat(), getPitch() bytes per row; null for
    // a texture loaded from a native file, which keeps no CPU copy.
    virtual void* lock(bool readOnly = false) = 0;
    // Uploads the pixels again unless the lock was read-only.
    virtual void unlock() = 0;

    // The size of the image the texture was made from.
    virtual const core::dimension2d<s32>& getOriginalSize() const = 0;
    // The size of the texture itself: rounded up to powers of two where the
    // driver needs them, scaled down to the driver's largest side.
    virtual const core::dimension2d<s32>& getSize() const = 0;
    virtual E_DRIVER_TYPE getDriverType() const = 0;
    virtual ECOLOR_FORMAT getColorFormat() const = 0;
    virtual u32 getPitch() const = 0;
    virtual bool hasMipMaps() const { return false; }
    virtual void regenerateMipMapLevels() = 0;
    virtual bool isRenderTarget() const { return false; }
    // Ignored: no texture of this engine overrides it.
    virtual void setMinMagFilters(u32 minification, u32 magnification)
    {
        (void)minification;
        (void)magnification;
    }

    const core::stringc& getName() const { return Name; }
    // Folded like the constructor's name.
    void setName(const c8* name)
    {
        Name = name ? name : "";
        Name.make_lower();
    }

protected:
    core::stringc Name;
};

} // namespace irr::video

// The OpenGL ES driver's copies of the fixed-function state it has set, for
// code outside the engine that sets texture-environment values itself:
// setting them through here keeps the copies true to GL, so the driver's own
// later calls skip or redo exactly what they must.
#pragma once

#include "irrTypes.h"

namespace irr::video
{
class IVideoDriver;

class IGLStateCache
{
public:
    // Applies the current material for 3D drawing now rather than at the
    // next draw, so that values set after it hold for that draw.
    virtual void setRenderStates3DMode() = 0;
    // Selects the texture unit the texture-environment calls below act on.
    virtual void setActiveTexture(u32 unit) = 0;
    // One GL_TEXTURE_ENV parameter of the active unit, set only when it
    // differs from the copy.
    virtual void setTexEnv(u32 name, s32 value) = 0;
    // The active unit's copy of one GL_TEXTURE_ENV parameter, or 0 for a
    // parameter without a copy.
    virtual s32 getTexEnv(u32 name) = 0;

protected:
    ~IGLStateCache() = default;
};

// The driver's state copies, or null for a driver that does not draw with
// OpenGL ES (or no driver).
IGLStateCache* getGLStateCache(IVideoDriver* driver);

} // namespace irr::video

// The phone's screen: a framebuffer object of 320 x 480 pixels (portrait)
// with an RGBA8 colour and a 16-bit depth renderbuffer. All of the game's
// drawing goes into it; the window only ever shows it. Created first in a
// fresh context, it is framebuffer name 1, which the driver relies on.
#pragma once

#include <irrTypes.h>

namespace platform
{

class ScreenFramebuffer
{
public:
    static constexpr irr::s32 Width = 320;
    static constexpr irr::s32 Height = 480;

    ScreenFramebuffer() = default;
    ~ScreenFramebuffer();
    ScreenFramebuffer(const ScreenFramebuffer&) = delete;
    ScreenFramebuffer& operator=(const ScreenFramebuffer&) = delete;

    // In the current context. Leaves the framebuffer and its colour
    // renderbuffer bound and, when complete, cleared. Logs and returns false
    // when the framebuffer is incomplete or the entry points are missing.
    bool create();
    // In the context that created it; the destructor does not touch GL, as
    // that context may be gone by then.
    void destroy();

    void bind() const;
    bool valid() const { return framebuffer_ != 0; }
    irr::u32 framebuffer() const { return framebuffer_; }
    irr::u32 colourRenderbuffer() const { return colour_; }
    irr::u32 depthRenderbuffer() const { return depth_; }

private:
    irr::u32 framebuffer_ = 0;
    irr::u32 colour_ = 0;
    irr::u32 depth_ = 0;
};

} // namespace platform

// A fresh headless OpenGL ES 1.1 context drawing into the 320 x 480 screen
// framebuffer, for tests that need real GL state and pixels.
#pragma once

#include <GLES/gl.h>

#include <cstdint>
#include <memory>

namespace platform
{
class HeadlessContext;
class ScreenFramebuffer;
} // namespace platform

class GLTestContext
{
public:
    // Null when the machine offers no headless GL (the caller skips).
    static std::unique_ptr<GLTestContext> open();
    ~GLTestContext();

    // The RGBA bytes of one pixel of the framebuffer (GL's bottom-up rows).
    std::uint32_t pixel(int x, int y) const;

private:
    GLTestContext() = default;

    std::unique_ptr<platform::HeadlessContext> context;
    std::unique_ptr<platform::ScreenFramebuffer> screen;
};

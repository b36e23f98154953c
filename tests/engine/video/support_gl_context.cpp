/*
 * Opens the headless context, then the screen framebuffer on it, and returns null if either step
 * fails.
 */
#include "support_gl_context.h"

#include "platform/HeadlessContext.h"
#include "platform/ScreenFramebuffer.h"

std::unique_ptr<GLTestContext> GLTestContext::open()
{
    std::unique_ptr<GLTestContext> result(new GLTestContext);
    result->context = platform::HeadlessContext::open();
    if (!result->context)
        return nullptr;
    result->screen = std::make_unique<platform::ScreenFramebuffer>();
    if (!result->screen->create())
        return nullptr;
    glViewport(0, 0, platform::ScreenFramebuffer::Width, platform::ScreenFramebuffer::Height);
    return result;
}

GLTestContext::~GLTestContext()
{
    // GL objects can only be deleted with their context current. Either pointer may be null when
    // open() gave up halfway.
    if (screen && context && context->makeCurrent())
        screen->destroy();
}

std::uint32_t GLTestContext::pixel(int x, int y) const
{
    GLubyte rgba[4] = {0, 0, 0, 0};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // Red ends up in the top byte, so opaque blue reads as 0x0000FFFF.
    return (std::uint32_t(rgba[0]) << 24) | (std::uint32_t(rgba[1]) << 16) |
           (std::uint32_t(rgba[2]) << 8) | rgba[3];
}

/*
 * Makes and releases the off-screen framebuffer that the picture is drawn into, with a colour and
 * a 16-bit depth renderbuffer of the same size. create(), bind() and destroy() all need a current
 * GL context.
 */
#include "platform/ScreenFramebuffer.h"

#include "platform/FramebufferFunctions.h"
#include "platform/Log.h"

namespace platform
{

// Releases no GL objects, as the context may not be current here; the owner calls destroy() while
// it is.
ScreenFramebuffer::~ScreenFramebuffer() = default;

bool ScreenFramebuffer::create()
{
    const FramebufferFunctions& gl = framebufferFunctions();
    if (!gl.complete())
    {
        logLine("OpenGL ES has no framebuffer objects (OES_framebuffer_object)");
        return false;
    }
    // Lets create() be called again without leaking the earlier objects.
    destroy();
    GLuint name = 0;
    gl.genFramebuffers(1, &name);
    framebuffer_ = name;
    gl.genRenderbuffers(1, &name);
    colour_ = name;
    gl.bindFramebuffer(GL_FRAMEBUFFER_OES, framebuffer_);
    gl.bindRenderbuffer(GL_RENDERBUFFER_OES, colour_);
    gl.renderbufferStorage(GL_RENDERBUFFER_OES, GL_RGBA8_OES, Width, Height);
    gl.framebufferRenderbuffer(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES,
                               colour_);
    gl.genRenderbuffers(1, &name);
    depth_ = name;
    gl.bindRenderbuffer(GL_RENDERBUFFER_OES, depth_);
    gl.renderbufferStorage(GL_RENDERBUFFER_OES, GL_DEPTH_COMPONENT16_OES, Width, Height);
    gl.framebufferRenderbuffer(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES,
                               depth_);
    gl.bindRenderbuffer(GL_RENDERBUFFER_OES, colour_);

    GLenum status = gl.checkFramebufferStatus(GL_FRAMEBUFFER_OES);
    // After this failure the names stay set, so a later destroy() or create() still frees them.
    if (status != GL_FRAMEBUFFER_COMPLETE_OES)
    {
        logLine("failed to make complete framebuffer object %x", status);
        return false;
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return true;
}

void ScreenFramebuffer::destroy()
{
    const FramebufferFunctions& gl = framebufferFunctions();
    if (framebuffer_)
        gl.deleteFramebuffers(1, &framebuffer_);
    if (colour_)
        gl.deleteRenderbuffers(1, &colour_);
    if (depth_)
        gl.deleteRenderbuffers(1, &depth_);
    // Zeroed names make a second destroy() do nothing.
    framebuffer_ = colour_ = depth_ = 0;
}

void ScreenFramebuffer::bind() const
{
    framebufferFunctions().bindFramebuffer(GL_FRAMEBUFFER_OES, framebuffer_);
}

} // namespace platform

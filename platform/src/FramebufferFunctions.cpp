/*
 * Looks up the OES framebuffer entry points through EGL at run time and keeps them in one table
 * for the process. The first call of framebufferFunctions fills it, storing whatever each lookup
 * returns, and complete() then tells whether all the pointers are non-null.
 */
#include "platform/FramebufferFunctions.h"

#include <EGL/egl.h>

namespace platform
{

bool FramebufferFunctions::complete() const
{
    return genFramebuffers && deleteFramebuffers && bindFramebuffer && framebufferRenderbuffer &&
           checkFramebufferStatus && genRenderbuffers && deleteRenderbuffers && bindRenderbuffer &&
           renderbufferStorage && getRenderbufferParameteriv;
}

template <typename Function> static void load(Function& function, const char* name)
{
    // EGL may return a non-null pointer even for a function the driver does not support, so the
    // extension string remains the proof of support.
    function = reinterpret_cast<Function>(eglGetProcAddress(name));
}

static FramebufferFunctions loadFunctions()
{
    FramebufferFunctions f;
    load(f.genFramebuffers, "glGenFramebuffersOES");
    load(f.deleteFramebuffers, "glDeleteFramebuffersOES");
    load(f.bindFramebuffer, "glBindFramebufferOES");
    load(f.framebufferRenderbuffer, "glFramebufferRenderbufferOES");
    load(f.checkFramebufferStatus, "glCheckFramebufferStatusOES");
    load(f.genRenderbuffers, "glGenRenderbuffersOES");
    load(f.deleteRenderbuffers, "glDeleteRenderbuffersOES");
    load(f.bindRenderbuffer, "glBindRenderbufferOES");
    load(f.renderbufferStorage, "glRenderbufferStorageOES");
    load(f.getRenderbufferParameteriv, "glGetRenderbufferParameterivOES");
    return f;
}

const FramebufferFunctions& framebufferFunctions()
{
    // Initialised once, even when several threads make the first call; a lookup that gave null is
    // not repeated.
    static const FramebufferFunctions functions = loadFunctions();
    return functions;
}

} // namespace platform

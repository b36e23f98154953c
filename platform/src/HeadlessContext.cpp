/*
 * Creates an OpenGL ES 1 context without a window system, on Mesa's surfaceless EGL platform.
 * open() works in a fixed order: display, configuration, context, a pbuffer where the display
 * needs one, then makeCurrent, which must succeed before the object is handed out. The object owns
 * its context and pbuffer and releases them when destroyed.
 */
#include "platform/HeadlessContext.h"

#include "platform/Log.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdlib>
#include <cstring>

namespace platform
{

static bool hasExtension(const char* list, const char* name)
{
    if (!list)
        return false;
    std::size_t length = std::strlen(name);
    for (const char* at = std::strstr(list, name); at; at = std::strstr(at + length, name))
    {
        // A substring match is not enough, since one extension name can begin another:
        // "EGL_KHR_image" is also found in "EGL_KHR_image_base", but there the next character is
        // '_', so the search goes on.
        bool starts = at == list || at[-1] == ' ';
        bool ends = at[length] == ' ' || at[length] == '\0';
        if (starts && ends)
            return true;
    }
    return false;
}

static EGLDisplay openDisplay()
{
    // Client extensions are queried before any display exists; an EGL that cannot answer returns
    // null, which hasExtension treats as an empty list.
    const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!hasExtension(client, "EGL_MESA_platform_surfaceless"))
        return EGL_NO_DISPLAY;
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay)
        return EGL_NO_DISPLAY;
    return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

static bool chooseConfig(EGLDisplay display, EGLConfig& config)
{
    // The surface type must be given because EGL's default asks for window support; the pbuffer
    // bit also permits the fallback surface made in open().
    const EGLint attributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES_BIT, EGL_SURFACE_TYPE,
                                 EGL_PBUFFER_BIT, EGL_NONE};
    EGLint count = 0;
    // eglChooseConfig succeeds even when nothing matches, so the count is checked as well.
    return eglChooseConfig(display, attributes, &config, 1, &count) && count > 0;
}

std::unique_ptr<HeadlessContext> HeadlessContext::open()
{
    // The final 0 keeps a value the user has already set. This comes before the display is opened
    // so that Mesa sees it when choosing a driver.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    EGLDisplay display = openDisplay();
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor))
    {
        logLine("headless OpenGL ES: no surfaceless EGL display (EGL error %x)", eglGetError());
        return nullptr;
    }
    // From here on an early return runs the destructor, which skips a null surface or context and
    // releases what was made.
    std::unique_ptr<HeadlessContext> result(new HeadlessContext);
    result->display_ = display;
    EGLConfig config = nullptr;
    if (!eglBindAPI(EGL_OPENGL_ES_API) || !chooseConfig(display, config))
    {
        logLine("headless OpenGL ES: no OpenGL ES 1 configuration (EGL error %x)", eglGetError());
        return nullptr;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
    result->context_ = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (result->context_ == EGL_NO_CONTEXT)
    {
        logLine("headless OpenGL ES: no OpenGL ES 1.1 context (EGL error %x)", eglGetError());
        return nullptr;
    }
    if (!hasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context"))
    {
        // Without surfaceless contexts a tiny pbuffer gives the context something to bind.
        const EGLint pbufferAttributes[] = {EGL_WIDTH, 16, EGL_HEIGHT, 16, EGL_NONE};
        result->surface_ = eglCreatePbufferSurface(display, config, pbufferAttributes);
    }
    if (!result->makeCurrent())
        return nullptr;
    return result;
}

HeadlessContext::~HeadlessContext()
{
    if (!display_)
        return;
    // EGL puts off destroying a context while it is current, so it is unbound first; another
    // context that is current stays bound.
    if (eglGetCurrentContext() == context_)
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (surface_)
        eglDestroySurface(display_, surface_);
    if (context_)
        eglDestroyContext(display_, context_);
    // The display is not terminated: every headless context of the process
    // shares it, and terminating it would end them all.
}

bool HeadlessContext::makeCurrent()
{
    EGLSurface surface = surface_ ? static_cast<EGLSurface>(surface_) : EGL_NO_SURFACE;
    if (eglMakeCurrent(display_, surface, surface, context_))
        return true;
    logLine("headless OpenGL ES: cannot make the context current (EGL error %x)", eglGetError());
    return false;
}

} // namespace platform

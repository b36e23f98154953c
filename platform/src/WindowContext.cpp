#include "platform/WindowContext.h"

#include "SdlLibrary.h"
#include "WindowPresenter.h"
#include "X11Desktop.h"
#include "platform/Log.h"
#include "platform/ScreenFramebuffer.h"
#include "platform/WindowLayout.h"

#include <EGL/egl.h>
#include <GLES/gl.h>

#include <algorithm>
#include <cstdlib>

namespace platform
{

static void requestContext(const sdl::Functions& sdl)
{
    sdl.GL_ResetAttributes();
    sdl.GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    sdl.GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
    sdl.GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    sdl.GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    sdl.GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    sdl.GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    sdl.GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    sdl.GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

// The largest scale that fits the first display's usable bounds (the desktop
// less its panels); where SDL cannot tell, the scale asked for stands.
static irr::s32 fittingScale(const sdl::Functions& sdl, irr::s32 requested)
{
    SDL_Rect usable{};
    if (sdl.GetDisplayUsableBounds(0, &usable) != 0)
        return requested > 0 ? std::min(requested, MaximumScale) : 2;
    ScaleChoice choice = chooseWindowScale(usable.w, usable.h, requested);
    if (choice.lowered)
        logLine("window: scale %d does not fit the display's %d x %d, using %d", requested,
                usable.w, usable.h, choice.scale);
    return choice.scale;
}

// Vsync where the driver offers it, adaptive first (a late frame is shown at
// once rather than a whole refresh later); the frame tick still paces the game.
static void requestVsync(const sdl::Functions& sdl)
{
    if (sdl.GL_SetSwapInterval(-1) != 0 && sdl.GL_SetSwapInterval(1) != 0)
        sdl.GL_SetSwapInterval(0);
}

WindowContext::WindowContext(const sdl::Functions& sdl) : sdl_(sdl) {}

std::unique_ptr<WindowContext> WindowContext::open(irr::s32 scale, std::string& error)
{
    const sdl::Functions* library = sdl::functions(error);
    if (library == nullptr)
        return nullptr;
    const sdl::Functions& sdl = *library;
    // Our own handlers turn signals into events; mouse and touch stay apart.
    sdl.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    sdl.SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    sdl.SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The desktop file's StartupWMClass: the desktop matches the window to it.
    setenv("SDL_VIDEO_X11_WMCLASS", "tennis", 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", "tennis", 0);
    // EGL, as headless: the same Mesa path, and shared contexts that work under Xvfb.
    sdl.SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    // Only a real display will do: SDL would fall back to drawing off screen.
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    sdl.SetHint(SDL_HINT_VIDEODRIVER, wayland && *wayland ? "wayland,x11" : "x11");
    if (sdl.InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        error = std::string("SDL video does not start: ") + sdl.GetError();
        return nullptr;
    }
    std::unique_ptr<WindowContext> result(new WindowContext(sdl));
    result->videoStarted_ = true;
    result->scale_ = fittingScale(sdl, scale);
    result->shown_ = openingPicture(result->scale_);

    requestContext(sdl);
    result->window_ = sdl.CreateWindow(
        "Tennis", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, LandscapeWidth * result->scale_,
        LandscapeHeight * result->scale_,
        SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
    if (!result->window_)
    {
        error = std::string("cannot open the window: ") + sdl.GetError();
        return nullptr;
    }
    result->holdPictureAtScaleOne(ScreenRotation::Rotation90);
    result->gameContext_ = sdl.GL_CreateContext(result->window_);
    if (!result->gameContext_)
    {
        error = std::string("no OpenGL ES 1.1 context: ") + sdl.GetError();
        return nullptr;
    }
    sdl.GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
    result->presenterContext_ = sdl.GL_CreateContext(result->window_);
    sdl.GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    if (!result->presenterContext_)
    {
        error = std::string("no second, shared OpenGL ES context: ") + sdl.GetError();
        return nullptr;
    }
    // The presenter's context is current: it is the one that swaps.
    requestVsync(sdl);
    result->presenter_ = std::make_unique<WindowPresenter>();
    if (!result->makeCurrent())
    {
        error = "the game's context cannot be made current";
        return nullptr;
    }
    return result;
}

WindowContext::~WindowContext()
{
    if (presenter_ && makePresenterCurrent())
        presenter_->destroy();
    if (window_)
        sdl_.GL_MakeCurrent(window_, nullptr);
    if (presenterContext_)
        sdl_.GL_DeleteContext(presenterContext_);
    if (gameContext_)
        sdl_.GL_DeleteContext(gameContext_);
    if (window_)
        sdl_.DestroyWindow(window_);
    if (videoStarted_)
        sdl_.QuitSubSystem(SDL_INIT_VIDEO);
}

bool WindowContext::makeCurrent()
{
    if (sdl_.GL_MakeCurrent(window_, gameContext_) == 0)
        return true;
    logLine("window: cannot make the game's context current: %s", sdl_.GetError());
    return false;
}

bool WindowContext::makePresenterCurrent()
{
    if (sdl_.GL_MakeCurrent(window_, presenterContext_) == 0)
        return true;
    logLine("window: cannot make the presenter's context current: %s", sdl_.GetError());
    return false;
}

// SDL's drawable size is the size it asked for or was last told: where no
// window manager answers a fullscreen request SDL takes the display's size
// while the window keeps its own, and a picture laid out for the display
// came out cropped and shifted, clicks missing what they were aimed at. The
// window's GL surface asks the window system for the size it really has.
void WindowContext::drawableSize(irr::s32& width, irr::s32& height) const
{
    EGLint surfaceWidth = 0, surfaceHeight = 0;
    EGLDisplay display = eglGetCurrentDisplay();
    EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    if (display != EGL_NO_DISPLAY && surface != EGL_NO_SURFACE &&
        eglQuerySurface(display, surface, EGL_WIDTH, &surfaceWidth) &&
        eglQuerySurface(display, surface, EGL_HEIGHT, &surfaceHeight) && surfaceWidth > 0 &&
        surfaceHeight > 0)
    {
        width = surfaceWidth;
        height = surfaceHeight;
        return;
    }
    sdl_.GL_GetDrawableSize(window_, &width, &height);
}

void WindowContext::compose(const ScreenFramebuffer& screen, ScreenRotation rotation)
{
    if (!screen.valid() || !makePresenterCurrent())
        return;
    irr::s32 width = 0, height = 0;
    drawableSize(width, height);
    // SDL's own pair of sizes, points and pixels, gives the ratio between
    // the two even where its sizes themselves are out of date.
    int points = 0, pointsHigh = 0, pixels = 0, pixelsHigh = 0;
    sdl_.GetWindowSize(window_, &points, &pointsHigh);
    sdl_.GL_GetDrawableSize(window_, &pixels, &pixelsHigh);
    const irr::f32 pixelsPerPoint =
        points > 0 && pixels > 0 ? static_cast<irr::f32>(pixels) / static_cast<irr::f32>(points)
                                 : 1.0f;
    shown_ = platform::shownPicture(width, height, rotation, pixelsPerPoint);
    presenter_->compose(screen.colourRenderbuffer(), shown_);
    makeCurrent();
}

void WindowContext::swap()
{
    if (!makePresenterCurrent())
        return;
    sdl_.GL_SwapWindow(window_);
    makeCurrent();
}

void WindowContext::present(const ScreenFramebuffer& screen, ScreenRotation rotation)
{
    compose(screen, rotation);
    swap();
}

bool WindowContext::readComposed(std::vector<irr::u8>& rgba, irr::s32& width, irr::s32& height)
{
    if (!makePresenterCurrent())
        return false;
    drawableSize(width, height);
    std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<irr::u8> bottomUp(rowBytes * static_cast<std::size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    rgba.resize(bottomUp.size());
    for (irr::s32 row = 0; row < height; ++row)
        std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(rowBytes * (height - 1 - row)),
                    rowBytes, rgba.begin() + static_cast<std::ptrdiff_t>(rowBytes * row));
    makeCurrent();
    return true;
}

irr::u32 WindowContext::windowId() const
{
    return sdl_.GetWindowID(window_);
}

void WindowContext::windowSize(irr::s32& width, irr::s32& height) const
{
    sdl_.GetWindowSize(window_, &width, &height);
}

// The desktop's user may make the window any size that still holds the
// picture whole at scale 1; it is laid out for whatever size it gets.
void WindowContext::holdPictureAtScaleOne(ScreenRotation rotation)
{
    const PictureSize picture = pictureSize(rotation);
    sdl_.SetWindowMinimumSize(window_, picture.width, picture.height);
}

void WindowContext::fitPicture(ScreenRotation rotation)
{
    if (fullscreen())
        return;
    holdPictureAtScaleOne(rotation);
    const PictureSize picture = pictureSize(rotation);
    // A portrait window at the landscape scale can be taller than the
    // desktop, its lower edge (the promotion pages' tab bar) out of reach.
    irr::s32 scale = scale_;
    SDL_Rect usable{};
    if (sdl_.GetDisplayUsableBounds(0, &usable) == 0)
        scale = windowScaleFor(rotation, usable.w, usable.h, scale_);
    int width = 0, height = 0;
    sdl_.GetWindowSize(window_, &width, &height);
    if (width == picture.width * scale && height == picture.height * scale)
        return;
    sdl_.SetWindowSize(window_, picture.width * scale, picture.height * scale);
}

bool WindowContext::fullscreen() const
{
    return (sdl_.GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

bool WindowContext::toggleFullscreen()
{
    const bool leaving = fullscreen();
    if (!leaving)
    {
        // A resize the desktop made may still wait in the queue, SDL's size
        // the one before it: leaving fullscreen would bring that one back.
        // The events stay queued for the input to take.
        sdl_.PumpEvents();
        sdl_.GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
        sdl_.GetWindowPosition(window_, &windowedX_, &windowedY_);
    }
    // The desktop's own mode: no mode switch, the picture is letterboxed.
    Uint32 mode = leaving ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (sdl_.SetWindowFullscreen(window_, mode) != 0)
    {
        logLine("window: cannot toggle fullscreen: %s", sdl_.GetError());
        return false;
    }
    // Where no window manager restores the window (or one forgets to), SDL
    // keeps the desktop's size for it: the picture was drawn for the desktop
    // into the smaller window and clicks missed their buttons. Asking for
    // the size it had makes SDL say so (its size event) whatever the window
    // system did.
    if (leaving && windowedWidth_ > 0 && windowedHeight_ > 0)
        sdl_.SetWindowSize(window_, windowedWidth_, windowedHeight_);
    if (leaving && filledByUs_)
        x11::placeWindow(window_, {windowedX_, windowedY_, windowedWidth_, windowedHeight_});
    filledByUs_ = false;
    // On a desktop without a manager nothing answers SDL's request: the
    // window kept its size and place, the picture at its scale in a corner
    // of a black screen. It is moved over the display as a manager would.
    if (!leaving && x11::nobodyAnswersFullscreen(window_))
    {
        SDL_Rect display{};
        const int index = sdl_.GetWindowDisplayIndex(window_);
        if (index >= 0 && sdl_.GetDisplayBounds(index, &display) == 0)
            filledByUs_ = x11::placeWindow(window_, {display.x, display.y, display.w, display.h});
    }
    return true;
}

void WindowContext::setIcon(const std::vector<irr::u8>& rgba, irr::s32 width, irr::s32 height)
{
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return;
    // SDL copies the pixels; the surface only borrows them for the call.
    SDL_Surface* icon = sdl_.CreateRGBSurfaceWithFormatFrom(
        const_cast<irr::u8*>(rgba.data()), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon)
        return;
    sdl_.SetWindowIcon(window_, icon);
    sdl_.FreeSurface(icon);
}

} // namespace platform

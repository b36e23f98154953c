// OpenGL ES 1.1 in an SDL2 window: landscape, 480 x 320 times an integer
// scale at first, then any size the desktop gives it down to 480 x 320, or
// fullscreen, the picture letterboxed on black in each. Two contexts share their objects: the
// game's, which draws into the screen framebuffer and is current between presents, and the
// presenter's, which copies that framebuffer's colour into a texture and draws it turned into the
// window. So presenting changes no GL state the game (or its driver's shadow copy of that state)
// knows of; the only trace it leaves is one framebuffer and one texture name taken from the shared
// name spaces (after the screen framebuffer, which keeps name 1).
#pragma once

#include "platform/GLContext.h"
#include "platform/WindowLayout.h"

#include <irrTypes.h>

#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

namespace platform
{

namespace sdl
{
struct Functions;
} // namespace sdl

class WindowPresenter;

class WindowContext final : public GLContext
{
public:
    // Null, with the reason in `error`, when SDL cannot open the window or
    // its contexts. `scale` 0 takes the largest that fits the display; a
    // scale that does not fit is lowered, with one line saying so. The game's
    // context is current afterwards.
    static std::unique_ptr<WindowContext> open(irr::s32 scale, std::string& error);
    ~WindowContext() override;

    bool makeCurrent() override;
    bool hasWindow() const override { return true; }
    void present(const ScreenFramebuffer& screen, ScreenRotation rotation) override;

    // The two halves of present: draw the picture into the window's back
    // buffer, for the size the window really has, and show it.
    void compose(const ScreenFramebuffer& screen, ScreenRotation rotation);
    void swap();
    // The picture the last compose drew; the opening window's before that.
    const ShownPicture& shownPicture() const { return shown_; }

    // The composed back buffer (before swap), RGBA, top row first.
    bool readComposed(std::vector<irr::u8>& rgba, irr::s32& width, irr::s32& height);

    irr::s32 scale() const { return scale_; }
    irr::u32 windowId() const;
    // In window points (the size SDL's mouse positions are given in).
    void windowSize(irr::s32& width, irr::s32& height) const;

    // Between the scaled window and the whole display; false, with a log
    // line, when the window system refuses. Leaving gives the window back
    // the size it had before (a size the desktop's user chose included).
    bool toggleFullscreen();
    bool fullscreen() const;
    // A window (not fullscreen) takes the picture's shape of the rotation at
    // its scale: landscape, or portrait while a portrait screen is up, at a
    // smaller scale where the portrait window would not fit the desktop.
    void fitPicture(ScreenRotation rotation);

    // The window's icon, RGBA with the top row first.
    void setIcon(const std::vector<irr::u8>& rgba, irr::s32 width, irr::s32 height);

private:
    explicit WindowContext(const sdl::Functions& sdl);
    bool makePresenterCurrent();
    void holdPictureAtScaleOne(ScreenRotation rotation);
    // With the presenter's context current.
    void drawableSize(irr::s32& width, irr::s32& height) const;

    const sdl::Functions& sdl_;
    SDL_Window* window_ = nullptr;
    void* gameContext_ = nullptr;
    void* presenterContext_ = nullptr;
    std::unique_ptr<WindowPresenter> presenter_;
    irr::s32 scale_ = 1;
    ShownPicture shown_ = openingPicture(1);
    // The window's size when it went fullscreen.
    int windowedWidth_ = 0;
    int windowedHeight_ = 0;
    int windowedX_ = 0;
    int windowedY_ = 0;
    // Fullscreen by our own move, where no window manager answered.
    bool filledByUs_ = false;
    bool videoStarted_ = false;
};

} // namespace platform

// The X11 desktop under an SDL window, where SDL has no call for what the
// window needs: whether a window manager will answer SDL's fullscreen
// request, and the window moved over a display where none will. libX11 is
// opened at the first call, as SDL is (SdlLibrary.h); on any other window
// system these do nothing.
#pragma once

struct SDL_Window;

namespace platform::x11
{

struct Bounds
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// True only for a window on X11 whose display has no running manager that
// says it handles fullscreen (a manager's check window, alive, and
// _NET_WM_STATE_FULLSCREEN among the states it supports). A manager gone
// leaves its properties on the root behind: those do not count.
bool nobodyAnswersFullscreen(SDL_Window* window);

// Moves and sizes the window and puts it on top, as a manager would; false
// off X11 or where libX11 cannot be opened.
bool placeWindow(SDL_Window* window, const Bounds& bounds);

} // namespace platform::x11

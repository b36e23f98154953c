// SDL2, opened at its first use rather than linked: a headless run then loads
// neither SDL nor the forty-odd window-system, audio and codec libraries it
// depends on, whose loading and binding took a sixth of the program's start-up.
#pragma once

#include <SDL.h>

#include <string>

namespace platform::sdl
{

// The SDL functions the platform calls, named without their "SDL_" prefix.
#define TENNIS_SDL_FUNCTIONS(X)                                                                    \
    X(CreateRGBSurfaceWithFormatFrom)                                                              \
    X(CreateWindow)                                                                                \
    X(DestroyWindow)                                                                               \
    X(FreeSurface)                                                                                 \
    X(GameControllerClose)                                                                         \
    X(GameControllerFromInstanceID)                                                                \
    X(GameControllerName)                                                                          \
    X(GameControllerOpen)                                                                          \
    X(GetDisplayBounds)                                                                            \
    X(GetDisplayUsableBounds)                                                                      \
    X(GetError)                                                                                    \
    X(GetWindowDisplayIndex)                                                                       \
    X(GetWindowFlags)                                                                              \
    X(GetWindowID)                                                                                 \
    X(GetWindowPosition)                                                                           \
    X(GetWindowSize)                                                                               \
    X(GL_CreateContext)                                                                            \
    X(GL_DeleteContext)                                                                            \
    X(GL_GetDrawableSize)                                                                          \
    X(GL_MakeCurrent)                                                                              \
    X(GL_ResetAttributes)                                                                          \
    X(GL_SetAttribute)                                                                             \
    X(GL_SetSwapInterval)                                                                          \
    X(GL_SwapWindow)                                                                               \
    X(InitSubSystem)                                                                               \
    X(IsTextInputActive)                                                                           \
    X(PollEvent)                                                                                   \
    X(PumpEvents)                                                                                  \
    X(QuitSubSystem)                                                                               \
    X(SetHint)                                                                                     \
    X(SetWindowFullscreen)                                                                         \
    X(SetWindowIcon)                                                                               \
    X(SetWindowMinimumSize)                                                                        \
    X(SetWindowSize)                                                                               \
    X(StartTextInput)                                                                              \
    X(StopTextInput)                                                                               \
    X(WaitEventTimeout)

// Holds one pointer for each name in the list above, so that code writes sdl.PollEvent(&event)
// where a linked program would write SDL_PollEvent(&event). SdlLibrary.cpp walks the same list to
// look up the symbols: a function added to the list gets its member and its lookup together, and
// one that is not listed cannot be called through the table. Callers obtain the table from
// functions() and have to test that pointer for null before they reach through it.
struct Functions
{
// Turns a name into a member: PollEvent becomes decltype(&::SDL_PollEvent) PollEvent = nullptr.
// The type comes from SDL's own declaration, so the compiler checks a call through the pointer as
// it would a direct one. decltype does not evaluate its operand, so naming the function here asks
// nothing of the linker. The leading :: looks in the global namespace, where SDL.h declares these
// functions.
#define TENNIS_SDL_POINTER(name) decltype(&::SDL_##name) name = nullptr;
    // Members follow the order of the list, but they are filled and called by name, so the list
    // may be reordered freely. The helper macro is undefined straight after its use, which keeps
    // it out of the files that include this header.
    TENNIS_SDL_FUNCTIONS(TENNIS_SDL_POINTER)
#undef TENNIS_SDL_POINTER
};

// The library's functions, opened at the first call and kept for the
// process; null when the library or one of its functions is missing, with
// the reason in `error`.
const Functions* functions(std::string& error);

} // namespace platform::sdl

/*
 * Asks the X server directly about the window manager and places a window without one. Both public
 * calls first get the function table, then the window's X11 handle, and return false if either
 * cannot be had. The fullscreen question goes through root window properties: readProperty fetches
 * them, managerRunning tests that the manager named there is alive, and supportsFullscreen
 * searches its list of abilities. Error counting relies on a file-wide counter and a temporarily
 * swapped Xlib handler.
 */
#include "X11Desktop.h"

#include "DynamicLibrary.h"
#include "platform/LateLibrary.h"

#include <SDL.h>
// After the others: Xlib's macros (None, Bool) would clash with their names.
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <string>

namespace platform::x11
{

namespace
{

// One list serves both the pointer declarations in Functions and their lookup in functions(), so a
// new Xlib call is added here once.
#define TENNIS_X11_FUNCTIONS(X)                                                                    \
    X(XDefaultRootWindow)                                                                          \
    X(XFlush)                                                                                      \
    X(XFree)                                                                                       \
    X(XGetWindowProperty)                                                                          \
    X(XInternAtom)                                                                                 \
    X(XMoveResizeWindow)                                                                           \
    X(XRaiseWindow)                                                                                \
    X(XSetErrorHandler)                                                                            \
    X(XSync)

struct Functions
{
    TENNIS_X11_FUNCTIONS(TENNIS_LATE_POINTER)
    // SDL's own, which SDL's table leaves out: its header brings in Xlib's.
    TENNIS_LATE_POINTER(SDL_GetWindowWMInfo)
};

// The libraries are tried once, on the first call; the static keeps the outcome, failure included,
// for later calls. Callers must check for null.
const Functions* functions()
{
    static const LoadedFunctions<Functions> loaded = []
    {
        LoadedFunctions<Functions> x11 =
            loadFunctions<Functions>("libX11.so.6", [](Functions& functions, const auto& resolve)
                                     { TENNIS_X11_FUNCTIONS(TENNIS_LATE_RESOLVE) });
        if (!x11.complete)
            return x11;
        // The table counts as complete only once SDL's function is found too, so the flag is
        // withdrawn until the second load has set it.
        x11.complete = false;
        LoadedFunctions<Functions> sdl = loadFunctions<Functions>(
            "libSDL2-2.0.so.0", [](Functions& functions, const auto& resolve)
            { TENNIS_LATE_RESOLVE(SDL_GetWindowWMInfo) });
        // The second load fills a table of its own, in which just this pointer was looked up.
        // Copying the whole table would lose the Xlib pointers.
        x11.functions.SDL_GetWindowWMInfo = sdl.functions.SDL_GetWindowWMInfo;
        x11.complete = sdl.complete;
        x11.error = sdl.error;
        return x11;
    }();
    std::string unused;
    return loaded.get(unused);
}

struct Handle
{
    Display* display = nullptr;
    Window window = 0;
};

// A null display in the result means there is no X11 window to work with; callers test that field.
Handle handleOf(const Functions& x, SDL_Window* window)
{
    SDL_SysWMinfo info;
    // SDL reads the caller's version from the structure, so it must be filled in before the call.
    SDL_VERSION(&info.version);
    // The order matters: the subsystem field is meaningful only after the call has succeeded.
    if (window == nullptr || !x.SDL_GetWindowWMInfo(window, &info) ||
        info.subsystem != SDL_SYSWM_X11)
        return {};
    return {info.info.x11.display, info.info.x11.window};
}

int s_errors = 0;

// Stands in for Xlib's default handler, which would exit the process. Xlib ignores the returned
// value.
int countError(Display*, XErrorEvent*)
{
    ++s_errors;
    return 0;
}

// Up to `most` values of a 32-bit property of a type; Xlib hands them out
// as longs.
int readProperty(const Functions& x, Display* display, Window window, const char* name, Atom type,
                 unsigned long* values, int most)
{
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom property = x.XInternAtom(display, name, False);
    // The length is counted in 32-bit units, so `most` is also the greatest number of values asked
    // for. A missing property still succeeds, with a different actual type, and ends up as 0
    // values below.
    if (x.XGetWindowProperty(display, window, property, 0, most, False, type, &actualType, &format,
                             &count, &after, &data) != Success)
        return 0;
    int taken = 0;
    if (data != nullptr && actualType == type && format == 32)
    {
        // With format 32 each item fills a whole long, 8 bytes on 64-bit Linux, so stepping
        // through the data as 32-bit integers would read wrong values.
        const unsigned long* longs = reinterpret_cast<const unsigned long*>(data);
        for (; taken < static_cast<int>(count) && taken < most; ++taken)
            values[taken] = longs[taken];
    }
    // Xlib allocated this buffer, and it has to be released even when the type or format did not
    // match.
    if (data != nullptr)
        x.XFree(data);
    return taken;
}

// The manager's check window names itself; one left behind by a manager
// that has gone names a window that no longer exists, an error that Xlib's
// own handler would end the program with.
bool managerRunning(const Functions& x, Display* display, Window root)
{
    unsigned long check = 0;
    if (readProperty(x, display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, &check, 1) != 1)
        return false;
    // Flushes out errors from earlier requests while the previous handler is still installed, so
    // they are not counted against the check window.
    x.XSync(display, False);
    s_errors = 0;
    XErrorHandler previous = x.XSetErrorHandler(countError);
    unsigned long itself = 0;
    const int found = readProperty(x, display, static_cast<Window>(check),
                                   "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, &itself, 1);
    // Waits for the server to process the requests, so that an error from the read reaches
    // countError before the old handler returns.
    x.XSync(display, False);
    x.XSetErrorHandler(previous);
    // A live manager's check window carries the same property pointing at itself: if the root
    // names window 77, window 77 must also say 77. This also rejects an identifier that now
    // belongs to some unrelated window.
    return s_errors == 0 && found == 1 && itself == check;
}

bool supportsFullscreen(const Functions& x, Display* display, Window root)
{
    constexpr int kMost = 512;
    unsigned long atoms[kMost];
    // A missing or empty list gives a count of 0, and the answer is then false.
    const int count = readProperty(x, display, root, "_NET_SUPPORTED", XA_ATOM, atoms, kMost);
    const Atom fullscreen = x.XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    for (int index = 0; index < count; ++index)
        if (atoms[index] == fullscreen)
            return true;
    return false;
}

} // namespace

bool nobodyAnswersFullscreen(SDL_Window* window)
{
    // False here also covers the cases where the question cannot be asked: no library, or no X11
    // window.
    const Functions* x = functions();
    if (x == nullptr)
        return false;
    const Handle handle = handleOf(*x, window);
    if (handle.display == nullptr)
        return false;
    const Window root = x->XDefaultRootWindow(handle.display);
    // The manager is tested first because a list of supported states alone may be a leftover.
    return !managerRunning(*x, handle.display, root) ||
           !supportsFullscreen(*x, handle.display, root);
}

bool placeWindow(SDL_Window* window, const Bounds& bounds)
{
    const Functions* x = functions();
    // X does not accept a zero width or height, and a negative one would turn into a huge number
    // in the unsigned casts below.
    if (x == nullptr || bounds.width <= 0 || bounds.height <= 0)
        return false;
    const Handle handle = handleOf(*x, window);
    if (handle.display == nullptr)
        return false;
    x->XMoveResizeWindow(handle.display, handle.window, bounds.x, bounds.y,
                         static_cast<unsigned>(bounds.width), static_cast<unsigned>(bounds.height));
    x->XRaiseWindow(handle.display, handle.window);
    // Xlib buffers requests; this sends them without waiting, so true means they were sent, not
    // that the server has carried them out.
    x->XFlush(handle.display);
    return true;
}

} // namespace platform::x11

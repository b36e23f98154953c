#include "MiniWindowManager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iterator>
#include <map>

namespace
{

bool otherManager = false;

int noteOtherManager(Display*, XErrorEvent*)
{
    otherManager = true;
    return 0;
}

// A client may destroy a window while its request still waits for the
// manager (SDL replaces its first window as it sets up GL): what the manager
// then asks of that window fails, and Xlib's own handler would end the whole
// test process. The manager's errors are ignored, as managers do; every
// other connection's go to the handler that was there before.
std::atomic<Display*> managerDisplay{nullptr};
XErrorHandler handlerBefore = nullptr;

int ignoreManagersErrors(Display* display, XErrorEvent* error)
{
    if (display == managerDisplay.load())
        return 0;
    return handlerBefore != nullptr ? handlerBefore(display, error) : 0;
}

struct Geometry
{
    int x, y;
    unsigned width, height;
};

// A size kept within the window's own minimum and maximum, as managers keep
// what the desktop's user drags and what clients ask for.
void keepWithinHints(Display* display, Window window, int& width, int& height)
{
    XSizeHints hints{};
    long supplied = 0;
    if (!XGetWMNormalHints(display, window, &hints, &supplied))
        return;
    if ((hints.flags & PMinSize) != 0)
    {
        width = std::max(width, hints.min_width);
        height = std::max(height, hints.min_height);
    }
    if ((hints.flags & PMaxSize) != 0 && hints.max_width > 0 && hints.max_height > 0)
    {
        width = std::min(width, hints.max_width);
        height = std::min(height, hints.max_height);
    }
}

// What managers tell clients about themselves: a check window naming itself
// from the root and from its own, and the fullscreen state among the ones
// handled. The check window goes with the manager's connection; the root's
// properties stay behind, as a manager that died leaves them.
void advertise(Display* display)
{
    const Window root = DefaultRootWindow(display);
    const Window check = XCreateSimpleWindow(display, root, -1, -1, 1, 1, 0, 0, 0);
    const Atom supporting = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    for (const Window window : {root, check})
        XChangeProperty(display, window, supporting, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&check), 1);
    const Atom supported[] = {XInternAtom(display, "_NET_WM_STATE", False),
                              XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False)};
    XChangeProperty(display, root, XInternAtom(display, "_NET_SUPPORTED", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(supported),
                    static_cast<int>(std::size(supported)));
    XSync(display, False);
}

} // namespace

MiniWindowManager::MiniWindowManager(const std::string& name)
{
    XInitThreads();
    Display* display = XOpenDisplay(name.c_str());
    if (!display)
        return;
    // Only one client may redirect the root's children: that is the manager.
    otherManager = false;
    XErrorHandler previous = XSetErrorHandler(noteOtherManager);
    XSelectInput(display, DefaultRootWindow(display),
                 SubstructureRedirectMask | SubstructureNotifyMask);
    XSync(display, False);
    XSetErrorHandler(previous);
    if (otherManager)
    {
        XCloseDisplay(display);
        return;
    }
    managerDisplay = display;
    handlerBefore = XSetErrorHandler(ignoreManagersErrors);
    advertise(display);
    started_ = true;
    thread_ = std::thread([this, display] { run(display); });
}

MiniWindowManager::~MiniWindowManager()
{
    stop_ = true;
    if (!thread_.joinable())
        return;
    thread_.join();
    XSetErrorHandler(handlerBefore);
    managerDisplay = nullptr;
}

void MiniWindowManager::run(void* opaque)
{
    Display* display = static_cast<Display*>(opaque);
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    const int screenWidth = DisplayWidth(display, DefaultScreen(display));
    const int screenHeight = DisplayHeight(display, DefaultScreen(display));
    std::map<Window, Geometry> restored;
    while (!stop_)
    {
        if (!XPending(display))
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapRequest)
        {
            XMapWindow(display, event.xmaprequest.window);
        }
        else if (event.type == ConfigureRequest)
        {
            const XConfigureRequestEvent& asked = event.xconfigurerequest;
            XWindowChanges changes{};
            changes.x = asked.x;
            changes.y = asked.y;
            changes.width = asked.width;
            changes.height = asked.height;
            keepWithinHints(display, asked.window, changes.width, changes.height);
            changes.border_width = asked.border_width;
            changes.sibling = asked.above;
            changes.stack_mode = asked.detail;
            XConfigureWindow(display, asked.window, static_cast<unsigned>(asked.value_mask),
                             &changes);
        }
        else if (event.type == ClientMessage && event.xclient.message_type == state &&
                 (static_cast<Atom>(event.xclient.data.l[1]) == fullscreen ||
                  static_cast<Atom>(event.xclient.data.l[2]) == fullscreen))
        {
            Window window = event.xclient.window;
            long action = event.xclient.data.l[0]; // 0 remove, 1 add, 2 toggle
            bool isFullscreen = restored.count(window) != 0;
            bool wanted = action == 2 ? !isFullscreen : action == 1;
            if (wanted && !isFullscreen)
            {
                Window root;
                Geometry before{};
                unsigned border = 0, depth = 0;
                XGetGeometry(display, window, &root, &before.x, &before.y, &before.width,
                             &before.height, &border, &depth);
                restored[window] = before;
                XMoveResizeWindow(display, window, 0, 0, static_cast<unsigned>(screenWidth),
                                  static_cast<unsigned>(screenHeight));
                XChangeProperty(display, window, state, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(&fullscreen), 1);
            }
            else if (!wanted && isFullscreen)
            {
                Geometry before = restored[window];
                restored.erase(window);
                XMoveResizeWindow(display, window, before.x, before.y, before.width, before.height);
                XChangeProperty(display, window, state, XA_ATOM, 32, PropModeReplace, nullptr, 0);
            }
        }
        else if (event.type == DestroyNotify)
        {
            restored.erase(event.xdestroywindow.window);
        }
        XFlush(display);
    }
    XCloseDisplay(display);
}

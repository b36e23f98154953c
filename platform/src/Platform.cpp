/*
 * Ties the clock, the input sources, the GL context and the off-screen picture together into a
 * frame loop. open() must succeed first, as the accessors and the loop use what it creates without
 * checking. Each frame then runs waitForFrame(), which gathers input into queue_, pollEvent()
 * until it returns false, and present(). Signals, the window, a script, the thumbs and the
 * accelerometer all feed that one queue, with times counted from the end of open().
 */
#include "platform/Platform.h"

#include "platform/Accelerometer.h"
#include "platform/Clock.h"
#include "platform/DesktopThumbs.h"
#include "platform/FrameTick.h"
#include "platform/HeadlessContext.h"
#include "platform/InputScript.h"
#include "platform/Keyboard.h"
#include "platform/Log.h"
#include "platform/Screenshot.h"
#include "platform/SdlInput.h"
#include "platform/SignalInput.h"
#include "platform/WindowContext.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

namespace platform
{

Platform::Platform() = default;

Platform::~Platform()
{
    // GL objects can be deleted only while their context is current, so the screen goes before the
    // context. window_ merely points at the object context_ owns.
    if (context_ && context_->makeCurrent())
        screen_.destroy();
    windowInput_.reset();
    window_ = nullptr;
    context_.reset();
}

// A variable that is set but empty counts as no display.
static bool haveDisplay()
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

static void setWindowIcon(WindowContext& window, const std::string& path)
{
    std::vector<irr::u8> rgba;
    irr::s32 width = 0, height = 0;
    // An icon that cannot be read is passed over, and the window opens without it.
    if (readPng(path, rgba, width, height))
        window.setIcon(rgba, width, height);
}

// Without any display it falls back to running headless, but a display that refuses the window is
// a failure. thumbs_ must exist already, since the window's input is built on it.
bool Platform::openContext(const PlatformOptions& options)
{
    if (!options.headless)
    {
        if (!haveDisplay())
        {
            logLine("no display (neither DISPLAY nor WAYLAND_DISPLAY is set): running headless; "
                    "stop with Ctrl+C, or give --frames N");
            context_ = HeadlessContext::open();
            return context_ != nullptr;
        }
        std::string error;
        auto window = WindowContext::open(options.scale, error);
        if (!window)
        {
            // Running on unseen would look like a hang to whoever started it.
            const char* wayland = std::getenv("WAYLAND_DISPLAY");
            const char* x11 = std::getenv("DISPLAY");
            // haveDisplay() was true, so when WAYLAND_DISPLAY is unset or empty, DISPLAY is not
            // null and can be printed.
            logLine("no window on the display %s (%s); --headless runs without one",
                    wayland && *wayland ? wayland : x11, error.c_str());
            return false;
        }
        if (!options.iconPath.empty())
            setWindowIcon(*window, options.iconPath);
        windowInput_ = std::make_unique<SdlInput>(*thumbs_, window->scale());
        windowInput_->startGamepads();
        // The plain pointer is taken before the move, which leaves window empty.
        // toggleFullscreen() below needs it set.
        window_ = window.get();
        context_ = std::move(window);
        if (options.fullscreen)
            toggleFullscreen();
        return true;
    }
    context_ = HeadlessContext::open();
    return context_ != nullptr;
}

bool Platform::toggleFullscreen()
{
    if (!window_)
    {
        logLine("no window to make fullscreen");
        return false;
    }
    // The next present lays the picture out for the size the window gets,
    // and the touches follow that picture.
    return window_->toggleFullscreen();
}

// Builds the parts in the order they depend on each other: the clock, the accelerometer on it, the
// thumbs on that, then the context and its screen. A script that cannot be loaded stops it before
// the rest is made.
bool Platform::open(const PlatformOptions& options)
{
    if (!options.scriptPath.empty())
    {
        InputScript script;
        std::string error;
        if (!loadInputScript(options.scriptPath, script, error))
        {
            logLine("%s", error.c_str());
            return false;
        }
        script_ = std::make_unique<ScriptedInput>(std::move(script));
    }
    // A fixed frame time selects a clock that only waitForFrame() moves, so game time does not
    // depend on how fast frames run. clock_ owns it; manualClock_ is the same object, kept for
    // advance().
    fixedStep_ = nanosecondsFromSeconds(options.fixedFrameTime);
    if (fixedStep_ > 0)
    {
        auto manual = std::make_unique<ManualClock>();
        manualClock_ = manual.get();
        clock_ = std::move(manual);
    }
    else
    {
        clock_ = std::make_unique<SteadyClock>();
    }
    accelerometer_ = std::make_unique<Accelerometer>(*clock_);
    thumbs_ = std::make_unique<DesktopThumbs>(*accelerometer_);
    if (!openContext(options))
        return false;
    // The screen comes before every other GL object: it must be framebuffer 1.
    if (!screen_.create())
        return false;
    SignalInput::install();
    // Taken after the context and screen are made, so the time spent on them does not count
    // towards time() or the script's times.
    start_ = clock_->nanoseconds();
    tick_ = std::make_unique<FrameTick>(*clock_, FrameTick::ActiveInterval);
    accelerometer_->restart();
    return true;
}

bool Platform::hasWindow() const
{
    return context_ && context_->hasWindow();
}

bool Platform::makeCurrent()
{
    return context_ && context_->makeCurrent();
}

const Clock& Platform::clock() const
{
    return *clock_;
}

FrameTick& Platform::frameTick()
{
    return *tick_;
}

Accelerometer& Platform::accelerometer()
{
    return *accelerometer_;
}

irr::f64 Platform::time() const
{
    return static_cast<irr::f64>(clock_->nanoseconds() - start_) * 1e-9;
}

void Platform::setRotation(ScreenRotation rotation)
{
    // Both landscape rotations have the same picture size, so the window is refitted only on a
    // change between portrait and landscape.
    const bool turned =
        (rotation == ScreenRotation::Portrait) != (rotation_ == ScreenRotation::Portrait);
    rotation_ = rotation;
    if (window_ && turned)
        window_->fitPicture(rotation);
    if (windowInput_)
        windowInput_->setRotation(rotation);
    else if (thumbs_)
        thumbs_->setRotation(rotation);
}

void Platform::setMatchControls(const MatchControls& controls)
{
    // thumbs_ is made after clock_, so when it exists time() can be called.
    if (thumbs_)
        thumbs_->setControls(controls, queue_, time());
}

void Platform::setMenuKeys(const MenuKeys& keys)
{
    if (thumbs_)
        thumbs_->setMenuKeys(keys);
}

void Platform::setShownScreen(std::string_view name)
{
    if (script_)
        script_->showScreen(name);
}

// One time is read for all sources. The script runs before the thumbs and the accelerometer are
// pumped, so a tilt it sets is in place for this round's reading.
void Platform::gatherInput()
{
    irr::f64 now = time();
    SignalInput::pump(queue_, now);
    if (windowInput_)
    {
        windowInput_->pump(queue_, now);
        while (windowInput_->takeFullscreenToggle())
            toggleFullscreen();
    }
    if (script_)
        script_->pump(now, queue_, *accelerometer_, *thumbs_);
    thumbs_->pump(queue_, now);
    accelerometer_->pump(queue_, now);
}

// Gathers input at least once, even when the deadline has passed, and wakes in between for the
// accelerometer's own deadlines.
void Platform::waitUntil(irr::u64 deadline)
{
    for (;;)
    {
        gatherInput();
        irr::u64 now = clock_->nanoseconds();
        if (now >= deadline)
            return;
        irr::u64 wake = std::min(deadline, accelerometer_->nextDeadline());
        irr::u64 pause = wake > now ? wake - now : 0;
        // waitForEvent() takes whole milliseconds. Of a 2.5 ms pause it waits up to 2, and the
        // next round sleeps the remaining half with nanosleep().
        if (windowInput_ && pause >= 1000000)
        {
            // Wakes early for window input; an event left in SDL's queue is read next round.
            windowInput_->waitForEvent(static_cast<irr::s32>(pause / 1000000));
            continue;
        }
        // A signal cuts the sleep short, which is what it should do.
        timespec wait{static_cast<time_t>(pause / 1000000000u),
                      static_cast<long>(pause % 1000000000u)};
        nanosleep(&wait, nullptr);
    }
}

// Returns false once pollEvent() has handed out a Quit, so the frame in which it arrived can still
// finish. With a fixed step it moves the clock on and does not sleep.
bool Platform::waitForFrame()
{
    if (quitSeen_)
        return false;
    if (manualClock_)
    {
        manualClock_->advance(fixedStep_);
        gatherInput();
        return true;
    }
    waitUntil(tick_->nextDeadline());
    tick_->due();
    return true;
}

// The caller has to go on until it gets false: only then is the typing delivered.
bool Platform::pollEvent(Event& event)
{
    if (!queue_.pop(event))
    {
        // Typing reaches the first responder after the frame's touches, so
        // a tap on a field and the text typed with it arrive in that order.
        keyboard().deliver();
        return false;
    }
    if (event.type == EventType::Quit)
        quitSeen_ = true;
    return true;
}

void Platform::present()
{
    if (context_)
        context_->present(screen_, rotation_);
    // openContext() sets window_ and windowInput_ together, so one test covers both. It follows
    // the present, which lays the picture out.
    if (window_)
        windowInput_->showPicture(window_->shownPicture());
}

bool Platform::writeScreenshot(const std::string& path)
{
    // The qualifier is needed, because the member's name hides the free function.
    return platform::writeScreenshot(path, screen_, rotation_);
}

} // namespace platform

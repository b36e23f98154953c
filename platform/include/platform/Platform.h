// What the phone gave the game, in one place: the GL context (a window, or
// headless where there is no display), the screen framebuffer, the frame
// tick, and the input of the window, of signals and of an input script,
// gathered as platform events.
//
// A frame loop on it:
//
//     while (platform.waitForFrame())
//     {
//         for (platform::Event event; platform.pollEvent(event);)
//             ...;                       // touches, tilt, focus, interruptions, quit
//         ...                            // draw into platform.screen()
//         platform.present();
//     }
#pragma once

#include "platform/Event.h"
#include "platform/ScreenFramebuffer.h"
#include "platform/ScreenRotation.h"

#include <irrTypes.h>

#include <memory>
#include <string>
#include <string_view>

namespace platform
{

class Accelerometer;
class Clock;
class DesktopThumbs;
struct MatchControls;
struct MenuKeys;
class FrameTick;
class GLContext;
class ManualClock;
class SdlInput;
class ScriptedInput;
class WindowContext;

struct PlatformOptions
{
    bool headless = false;       // no window even where there is a display
    bool fullscreen = false;     // start fullscreen (F11 and Alt+Enter toggle it)
    irr::s32 scale = 0;          // window pixels per view point, 1 to 8; 0: the
                                 // largest that fits the display
    std::string iconPath;        // the window's icon, a PNG file, if any
    irr::f64 fixedFrameTime = 0; // above 0: the frame clock advances exactly this
                                 // much per frame and nothing waits for real time
    std::string scriptPath;      // input script to replay, if any
};

class Platform
{
public:
    Platform();
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    // Opens the context, creates the screen framebuffer first of all GL
    // objects, loads the script and starts the clocks. Without any display
    // it runs headless, with one line saying so and how to stop it; a
    // display that is set but gives no window is a failure. Logs and returns
    // false on failure.
    bool open(const PlatformOptions& options);

    bool hasWindow() const;
    // False, with a log line, headless or when the window system refuses.
    bool toggleFullscreen();
    bool makeCurrent();
    ScreenFramebuffer& screen() { return screen_; }

    // The frame clock; time 0 is when open() returned.
    const Clock& clock() const;
    irr::f64 time() const;
    FrameTick& frameTick();
    // Where keys, gamepads and scripts set the reading; it is handed out
    // every 0.1 s as an Acceleration event.
    Accelerometer& accelerometer();

    // Where the match's on-screen controls are and which scheme takes the
    // touches, from the game once a frame: keys and a gamepad hold fingers on
    // them (DesktopThumbs.h).
    void setMatchControls(const MatchControls& controls);
    // What the keys tap on the menu screen shown, from the game once a frame.
    void setMenuKeys(const MenuKeys& keys);
    // The name of the screen shown, from the game once a frame: what a
    // script's await waits for.
    void setShownScreen(std::string_view name);

    // Follows the game's landscape rotation (90 or 270 degrees): the picture,
    // the touches and the tilt readings all turn with it.
    void setRotation(ScreenRotation rotation);
    ScreenRotation rotation() const { return rotation_; }

    // Gathers input until the next frame is due (with a fixed frame time:
    // advances the clock by one frame). False once a quit event has been
    // handed out.
    bool waitForFrame();
    // Gathers input that is ready now, without waiting.
    void gatherInput();
    bool pollEvent(Event& event);

    // Shows the screen framebuffer in the window; nothing headless.
    void present();
    bool writeScreenshot(const std::string& path);

private:
    bool openContext(const PlatformOptions& options);
    void waitUntil(irr::u64 deadline);

    std::unique_ptr<Clock> clock_;
    ManualClock* manualClock_ = nullptr;
    irr::u64 start_ = 0;
    irr::u64 fixedStep_ = 0;
    std::unique_ptr<FrameTick> tick_;
    std::unique_ptr<Accelerometer> accelerometer_;
    std::unique_ptr<DesktopThumbs> thumbs_;
    std::unique_ptr<GLContext> context_;
    WindowContext* window_ = nullptr; // context_, when it is a window
    std::unique_ptr<SdlInput> windowInput_;
    std::unique_ptr<ScriptedInput> script_;
    ScreenFramebuffer screen_;
    EventQueue queue_;
    ScreenRotation rotation_ = ScreenRotation::Rotation90;
    bool quitSeen_ = false;
};

} // namespace platform

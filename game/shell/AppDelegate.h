// The application's delegate: launching, going inactive and active again,
// and the accelerometer's readings.
#pragma once

#include <cstdint>

namespace platform
{
class Platform;
struct Acceleration;
struct Event;
} // namespace platform

class EAGLView;

class mac_newAppDelegate
{
public:
    explicit mac_newAppDelegate(EAGLView& view);

    void applicationDidFinishLaunching();
    void applicationWillResignActive();
    void applicationDidBecomeActive();
    void accelerometerDidAccelerate(const platform::Acceleration& reading);

    // Hands one platform event to the callback that stands for it; false
    // when the application is asked to quit.
    bool dispatch(const platform::Event& event);
    // A link handed to the desktop's opener stands for the phone leaving the
    // game for it: the application resigns when the hand-over begins and
    // becomes active again once the opener has returned. Once a tick.
    void followLinkHandOver();

    EAGLView& glView;

private:
    // Why the application is inactive: the window lost the focus, a link's
    // opener runs. It resigns at the first and becomes active at the last.
    enum Inactivity : unsigned
    {
        WindowInactive = 1,
        LinkInactive = 2,
    };
    void setInactive(Inactivity reason, bool inactive);

    bool m_readsAccelerometer = false;
    unsigned m_inactive = 0;
    std::uint32_t m_handOversSeen = 0;
};

// The frame loop of the application until it quits or, with a limit above 0,
// for that many ticks.
void runApplication(mac_newAppDelegate& delegate, long tickLimit);

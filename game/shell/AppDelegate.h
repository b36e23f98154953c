// The application's delegate: launching, going inactive and active again,
// and the accelerometer's readings.
#pragma once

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
    explicit mac_newAppDelegate(EAGLView& view) : glView(view) {}

    void applicationDidFinishLaunching();
    void applicationWillResignActive();
    void applicationDidBecomeActive();
    void accelerometerDidAccelerate(const platform::Acceleration& reading);

    // Hands one platform event to the callback that stands for it; false
    // when the application is asked to quit.
    bool dispatch(const platform::Event& event);

    EAGLView& glView;

private:
    bool m_readsAccelerometer = false;
};

// The frame loop of the application until it quits or, with a limit above 0,
// for that many ticks.
void runApplication(mac_newAppDelegate& delegate, long tickLimit);

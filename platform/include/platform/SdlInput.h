// The window's input turned into the phone's: the left mouse button is a
// finger (tap count from SDL's click count), SDL's touch fingers are further
// fingers, arrow keys and a gamepad's left stick tilt the phone, focus is the
// application's being active, F9 and F10 begin and end an audio
// interruption, Escape and closing the window quit.
#pragma once

#include "platform/Event.h"
#include "platform/ScreenRotation.h"
#include "platform/WindowLayout.h"

#include <vector>

union SDL_Event;

namespace platform
{

class Accelerometer;

class SdlInput
{
public:
    // `scale` is the window's: window points per view point, in a window of
    // 480 x 320 times that scale.
    SdlInput(Accelerometer& accelerometer, irr::s32 scale);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Opens SDL's gamepad support (the window has started SDL's video).
    void startGamepads();

    void setRotation(ScreenRotation rotation);

    // The window's size in window points; SDL's size events also set it.
    void setWindowSize(irr::s32 width, irr::s32 height);
    const PictureArea& pictureArea() const { return area_; }

    // True once for every fullscreen key press since the last call.
    bool takeFullscreenToggle();

    // Drains SDL's queue.
    void pump(EventQueue& queue, irr::f64 time);

    // One SDL event. Needs no running SDL except for gamepads coming and going.
    void translate(const SDL_Event& event, EventQueue& queue, irr::f64 time);

private:
    struct Finger
    {
        irr::s64 touchDevice;
        irr::s64 sdlFinger;
        irr::u32 number;
        ViewPoint last;
        irr::s32 taps;
    };

    void mouseButton(const SDL_Event& event, EventQueue& queue, irr::f64 time);
    void mouseMotion(const SDL_Event& event, EventQueue& queue, irr::f64 time);
    void finger(const SDL_Event& event, EventQueue& queue, irr::f64 time);
    void key(const SDL_Event& event, EventQueue& queue, irr::f64 time);
    void window(const SDL_Event& event, EventQueue& queue, irr::f64 time);
    void gamepad(const SDL_Event& event);
    void post(EventQueue& queue, irr::f64 time, Finger& finger, TouchPhase phase, ViewPoint point);
    Finger* findFinger(irr::s64 touchDevice, irr::s64 sdlFinger);
    void updateTilt();

    Accelerometer& accelerometer_;
    PictureArea area_;
    irr::s32 windowWidth_;
    irr::s32 windowHeight_;
    irr::u32 fullscreenToggles_ = 0;
    ScreenRotation rotation_ = ScreenRotation::Rotation90;
    bool active_ = true;
    bool mouseDown_ = false;
    Finger mouse_{};
    std::vector<Finger> fingers_;
    irr::u32 nextFinger_ = 1;
    irr::u32 arrows_ = 0;
    irr::f32 stickRoll_ = 0, stickPitch_ = 0;
    std::vector<void*> gamepads_;
    bool gamepadsStarted_ = false;
};

} // namespace platform

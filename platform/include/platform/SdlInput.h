// The window's input turned into the phone's: the left mouse button is a
// finger (tap count from SDL's click count), SDL's touch fingers are further
// fingers, a window minimized or hidden is the application resigning active
// (one that only lost the keyboard's focus plays on, its held keys and mouse
// button let go), F9 and F10 begin and end an audio interruption, closing
// the window quits. The keys and the gamepad's sticks and buttons (A, B,
// Start) of the desktop's thumbs (arrows, W A S D, Space, I J K L, the
// keypad, Escape, and the keys the on-screen keyboards type) go to them:
// they tilt the phone, quit, or become fingers on the match's controls or on
// a menu's buttons. A gamepad found or gone is one log line with its name. While a text field or
// text view is the first responder (Keyboard.h) SDL's text input is on: its text, Backspace and
// Return go to the keyboard, and the other keys that type reach no thumb.
#pragma once

#include "platform/Event.h"
#include "platform/ScreenRotation.h"
#include "platform/WindowLayout.h"

#include <vector>

union SDL_Event;

namespace platform
{

namespace sdl
{
struct Functions;
} // namespace sdl

class DesktopThumbs;
class Keyboard;

class SdlInput
{
public:
    // `scale` is the opening window's: window points per view point, in a
    // window of 480 x 320 times that scale.
    SdlInput(DesktopThumbs& thumbs, irr::s32 scale);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Opens SDL's gamepad support (the window has started SDL's video).
    void startGamepads();

    void setRotation(ScreenRotation rotation);

    // The picture the window shows now, from the window after every
    // present: touches map through it. SDL's size events do not set it, as
    // SDL tells the size it asked for, not always the one the window has.
    void showPicture(const ShownPicture& shown) { shown_ = shown; }
    const ShownPicture& shownPicture() const { return shown_; }

    // True once for every fullscreen key press since the last call.
    bool takeFullscreenToggle();

    // Drains SDL's queue.
    void pump(EventQueue& queue, irr::f64 time);
    // Sleeps until SDL has an event or `milliseconds` have passed.
    void waitForEvent(irr::s32 milliseconds);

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
    bool typing(const SDL_Event& event);
    void followKeyboard();
    void window(const SDL_Event& event, EventQueue& queue, irr::f64 time);
    void focusLost(EventQueue& queue, irr::f64 time);
    void gamepad(const SDL_Event& event, EventQueue& queue, irr::f64 time);
    void button(const SDL_Event& event, EventQueue& queue, irr::f64 time);
    void post(EventQueue& queue, irr::f64 time, Finger& finger, TouchPhase phase, ViewPoint point);
    Finger* findFinger(irr::s64 touchDevice, irr::s64 sdlFinger);

    // Null when SDL cannot be loaded: nothing then reaches SDL.
    const sdl::Functions* sdl_;
    DesktopThumbs& thumbs_;
    Keyboard& keyboard_;
    ShownPicture shown_;
    irr::u32 fullscreenToggles_ = 0;
    bool active_ = true;
    bool hidden_ = false;
    bool minimized_ = false;
    bool mouseDown_ = false;
    Finger mouse_{};
    std::vector<Finger> fingers_;
    irr::u32 nextFinger_ = 1;
    irr::f32 leftX_ = 0, leftY_ = 0;
    irr::f32 rightX_ = 0, rightY_ = 0;
    std::vector<void*> gamepads_;
    bool gamepadsStarted_ = false;
};

} // namespace platform

// The second thumb a desktop lacks. On the phone one thumb holds the match's
// move pad while the other taps and swipes strokes; on a desktop the mouse is
// one finger. Keys and a gamepad are turned into further fingers on the
// match's on-screen controls, so the game sees what a phone would send:
// touches began, moved and ended in view points, each in a finger of its own
// that the mouse (finger 0) never uses.
//
// Bindings while the match's controls take touches:
//   pad schemes   arrows or W A S D hold a finger on the move pad: down at the
//                 pad's centre, then out to the pad's rim in the held
//                 direction (two keys give the diagonal); a gamepad's left
//                 stick does the same in its eight directions
//   both schemes  Space, keypad 5 or Enter, or the gamepad's A: a finger on
//                 the stroke area's centre while held (a tap is a stroke, or
//                 a serve); I J K L or keypad 8 4 2 6, or the right stick:
//                 a swipe up, left, down or right from the stroke area's
//                 centre; Escape or the gamepad's Start: the pause button's tap
//   tilt scheme   the arrows and the left stick tilt the phone, as outside a
//                 match
// Outside a match no such finger exists: the arrows and the left stick tilt
// the phone and Escape quits.
#pragma once

#include "platform/Event.h"
#include "platform/ScreenRotation.h"

#include <irrTypes.h>

#include <array>
#include <string_view>

namespace platform
{

class Accelerometer;

// Fingers from FirstThumbFinger on belong to the desktop's thumbs.
constexpr irr::u32 FirstThumbFinger = 0xffffff00u;
constexpr irr::u32 PadFinger = FirstThumbFinger;
constexpr irr::u32 StrokeFinger = FirstThumbFinger + 1;
constexpr irr::u32 PauseFinger = FirstThumbFinger + 2;

constexpr bool isThumbFinger(irr::u32 finger)
{
    return finger >= FirstThumbFinger;
}

// The keys the thumbs know, by the names an input script uses.
enum class Key : irr::u8
{
    Left,
    Right,
    Up,
    Down,
    W,
    A,
    S,
    D,
    Space,
    Enter,
    I,
    J,
    K,
    L,
    Keypad2,
    Keypad4,
    Keypad5,
    Keypad6,
    Keypad8,
    KeypadEnter,
    Escape,
    Count
};

// "Left", "Right", "Up", "Down", "W", "A", "S", "D", "Space", "Enter", "I",
// "J", "K", "L", "Keypad2", "Keypad4", "Keypad5", "Keypad6", "Keypad8",
// "KeypadEnter", "Escape" (letters in either case). False for any other name.
bool keyFromName(std::string_view name, Key& key);
std::string_view keyName(Key key);

enum class GamepadButton : irr::u8
{
    A,
    Start
};

// Where the match's controls lie, in landscape screen points (480 x 320,
// origin top left, y down), and which scheme takes the touches.
struct MatchControls
{
    enum class Scheme : irr::u8
    {
        None, // no match controls take touches
        Pad,  // the fixed or the floating move pad
        Tilt  // the phone's tilt moves the player
    };
    Scheme scheme = Scheme::None;
    ViewPoint padCentre{0, 0};
    irr::f32 padReach = 0; // from the centre to the rim the finger goes to
    ViewPoint strokeCentre{0, 0};
    irr::f32 swipeLength = 0; // one swipe's move, long enough to count as a swipe
    ViewPoint pauseButton{0, 0};
    bool operator==(const MatchControls&) const = default;
};

// A gamepad stick's value from SDL's raw reading: -1 to 1, 0 inside the dead
// zone where a resting stick's noise lies.
irr::f32 stickValue(irr::s16 raw);

class DesktopThumbs
{
public:
    explicit DesktopThumbs(Accelerometer& accelerometer);

    void setRotation(ScreenRotation rotation);
    // From the game, every frame; fingers a change leaves no place for are lifted.
    void setControls(const MatchControls& controls, EventQueue& queue, irr::f64 time);
    const MatchControls& controls() const { return controls_; }

    // A key going down or up (repeats are the caller's to drop).
    void key(Key key, bool down, EventQueue& queue, irr::f64 time);
    // Stick positions, -1 to 1 each, y up (dead zone already applied).
    void leftStick(irr::f32 x, irr::f32 y, EventQueue& queue, irr::f64 time);
    void rightStick(irr::f32 x, irr::f32 y, EventQueue& queue, irr::f64 time);
    void button(GamepadButton button, bool down, EventQueue& queue, irr::f64 time);

    // Once a frame: a swipe begun last frame makes its move now.
    void pump(EventQueue& queue, irr::f64 time);

    // Sets the reading from the keys and the left stick (neutral when none
    // is held).
    void applyTilt();

    // Keys and sticks are forgotten without any event (focus went away, and
    // the game forgets its fingers with it).
    void forget();

    bool padFingerDown() const { return pad_.down; }
    // Where the pad finger is headed, in landscape points; the centre when no
    // direction is held.
    ViewPoint padTarget() const;

private:
    struct Finger
    {
        irr::u32 number;
        bool down = false;
        ViewPoint at{0, 0}; // landscape
    };

    void post(EventQueue& queue, irr::f64 time, Finger& finger, TouchPhase phase, ViewPoint at);
    void refreshPad(EventQueue& queue, irr::f64 time);
    void refreshTilt();
    void keysTilt(irr::f32& roll, irr::f32& pitch) const;
    void strokeDown(irr::u32 holder, irr::s32 swipeX, irr::s32 swipeY, EventQueue& queue,
                    irr::f64 time);
    void strokeUp(irr::u32 holder, EventQueue& queue, irr::f64 time);
    void pauseDown(irr::u32 holder, EventQueue& queue, irr::f64 time);
    void pauseUp(irr::u32 holder, EventQueue& queue, irr::f64 time);
    void liftAll(EventQueue& queue, irr::f64 time);
    bool inMatch() const { return controls_.scheme != MatchControls::Scheme::None; }
    // Direction held for the pad: x right, y up, each -1, 0 or 1.
    void padDirection(irr::s32& x, irr::s32& y) const;

    Accelerometer& accelerometer_;
    ScreenRotation rotation_ = ScreenRotation::Rotation90;
    MatchControls controls_;
    std::array<bool, static_cast<std::size_t>(Key::Count)> held_{};
    irr::f32 leftX_ = 0, leftY_ = 0;
    irr::s32 rightSwipeX_ = 0, rightSwipeY_ = 0;
    Finger pad_{PadFinger};
    Finger stroke_{StrokeFinger};
    Finger pause_{PauseFinger};
    irr::u32 strokeHolders_ = 0;
    irr::u32 pauseHolders_ = 0;
    bool swipePending_ = false;
    irr::f64 swipeDue_ = 0;
    irr::f32 tiltRoll_ = 0, tiltPitch_ = 0;
    ViewPoint swipeTo_{0, 0};
};

} // namespace platform

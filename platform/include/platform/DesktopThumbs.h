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
//                 stick does the same in its eight directions. While a ball
//                 comes to the player the finger waits a moment for a stroke
//                 key: a pad key pressed with it aims the stroke rather than
//                 running the player off the ball
//   both schemes  Space, keypad 5 or Enter, or the gamepad's A: a finger on
//                 the stroke area's centre while held (a tap is a stroke, or
//                 a serve); I J K L or keypad 8 4 2 6, or the right stick:
//                 a swipe up, left, down or right from the stroke area's
//                 centre; Escape or the gamepad's Start: the pause button's tap
//   tilt scheme   the arrows and the left stick tilt the phone, as outside a
//                 match
// Outside a match no such finger exists: the arrows and the left stick tilt
// the phone. A menu screen names the keys that tap its buttons (MenuKeys):
// Backspace, Caps Lock and Enter on an on-screen keyboard, and Escape on a
// back button. Such a key holds a finger of its own on that point while it
// is down; the game reads it as the mouse's. While an on-screen keyboard is
// up, the characters the desktop's layout makes (type()) tap the keys that
// carry them, switching the keyboard's case for one character where only
// the other case has it. Escape with no button to tap quits only where the
// screen asks for it, and in a match whose pause button rests it pauses as
// soon as the button works again.
// A gamepad's buttons are those keys: outside a match A taps where Enter
// taps and B where Escape taps (B never quits); Start is kept as Escape is
// while the pause button rests, and over a paused match taps where Escape
// taps, so the button that paused resumes.
#pragma once

#include "platform/Event.h"
#include "platform/ScreenRotation.h"

#include <irrTypes.h>

#include <array>
#include <string_view>
#include <vector>

namespace platform
{

class Accelerometer;
class Keyboard;

// Fingers from FirstThumbFinger on belong to the desktop's thumbs.
constexpr irr::u32 FirstThumbFinger = 0xffffff00u;
constexpr irr::u32 PadFinger = FirstThumbFinger;
constexpr irr::u32 StrokeFinger = FirstThumbFinger + 1;
constexpr irr::u32 PauseFinger = FirstThumbFinger + 2;
// A menu key's tap: the game gives it the mouse's place when the mouse is up,
// since menu buttons answer that finger only.
constexpr irr::u32 TapFinger = FirstThumbFinger + 3;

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
    // The keys that only type on the on-screen keyboards.
    B,
    C,
    E,
    F,
    G,
    H,
    M,
    N,
    O,
    P,
    Q,
    R,
    T,
    U,
    V,
    X,
    Y,
    Z,
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Period,
    Minus,
    Backspace,
    Shift,
    CapsLock,
    Count
};

// "Left", "Right", "Up", "Down", "W", "A", "S", "D", "Space", "Enter", "I",
// "J", "K", "L", "Keypad2", "Keypad4", "Keypad5", "Keypad6", "Keypad8",
// "KeypadEnter", "Escape", the other letters, the digits "0" to "9",
// "Period", "Minus", "Backspace", "Shift", "CapsLock" (letters in either
// case). False for any other name.
bool keyFromName(std::string_view name, Key& key);
std::string_view keyName(Key key);
// The key of a letter (either case), a digit, '.', '-' or ' ' (Space).
// False for any other character.
bool keyForCharacter(char character, Key& key);
// The character a US keyboard types with the key, with Shift held and Caps
// Lock on or off: the letters, the digits and their shifted signs, '.' and
// '>', '-' and '_', and ' '. False for keys that type nothing.
bool usLayoutCharacter(Key key, bool shift, bool capsLock, char32_t& character);
// Keys whose press a desktop's layout turns into a character (or, for Shift,
// into the case of one): while an on-screen keyboard is up the character
// types, not the key.
bool makesCharacter(Key key);

// A key that taps a point of a menu screen while it is down, in landscape
// screen points.
struct KeyTap
{
    Key key = Key::Count;
    ViewPoint at{0, 0};
    bool operator==(const KeyTap&) const = default;
};

// A character an on-screen keyboard types: the point of the key carrying
// it, and whether it is on the other case's layer (the case key is tapped
// before and after it).
struct CharacterKey
{
    char32_t character = 0;
    ViewPoint at{0, 0};
    bool otherCase = false;
    bool operator==(const CharacterKey&) const = default;
};

// What the keys do on the screen shown, outside a match.
struct MenuKeys
{
    std::vector<KeyTap> taps;
    // The on-screen keyboard's characters (none while no keyboard is up) and
    // its case key.
    std::vector<CharacterKey> characters;
    ViewPoint caseKey{0, 0};
    // Escape with no tap of its own quits, as closing the window does. Only
    // the title and the main menu ask for it.
    bool escapeQuits = false;
    // A match runs whose pause button does not take touches yet (a sequence
    // between points): an Escape is kept until the button works.
    bool escapePausesLater = false;
    // The match's pause menu, or a screen over the paused match: the
    // gamepad's Start taps what Escape taps.
    bool startTapsBack = false;
    bool operator==(const MenuKeys&) const = default;
};

enum class GamepadButton : irr::u8
{
    A,
    B,
    Start,
    Count
};

// "A", "B", "Start" (in either case); false for any other name.
bool gamepadButtonFromName(std::string_view name, GamepadButton& button);
std::string_view gamepadButtonName(GamepadButton button);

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
    // A ball comes to the local player: a pad key pressed now may be the
    // aim of the stroke that follows.
    bool strokeDue = false;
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
    // From the game, every frame. A tap's finger stays down until its key
    // goes up, wherever the screen has gone.
    void setMenuKeys(const MenuKeys& keys);
    const MenuKeys& menuKeys() const { return menuKeys_; }
    // True while an on-screen keyboard takes characters.
    bool typesCharacters() const { return !menuKeys_.characters.empty(); }
    // Characters the desktop's layout made (UTF-8), each a tap of the key
    // carrying it; one the keyboard lacks types nothing.
    void type(std::string_view text, EventQueue& queue, irr::f64 time);
    bool pauseWaiting() const { return pauseWaiting_; }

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

    // Every key held goes up, with the events it makes (the keyboard went to
    // another window, which gets its key releases).
    void releaseKeys(EventQueue& queue, irr::f64 time);

    // Keys and sticks are forgotten without any event (the application
    // resigned, and the game forgets its fingers with it).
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
    ViewPoint clampToScreen(ViewPoint point) const;
    void tapOnce(ViewPoint at, EventQueue& queue, irr::f64 time);
    void endTap(EventQueue& queue, irr::f64 time);
    void refreshPad(EventQueue& queue, irr::f64 time);
    void refreshTilt();
    void keysTilt(irr::f32& roll, irr::f32& pitch) const;
    void strokeDown(irr::u32 holder, irr::s32 swipeX, irr::s32 swipeY, EventQueue& queue,
                    irr::f64 time);
    void strokeUp(irr::u32 holder, EventQueue& queue, irr::f64 time);
    void pauseDown(irr::u32 holder, EventQueue& queue, irr::f64 time);
    void pauseUp(irr::u32 holder, EventQueue& queue, irr::f64 time);
    void liftAll(EventQueue& queue, irr::f64 time);
    // True when the key belongs to a menu tap (and the tap was made or
    // lifted); `owner` is the key or gamepad button holding the tap.
    bool menuTap(Key key, irr::u32 owner, bool down, EventQueue& queue, irr::f64 time);
    void escape(bool down, EventQueue& queue, irr::f64 time);
    void start(bool down, EventQueue& queue, irr::f64 time);
    // An Escape or a Start kept for the pause button, by the holder that
    // taps it when the button works.
    void keepPause(irr::u32 holder);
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
    Finger tap_{TapFinger};
    irr::u32 tapOwner_ = ~0u; // the key or button holding tap_
    MenuKeys menuKeys_;
    irr::u32 strokeHolders_ = 0;
    irr::u32 pauseHolders_ = 0;
    // An Escape or Start kept for the pause button, and what taps it then:
    // the key or button while it is still held.
    bool pauseWaiting_ = false;
    irr::u32 waitingHolder_ = 0;
    bool swipePending_ = false;
    irr::f64 swipeDue_ = 0;
    // A pad key pressed while a stroke is due holds its finger back until
    // this time or the stroke key, whichever comes first.
    bool padWaiting_ = false;
    irr::f64 padDue_ = 0;
    irr::f32 tiltRoll_ = 0, tiltPitch_ = 0;
    ViewPoint swipeTo_{0, 0};
};

// Typed text from the desktop or a script: the on-screen keyboard that is up
// takes it, else the keyboard for the text field being edited.
void typeText(std::string_view text, Keyboard& keyboard, DesktopThumbs& thumbs, EventQueue& queue,
              irr::f64 time);

} // namespace platform

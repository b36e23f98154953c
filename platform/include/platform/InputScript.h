// Scripted input: a text file of timed touches, keys, tilt readings, focus
// changes, audio interruptions and a quit, replayed against the frame clock. With a
// fixed frame time a headless run that follows a script is deterministic.
//
// Input script format
// -------------------
// A UTF-8 (in practice ASCII) text file, one command per line. Blank lines
// are ignored; "#" starts a comment that runs to the end of the line. Words
// are separated by spaces or tabs. Every command begins with its time:
//
//     TIME COMMAND ARGUMENTS...
//
// TIME is in seconds on the frame clock (a decimal number such as 0, 1.5 or
// 0.25; 0 is the moment the platform opened). Times may not decrease down the
// file. A command is delivered just before the first frame at or after its
// time; commands due at the same frame are delivered in file order.
//
//     TIME touch FINGER PHASE X Y [TAPS]
//         A touch event. FINGER is a number from 0 to 99 naming the finger
//         while it is down; PHASE is began, moved, ended or cancelled; X and Y
//         are its location in the phone's portrait view points (0 <= X <= 320,
//         0 <= Y <= 480, origin top left); TAPS is the tap count, 1 to 100,
//         1 when left out. The previous location is the finger's location in
//         its last event (its own location when it begins). A finger must
//         begin before it moves, ends or is cancelled, and cannot begin again
//         while it is down.
//     TIME key down|up NAME
//         A key goes down or up, as on the keyboard: NAME is one of the keys
//         of the desktop's thumbs (DesktopThumbs.h: Left, Right, Up, Down, W,
//         A, S, D, Space, Enter, I, J, K, L, Keypad2, Keypad4, Keypad5,
//         Keypad6, Keypad8, KeypadEnter, Escape) or of the on-screen
//         keyboards (the other letters, 0 to 9, Period, Minus, Backspace,
//         Shift, CapsLock); names in either case. A key must be down before
//         it goes up, and cannot go down again while it is down. A key going
//         down also types what a US layout makes of it with the script's
//         Shift and Caps Lock (Shift+2 is "@", Shift+Minus "_"), as a `text`
//         line would.
//     TIME text UTF8-TEXT
//         Types the text into the text field or text view that is the first
//         responder (Keyboard.h), as the phone's keyboard would, or else
//         onto the on-screen keyboard that is up, a tap on the key of each
//         character (none for a character it lacks). The text is
//         everything after the one space or tab that follows "text", up to
//         the end of the line: spaces at either end and "#" are part of it.
//         It must not be empty, must be well-formed UTF-8 and holds no
//         control characters. With no first responder it goes nowhere.
//     TIME pad down|up BUTTON
//         A gamepad's button goes down or up: BUTTON is A, B or Start (in
//         either case), each as the thumbs take it (DesktopThumbs.h). A
//         button must be down before it goes up, and cannot go down again
//         while it is down.
//     TIME pad left|right X Y
//         The gamepad's left or right stick is at X, Y from then on (each -1
//         to 1, y up, 0 0 at rest; the dead zone is SDL's reading's, not
//         this).
//     TIME key backspace|return
//         The keyboard's Backspace (deletes the character before the caret)
//         or Return (a line break in a text view; a text field decides) for
//         the first responder.
//     TIME tilt X Y Z
//         From then on the accelerometer reads X, Y, Z (in g, each between -8
//         and 8); readings are delivered every 0.1 s as always.
//     TIME focus lost        the application resigns active (the window minimized)
//     TIME focus gained      the application becomes active again
//     TIME interruption begin    an audio interruption begins (a phone call)
//     TIME interruption end      the audio interruption ends
//     TIME await SCREEN      holds the script from TIME until SCREEN is the
//                            screen shown (the game's name of it: igm is a
//                            match's pause menu, main_game the match itself);
//                            the lines after it come as much later as it
//                            waited. A game's screens come as fast as its
//                            machine lets them: two games that keep step by
//                            the clock wait on what they need.
//     TIME quit              the run ends
//
// Example: a tap at the centre of the landscape screen after one second, then
// quit.
//
//     1.0  touch 0 began 160 240
//     1.1  touch 0 ended 160 240
//     2    quit
//
// Typing after a tap on a text field: the tap makes the field the first
// responder, the text and the Backspace reach it after the tap's events.
//
//     1.0  touch 0 began 200 160
//     1.0  touch 0 ended 200 160
//     1.5  text Ann & Bob # not a comment: part of the text
//     1.6  key backspace
//     1.7  key return
//
// A file of more than 4 MiB, a line longer than 1024 characters or any line
// that breaks these rules is refused as a whole, with the line number in the
// message.
#pragma once

#include "platform/DesktopThumbs.h"
#include "platform/Event.h"
#include "platform/Keyboard.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform
{

class Accelerometer;

struct ScriptEntry
{
    irr::f64 time = 0;
    irr::u32 line = 0;
    Event event;        // an Acceleration event sets the accelerometer's reading
    bool isKey = false; // a key going down or up instead of the event
    Key key = Key::Count;
    bool isButton = false; // a gamepad's button going down or up instead
    GamepadButton button = GamepadButton::A;
    bool isStick = false; // a gamepad's stick moving instead
    bool rightStick = false;
    ViewPoint stick{0, 0}; // x right, y up
    bool keyDown = false;  // the key or button goes down
    bool isTyping = false; // typing for the keyboard instead of the event
    Typing typing = Typing::Text;
    std::string text;     // the typed text
    bool isAwait = false; // holds the script until the screen `text` shows
};

struct InputScript
{
    std::vector<ScriptEntry> entries;
};

// False, with a message naming the line, when the text breaks the format.
bool parseInputScript(std::string_view text, InputScript& script, std::string& error);
bool loadInputScript(const std::string& path, InputScript& script, std::string& error);

class ScriptedInput
{
public:
    explicit ScriptedInput(InputScript script) : script_(std::move(script)) {}

    // Delivers every entry due at `now` (seconds since the platform opened);
    // keys go to the thumbs, typing to the keyboard's queue.
    void pump(irr::f64 now, EventQueue& queue, Accelerometer& accelerometer, DesktopThumbs& thumbs,
              Keyboard& keyboard = platform::keyboard());
    bool finished() const { return next_ == script_.entries.size(); }
    // The screen the game shows, from the game once a frame.
    void showScreen(std::string_view name) { shown_.assign(name); }

private:
    void layoutType(Key key, bool down, EventQueue& queue, irr::f64 now, DesktopThumbs& thumbs,
                    Keyboard& keyboard);

    InputScript script_;
    std::size_t next_ = 0;
    // How much later than their times the entries come: the awaits' waits.
    irr::f64 late_ = 0;
    bool holding_ = false;
    std::string shown_;
    bool shift_ = false;
    bool capsLock_ = false;
};

} // namespace platform

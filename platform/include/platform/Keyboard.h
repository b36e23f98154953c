// The phone's on-screen keyboard, played by the desktop's: while a text field
// or text view is the first responder it is the keyboard's target, and the
// window's typed text, Backspace and Return (or a script's `text` and `key
// backspace|return` lines) reach it. With no target typing goes nowhere, as
// with the keyboard hidden.
//
// Typing is queued as it arrives and handed to the target by deliver(); the
// platform delivers after the frame's events, so a tap that makes a field the
// first responder and the text typed in the same frame reach it in that order.
#pragma once

#include <irrTypes.h>

#include <string>
#include <string_view>
#include <vector>

namespace platform
{

// What a first responder takes from the keyboard. The text is well-formed
// UTF-8 without control characters.
class KeyboardTarget
{
public:
    virtual ~KeyboardTarget() = default;
    virtual void insertText(std::string_view text) = 0;
    virtual void deleteBackward() = 0;
    virtual void insertReturn() = 0;
};

enum class Typing : irr::u8
{
    Text,
    Backspace,
    Return
};

class Keyboard
{
public:
    // The first responder takes the keyboard with itself and gives it up with
    // nullptr.
    void setTarget(KeyboardTarget* target);
    KeyboardTarget* target() const { return target_; }
    // True while a target takes typing: the window turns on its text input.
    bool active() const { return target_ != nullptr; }

    // Queues typed text (malformed UTF-8 and control characters are dropped)
    // or a key.
    void type(std::string_view text);
    void press(Typing key);

    // Hands the queued typing, in order, to the target of the moment (after a
    // Return that moves editing on, the next first responder); with none, the
    // rest is dropped.
    void deliver();
    bool pending() const { return !queue_.empty(); }

private:
    struct Typed
    {
        Typing kind;
        std::string text;
    };

    KeyboardTarget* target_ = nullptr;
    std::vector<Typed> queue_;
};

// The process's one keyboard, as the phone has one.
Keyboard& keyboard();

// Well-formed UTF-8 with no control characters (below U+0020, U+007F and the
// C1 controls), as the keyboard types it.
bool isTypableText(std::string_view text);

} // namespace platform

// A first responder that writes down what the keyboard gives it: the text as
// typed, "<BS>" for a Backspace and "<RET>" for a Return.
#pragma once

#include "platform/Keyboard.h"

#include <functional>
#include <string>

struct TypingRecorder : platform::KeyboardTarget
{
    void insertText(std::string_view text) override { typed += text; }
    void deleteBackward() override { typed += "<BS>"; }
    void insertReturn() override
    {
        typed += "<RET>";
        if (onReturn)
            onReturn();
    }

    std::string typed;
    std::function<void()> onReturn;
};

// Takes the process's keyboard for a test and hides it again after.
class KeyboardTaken
{
public:
    explicit KeyboardTaken(platform::KeyboardTarget* target)
    {
        platform::keyboard().setTarget(target);
    }
    ~KeyboardTaken()
    {
        platform::keyboard().setTarget(nullptr);
        platform::keyboard().deliver();
    }
    KeyboardTaken(const KeyboardTaken&) = delete;
    KeyboardTaken& operator=(const KeyboardTaken&) = delete;
};

/*
 * Queues typed text, Backspace and Return, and hands them in order to the current target when
 * deliver() is called.
 */
#include "platform/Keyboard.h"

#include "printableText.h"

namespace platform
{

Keyboard& keyboard()
{
    static Keyboard theKeyboard;
    return theKeyboard;
}

// Refuses control characters, tab and newline included, and bytes for which no UTF-8 sequence is
// found. Empty text passes, so callers check for it themselves.
bool isTypableText(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();)
    {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80)
        {
            const std::size_t length = irr::core::utf8SequenceLength(text.substr(i));
            if (length == 0)
                return false;
            i += length;
            continue;
        }
        if (c < 0x20 || c == 0x7F)
            return false;
        ++i;
    }
    return true;
}

void Keyboard::setTarget(KeyboardTarget* target)
{
    target_ = target;
}

void Keyboard::type(std::string_view text)
{
    if (text.empty() || !isTypableText(text))
        return;
    // Text typed in a row is joined: "ab" then "c" arrives as one insertText("abc"), unless a
    // Backspace or Return came between.
    if (!queue_.empty() && queue_.back().kind == Typing::Text)
        queue_.back().text.append(text);
    else
        queue_.push_back({Typing::Text, std::string(text)});
}

void Keyboard::press(Typing key)
{
    // Text needs characters to go with it, so it has to come through type().
    if (key == Typing::Text)
        return;
    queue_.push_back({key, {}});
}

void Keyboard::deliver()
{
    // The queue is emptied first, so what a target types during delivery waits for the next
    // deliver().
    std::vector<Typed> typed;
    typed.swap(queue_);
    for (const Typed& entry : typed)
    {
        // A Return may end the editing: what follows goes to the next first
        // responder, or nowhere once the keyboard is hidden.
        if (!target_)
            return;
        switch (entry.kind)
        {
        case Typing::Text:
            target_->insertText(entry.text);
            break;
        case Typing::Backspace:
            target_->deleteBackward();
            break;
        case Typing::Return:
            target_->insertReturn();
            break;
        }
    }
}

} // namespace platform

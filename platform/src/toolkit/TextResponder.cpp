/*
 * Tracks which text view, at most one, is being edited and points the keyboard at it. A touch that
 * ends inside a view starts editing there, and the previous holder gives up first. Ranges count
 * characters, not bytes, so replace decodes the stored UTF-8, edits it and encodes it again.
 */
#include "platform/toolkit/TextResponder.h"

#include "platform/toolkit/DrawContext.h"
#include "platform/toolkit/Utf8.h"

#include <cmath>

namespace toolkit
{

namespace
{
TextResponder* g_firstResponder = nullptr;
}

// The caret's colour, the phone's blue.
static constexpr Color CaretColor = Color::rgb8(66, 107, 242);

TextResponder::TextResponder(const Rect& frame) : View(frame) {}

TextResponder::~TextResponder()
{
    // The keyboard must not type into a view that is gone.
    if (g_firstResponder == this)
    {
        g_firstResponder = nullptr;
        platform::keyboard().setTarget(nullptr);
    }
}

TextResponder* TextResponder::firstResponder()
{
    return g_firstResponder;
}

bool TextResponder::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    if (!canEdit() || !shouldBeginEditing())
        return false;
    // Resigning clears the shared pointer and the keyboard's target, so it has to come before both
    // are set for this view.
    if (g_firstResponder)
        g_firstResponder->resignFirstResponder();
    g_firstResponder = this;
    platform::keyboard().setTarget(this);
    willBeginEditing();
    didBeginEditing();
    return true;
}

bool TextResponder::resignFirstResponder()
{
    if (!isFirstResponder())
        return true;
    // Cleared before didEndEditing, so that the hook already finds no first responder.
    g_firstResponder = nullptr;
    platform::keyboard().setTarget(nullptr);
    didEndEditing();
    return true;
}

void TextResponder::setText(std::string text)
{
    text_ = std::move(text);
}

std::size_t TextResponder::length() const
{
    return decodeUtf8(text_).size();
}

void TextResponder::touchesEnded(const Touch& touch)
{
    if (bounds().contains(touch.locationIn(*this)))
        becomeFirstResponder();
}

void TextResponder::didMoveToWindow()
{
    if (!window())
        resignFirstResponder();
}

void TextResponder::replace(TextRange range, std::string_view replacement)
{
    std::u32string characters = decodeUtf8(text_);
    // Both ends are clamped: the range {10, 5} on a text of 4 characters becomes an insertion at
    // 4.
    const std::size_t at = std::min(range.location, characters.size());
    characters.replace(at, std::min(range.length, characters.size() - at), decodeUtf8(replacement));
    setText(encodeUtf8(characters));
}

TextRange TextResponder::lastCharacter() const
{
    const std::size_t count = length();
    return count == 0 ? TextRange{0, 0} : TextRange{count - 1, 1};
}

void TextResponder::drawCaret(DrawContext& context, Point topLeft, float height) const
{
    // The caret shows for the first half of a cycle two CaretBlink long: 2.5 blinks leave 0.5 and
    // it shows, 3.5 leave 1.5 and it doesn't.
    if (!isFirstResponder() || std::fmod(context.time(), 2 * CaretBlink) >= CaretBlink)
        return;
    context.fillRect({topLeft.x, topLeft.y, 2, height}, CaretColor);
}

} // namespace toolkit

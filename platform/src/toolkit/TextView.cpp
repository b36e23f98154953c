/*
 * A wrapped, editable text box that tells a delegate about its editing. Typing, deleting and line
 * breaks all pass through change, which asks the delegate, replaces the characters, moves the
 * selection to the end and then reports. Typed text goes to the end of the text, wherever the
 * selection lies. Drawing wraps the text anew and puts the caret after the last line.
 */
#include "platform/toolkit/TextView.h"

#include "platform/toolkit/DrawContext.h"
#include "platform/toolkit/TextEngine.h"
#include "platform/toolkit/TextLayout.h"

#include <algorithm>
#include <limits>

namespace toolkit
{

TextView::TextView(const Rect& frame) : TextResponder(frame)
{
    setBackgroundColor(Color::white());
    // While editing, draw may start above the top edge; clipping hides the lines pushed out there.
    setClipsToBounds(true);
}

void TextView::setEditable(bool editable)
{
    editable_ = editable;
    if (!editable)
        resignFirstResponder();
}

void TextView::setSelectedRange(TextRange range)
{
    // The location is clamped first, so the subtraction can't wrap below zero: with 5 characters,
    // {3, 10} becomes {3, 2}. Setting the range it already has tells the delegate nothing.
    const std::size_t count = length();
    range.location = std::min(range.location, count);
    range.length = std::min(range.length, count - range.location);
    if (range == selection_)
        return;
    selection_ = range;
    if (delegate_)
        delegate_->textViewDidChangeSelection(*this);
}

void TextView::setText(std::string text)
{
    TextResponder::setText(std::move(text));
    // A shorter text could leave the selection past its end. It is pulled back in the field
    // itself, so the delegate isn't told of this.
    const std::size_t count = length();
    selection_.location = std::min(selection_.location, count);
    selection_.length = std::min(selection_.length, count - selection_.location);
}

bool TextView::shouldBeginEditing()
{
    return !delegate_ || delegate_->textViewShouldBeginEditing(*this);
}

void TextView::didBeginEditing()
{
    setSelectedRange({length(), 0});
    if (delegate_)
        delegate_->textViewDidBeginEditing(*this);
}

void TextView::didEndEditing()
{
    if (delegate_)
        delegate_->textViewDidEndEditing(*this);
}

void TextView::change(TextRange range, std::string_view replacement)
{
    // A refusal leaves both text and selection as they were; without a delegate the change goes
    // ahead.
    if (delegate_ && !delegate_->textViewShouldChangeText(*this, range, replacement))
        return;
    replace(range, replacement);
    setSelectedRange({length(), 0});
    if (delegate_)
        delegate_->textViewDidChange(*this);
}

void TextView::insertText(std::string_view text)
{
    change({length(), 0}, text);
}

void TextView::deleteBackward()
{
    // On empty text the range has no length, so the delegate isn't asked about a deletion that
    // would do nothing.
    const TextRange last = lastCharacter();
    if (last.length > 0)
        change(last, {});
}

void TextView::insertReturn()
{
    change({length(), 0}, "\n");
}

std::vector<std::u32string> TextView::drawnLines() const
{
    // A view narrower than its two insets gives width 0, not a negative one. The unlimited height
    // keeps the layout from dropping lines, which draw needs to find the last ones.
    const float width = std::max(0.0f, frame().width - 2 * InsetX);
    return layoutText(text(), font(), {width, std::numeric_limits<float>::max()},
                      LineBreak::WordWrap)
        .lines;
}

View* TextView::hitTest(Point point)
{
    // A view that can't be edited lets the touch go on to whatever lies behind it.
    return editable_ ? TextResponder::hitTest(point) : nullptr;
}

void TextView::draw(DrawContext& context)
{
    TextEngine& engine = TextEngine::shared();
    const Rect area = bounds();
    const float lineHeight = engine.metrics(font()).lineHeight;
    const std::vector<std::u32string> lines = drawnLines();
    const float room = area.width - 2 * InsetX;
    float y = area.y + InsetTop;
    // While edited, text taller than the view shows its last lines.
    const float textHeight =
        lineHeight * static_cast<float>(std::max<std::size_t>(1, lines.size()));
    if (isFirstResponder() && InsetTop + textHeight > area.height)
        y -= InsetTop + textHeight - area.height;
    // The caret follows the last line (after a closing line break, the
    // empty line the wrap ends with).
    float caretX = area.x + InsetX;
    // Without any lines the loop doesn't run, and the caret stays at the left inset of the first
    // line.
    float caretY = y;
    for (const std::u32string& line : lines)
    {
        const float width = engine.measureWidth(line, font());
        float x = area.x + InsetX;
        if (textAlignment() == TextAlignment::Center)
            x += (room - width) / 2;
        else if (textAlignment() == TextAlignment::Right)
            x += room - width;
        engine.drawLine(context, line, font(), {x, y}, textColor());
        caretX = x + width;
        caretY = y;
        y += lineHeight;
    }
    drawCaret(context, {caretX, caretY}, lineHeight);
}

} // namespace toolkit

/*
 * Edits and draws a single line of text, with insertion and deletion only at its end. Each
 * keystroke is turned into a range, offered to the delegate, and applied through replace unless
 * the delegate refuses. Without a delegate, editing and changes are allowed. Drawing measures the
 * shown string through the shared TextEngine and derives the text position and the caret from that
 * width.
 */
#include "platform/toolkit/TextField.h"

#include "platform/toolkit/DrawContext.h"
#include "platform/toolkit/Shapes.h"
#include "platform/toolkit/TextEngine.h"

#include <algorithm>

namespace toolkit
{

static constexpr Color PlaceholderColor = Color::gray(0.7f);
static constexpr Color BorderColor = Color::gray(0.6f);

TextField::TextField(const Rect& frame) : TextResponder(frame) {}

void TextField::setEnabled(bool enabled)
{
    enabled_ = enabled;
    // A disabled field gives up the keyboard focus, and hitTest then keeps touches away from it.
    if (!enabled)
        resignFirstResponder();
}

bool TextField::shouldBeginEditing()
{
    return !delegate_ || delegate_->textFieldShouldBeginEditing(*this);
}

void TextField::willBeginEditing()
{
    // This clearing does not ask textFieldShouldChangeCharacters.
    if (clearsOnBegin_)
        setText({});
}

void TextField::didBeginEditing()
{
    if (delegate_)
        delegate_->textFieldDidBeginEditing(*this);
}

void TextField::didEndEditing()
{
    if (delegate_)
        delegate_->textFieldDidEndEditing(*this);
}

void TextField::insertText(std::string_view text)
{
    // An empty range behind the last character: for "abc" it is {3, 0}.
    const TextRange end{length(), 0};
    if (delegate_ && !delegate_->textFieldShouldChangeCharacters(*this, end, text))
        return;
    replace(end, text);
}

void TextField::deleteBackward()
{
    const TextRange last = lastCharacter();
    // In an empty field the delegate is not asked at all.
    if (last.length == 0)
        return;
    if (delegate_ && !delegate_->textFieldShouldChangeCharacters(*this, last, {}))
        return;
    replace(last, {});
}

void TextField::insertReturn()
{
    // The delegate's answer is not used, and no line break enters the text.
    if (delegate_)
        delegate_->textFieldShouldReturn(*this);
}

View* TextField::hitTest(Point point)
{
    return enabled_ ? TextResponder::hitTest(point) : nullptr;
}

float TextField::textInset() const
{
    switch (border_)
    {
    case TextBorderStyle::None:
        return 0;
    case TextBorderStyle::Line:
        return 2;
    case TextBorderStyle::Bezel:
    case TextBorderStyle::RoundedRect:
        return 7;
    }
    return 0;
}

void TextField::draw(DrawContext& context)
{
    const Rect area = bounds();
    switch (border_)
    {
    case TextBorderStyle::None:
        break;
    case TextBorderStyle::Line:
        fillRoundedRect(context, area, 0, Color::clear(), Color::black(), 1);
        break;
    case TextBorderStyle::Bezel:
        fillRoundedRect(context, area, 0, Color::white(), BorderColor, 2);
        break;
    case TextBorderStyle::RoundedRect:
        fillRoundedRect(context, area, 6, Color::white(), BorderColor, 1);
        break;
    }
    TextEngine& engine = TextEngine::shared();
    const float lineHeight = engine.metrics(font()).lineHeight;
    const bool showsPlaceholder = text().empty() && !placeholder_.empty();
    const std::string& shown = showsPlaceholder ? placeholder_ : text();
    const float inset = textInset();
    const float room = area.width - 2 * inset;
    const float width = engine.measureWidth(shown, font());
    float x = area.x + inset;
    // Alignment counts only while the text fits. With a width of 120 and room for 100, editing
    // shifts the text 20 to the left to show its end; otherwise its start is shown.
    if (width > room)
    {
        // A text longer than the field shows its end while it is edited.
        if (isFirstResponder())
            x -= width - room;
    }
    else if (textAlignment() == TextAlignment::Center)
        x += (room - width) / 2;
    else if (textAlignment() == TextAlignment::Right)
        x += room - width;
    const float y = area.y + (area.height - lineHeight) / 2;
    context.save();
    context.clip({area.x + inset, area.y, room, area.height});
    if (!shown.empty())
        context.drawText(shown, font(), {x, y}, showsPlaceholder ? PlaceholderColor : textColor());
    context.restore();
    // Drawn after the text clip is lifted. Over a placeholder the caret stands at its start, and
    // the minimum keeps it within the right inset.
    drawCaret(context, {std::min(x + (showsPlaceholder ? 0 : width), area.right() - inset), y},
              lineHeight);
}

} // namespace toolkit

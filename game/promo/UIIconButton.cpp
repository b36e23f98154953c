#include "UIIconButton.h"

UIIconButton::UIIconButton(const toolkit::Rect& frame) : toolkit::Button(frame) {}

bool UIIconButton::outside(toolkit::Point point, toolkit::Size size)
{
    return point.x < 0 || point.y < 0 || point.x > size.width || point.y > size.height;
}

// The button's own move handling would give the highlight back when the
// finger returns; here it stays off until the touch ends.
void UIIconButton::touchesMoved(const toolkit::Touch& touch)
{
    if (outside(touch.locationIn(*this), bounds().size()))
    {
        setHighlighted(false);
        setSelected(false);
    }
}

void UIIconButton::touchesEnded(const toolkit::Touch& touch)
{
    if (highlighted())
    {
        toolkit::Button::touchesEnded(touch);
        return;
    }
    setHighlighted(false);
    setSelected(false);
}

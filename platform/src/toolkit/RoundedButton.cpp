/*
 * Paints a bordered rounded face beneath whatever the base button draws, and picks the face and
 * title colours by control state.
 */
#include "platform/toolkit/RoundedButton.h"

#include "platform/toolkit/Shapes.h"

namespace toolkit
{

RoundedButton::RoundedButton(const Rect& frame) : Button(frame)
{
    titleLabel().setFont(Font::boldSystem(15));
    setTitleColor(TitleColor, ControlState::Normal);
    setTitleColor(Color::white(), ControlState::Highlighted);
    setTitleColor(Color::gray(0.55f), ControlState::Disabled);
}

Color RoundedButton::faceColor() const
{
    return currentState() == ControlState::Highlighted ? PressedColor : FaceColor;
}

void RoundedButton::drawBackground(DrawContext& context)
{
    fillRoundedRect(context, bounds(), CornerRadius, faceColor(), BorderColor, 1);
    // Comes last, so that the base button's own background lies over the face.
    Button::drawBackground(context);
}

} // namespace toolkit

// The rounded-rectangle button: a white rounded face with a grey border and a
// bold blue title, painted blue with a white title while the finger holds it.
// Images and a background image, when set, draw over the face as on any
// button.
#pragma once

#include "platform/toolkit/Button.h"

namespace toolkit
{

class RoundedButton : public Button
{
public:
    static constexpr float CornerRadius = 9;
    static constexpr Color FaceColor = Color::white();
    static constexpr Color PressedColor = Color::rgb8(4, 122, 237);
    static constexpr Color BorderColor = Color::gray(0.6f);
    static constexpr Color TitleColor = Color::rgb8(50, 79, 133);

    explicit RoundedButton(const Rect& frame = {});

    // The face's colour in the current state.
    Color faceColor() const;

protected:
    void drawBackground(DrawContext& context) override;
};

} // namespace toolkit

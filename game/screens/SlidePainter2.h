// The rank bar of the match summary: the bar's frame, its filling shown up
// to the share of the slide's value, and a glint running along it.
#pragma once

#include "ui/ISelfPainter.h"

#include "matrix4.h"

namespace ui
{
class Slide;
} // namespace ui

class SlidePainter2 : public ISelfPainter
{
public:
    explicit SlidePainter2(ui::Slide* slide) : m_slide(slide) {}

    void Draw(irr::core::matrix4& m, float x, float y, float rotation, float scaleX, float scaleY,
              int colour, int flags, irr::core::rect<int> clip) override;

    // Where the value lies in the slide's range, 0 to 1.
    float fillFraction() const;
    // The screen x where a filling of that share ends under the placement:
    // the bar runs from -51 to 51 around its point.
    static int fillEdge(const irr::core::matrix4& placed, float fraction);

    static constexpr int kFrame = 2;
    static constexpr int kFilling = 3;
    static constexpr int kGlint = 0;
    static constexpr float kLength = 102.0f;

    ui::Slide* m_slide;
};

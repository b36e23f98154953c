// Painters of the value bars and of the scroll bar.
#pragma once

#include "ISelfPainter.h"
#include "SheetIds.h"

#include "matrix4.h"

namespace ui
{
class Slide;
class AdjustableSlide;
class VScroll;
} // namespace ui

// A bar that grows to its slide's value over m_duration ticks; the screen
// restarts the growth by setting m_time to 0.
class SlidePainter : public ISelfPainter
{
public:
    explicit SlidePainter(ui::Slide* slide) : m_slide(slide) {}

    void Draw(irr::core::matrix4& m, float x, float y, float rotation, float scaleX, float scaleY,
              int colour, int flags, irr::core::rect<int> clip) override;

    // The share of the full length shown now, 0 to 1.
    float fillFraction() const;
    // The screen x where a fill of that share ends under the placement.
    static int fillEdge(const irr::core::matrix4& placed, float fraction);
    // Moves the growth on by one drawn frame.
    void advance();

    // Pixels of the full bar.
    static constexpr float kFillLength = 110.0f;

    float m_time = 0.0f;
    float m_duration = 15.0f;
    ui::Slide* m_slide;
};

class AdjustableSlidePainter : public ISelfPainter
{
public:
    explicit AdjustableSlidePainter(ui::AdjustableSlide* slide) : m_slide(slide) {}

    void Draw(irr::core::matrix4& m, float x, float y, float rotation, float scaleX, float scaleY,
              int colour, int flags, irr::core::rect<int> clip) override;

    bool isActive() const;
    // The knob's x from the bar's centre: -52 at the minimum, +52 at the maximum.
    float knobOffset() const;

    static constexpr float kKnobTravel = 104.0f;

    ui::AdjustableSlide* m_slide;
    int m_sprite = sheet::kIngameInterface;
    int m_barFrameActive = 23;
    int m_barFrameInactive = 22;
    int m_knobFrameActive = 21;
    int m_knobFrameInactive = 20;
    // 0: active while enabled; otherwise while touched.
    int m_activeWhileTouched = 0;
};

class VScrollPainter : public ISelfPainter
{
public:
    explicit VScrollPainter(ui::VScroll* scroll) : m_scroll(scroll) {}

    void Draw(irr::core::matrix4& m, float x, float y, float rotation, float scaleX, float scaleY,
              int colour, int flags, irr::core::rect<int> clip) override;

    // The thumb's y from the track's centre, downward.
    float thumbOffset() const;

    // How much wider the bar is drawn while touched.
    static constexpr float kTouchedWidening = 1.2f;

    ui::VScroll* m_scroll;
    int m_thumbLength = 34;
    int m_trackLength = 128;
    int m_margin = 1;
    int m_sprite = sheet::kIngameInterface;
    int m_trackFrame = 7;
    int m_thumbFrame = 8;
};

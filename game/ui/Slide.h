// Value bars: one only shown, one dragged sideways by the finger.
#pragma once

#include "Widget.h"

namespace ui
{

class Slide : public Widget
{
public:
    using Widget::Widget;

    void accept(WidgetVisitor& visitor) override;
    // Neither snapped nor clamped.
    virtual void SetValue(float value);

    float m_min = 0.0f;
    float m_max = 100.0f;
    float m_value = 100.0f;
};

// Dragging right raises the value; it settles on the step at the release.
class AdjustableSlide : public Slide
{
public:
    using Slide::Slide;

    void accept(WidgetVisitor& visitor) override;
    bool onEvent(const Event& event) override;
    // Snaps to the step; not clamped.
    void SetValue(float value) override;
    float GetValue() const { return m_value; }

    float m_dragScale = 1.0f;
    float m_step = 1.0f;
    float m_valueAtPress = 0.0f;
};

} // namespace ui

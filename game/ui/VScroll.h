// A value dragged up and down by the finger: dragging down raises it, and
// it settles on a multiple of the step when the finger lifts.
#pragma once

#include "Widget.h"

namespace ui
{

class VScroll : public Widget
{
public:
    using Widget::Widget;

    void accept(WidgetVisitor& visitor) override;
    bool onEvent(const Event& event) override;

    virtual void setRect(irr::s32 x, irr::s32 y, irr::s32 w, irr::s32 h);
    // The widget's own rectangle, without the ancestors' offsets.
    virtual irr::core::rect<irr::s32> getRect();
    virtual void SetValueWithoutStep(float value);
    // Snaps to the step; neither setter clamps.
    virtual void SetValue(float value);
    virtual float GetValue();
    virtual void SetMax(float value);
    virtual float GetMax();
    virtual void SetMin(float value);
    virtual float GetMin();

    // Pixels of drag that move the value by one step.
    float m_dragScale = 1.0f;
    float m_step = 1.0f;
    float m_min = 0.0f;
    float m_max = 10.0f;
    float m_value = 0.0f;
    float m_valueAtPress = 0.0f;

protected:
    // The value the finger points at: the value at the press moved by the
    // drag, within the bounds.
    float draggedValue(float pixels);
};

} // namespace ui

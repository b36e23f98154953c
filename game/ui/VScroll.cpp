/*
 * Holds a bounded value that a drag moves; onEvent gives dragTouch one function to work out the
 * value and one to store it.
 */
#include "VScroll.h"

#include "DragTouch.h"
#include "ValueSteps.h"
#include "WidgetVisitor.h"

namespace ui
{

void VScroll::accept(WidgetVisitor& visitor)
{
    offerThenWalk(*this, visitor);
}

float VScroll::draggedValue(float pixels)
{
    // Counting from the value at the press keeps successive moves from adding up. From 4 with step
    // 1, scale 20 and maximum 10, a 50 pixel drag gives 6.5 and a 200 pixel drag stops at 10.
    return clampValue(m_valueAtPress + dragDelta(pixels, m_step, m_dragScale), GetMin(), GetMax());
}

bool VScroll::onEvent(const Event& event)
{
    return dragTouch(
        *this, event, [this](const Event& e) { return draggedValue(static_cast<float>(e.dy)); },
        [this](float value) { m_value = value; });
}

void VScroll::setRect(irr::s32 x, irr::s32 y, irr::s32 w, irr::s32 h)
{
    m_pos = {x, y};
    m_size = {w, h};
}

irr::core::rect<irr::s32> VScroll::getRect()
{
    return {m_pos, m_size};
}

void VScroll::SetValueWithoutStep(float value)
{
    m_value = value;
}

void VScroll::SetValue(float value)
{
    m_value = snapToStep(value, m_step, m_value);
}

float VScroll::GetValue()
{
    return m_value;
}

void VScroll::SetMax(float value)
{
    m_max = value;
}

float VScroll::GetMax()
{
    return m_max;
}

void VScroll::SetMin(float value)
{
    m_min = value;
}

float VScroll::GetMin()
{
    return m_min;
}

} // namespace ui

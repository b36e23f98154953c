/*
 * Offers both value bars to visitors by type and sets their values; the adjustable one also turns
 * a sideways drag into a value.
 */
#include "Slide.h"

#include "DragTouch.h"
#include "ValueSteps.h"
#include "WidgetVisitor.h"

namespace ui
{

void Slide::accept(WidgetVisitor& visitor)
{
    offerThenWalk(*this, visitor);
}

void Slide::SetValue(float value)
{
    m_value = value;
}

void AdjustableSlide::accept(WidgetVisitor& visitor)
{
    offerThenWalk(*this, visitor);
}

bool AdjustableSlide::onEvent(const Event& event)
{
    return dragTouch(
        *this, event,
        [this](const Event& e)
        {
            // The drag counts from the value at the press, so repeated moves do not pile up.
            // Pressed at 48 with a delta of 7 and a maximum of 50, it gives 50.
            const float delta = dragDelta(static_cast<float>(e.dx), m_step, m_dragScale);
            return clampValue(m_valueAtPress + delta, m_min, m_max);
        },
        [this](float value) { m_value = value; });
}

void AdjustableSlide::SetValue(float value)
{
    m_value = snapToStep(value, m_step, m_value);
}

} // namespace ui

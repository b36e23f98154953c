#include "WheelChoice.h"

#include "DragTouch.h"
#include "ValueSteps.h"
#include "WidgetVisitor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ui
{

WheelChoice::WheelChoice(const char* name, const irr::core::position2d<irr::s32>& pos,
                         const irr::core::dimension2d<irr::s32>& size)
    : VScroll(name, pos, size)
{
    m_min = 0.0f;
    m_max = 360.0f;
}

void WheelChoice::accept(WidgetVisitor& visitor)
{
    offerThenWalk(*this, visitor);
}

bool WheelChoice::onEvent(const Event& event)
{
    // Dragging left turns the ring towards the higher items.
    return dragTouch(
        *this, event,
        [this](const Event& e)
        {
            const float delta = dragDelta(static_cast<float>(e.dx), m_step, m_dragScale);
            return static_cast<float>(wrapDegrees(double{m_valueAtPress} - double{delta}));
        },
        [this](float angle) { m_value = angle; });
}

// The angle of the item nearest to angle, in [0, 360); the last half step
// before 360 belongs to item 0.
static double nearestItemAngle(double wrapped, double step)
{
    if (wrapped >= 360.0 - step / 2.0)
        return 0.0;
    return step * std::trunc(wrapped / step + 0.5);
}

void WheelChoice::SetValue(float value)
{
    if (!std::isfinite(value))
        return;
    const double wrapped = wrapDegrees(value);
    // Without a step every angle is its own item.
    if (m_step == 0.0f || !std::isfinite(m_step))
    {
        m_value = static_cast<float>(wrapped);
        return;
    }
    m_value = static_cast<float>(nearestItemAngle(wrapped, m_step));
}

irr::s32 WheelChoice::GetCurChoice()
{
    if (m_step == 0.0f || !std::isfinite(m_step))
        return 0;
    const double wrapped = wrapDegrees(m_value);
    if (wrapped >= 360.0 - double{m_step} / 2.0)
        return 0;
    const double index = std::trunc(wrapped / m_step + 0.5);
    return static_cast<irr::s32>(std::clamp(index, 0.0, double{INT32_MAX}));
}

void WheelChoice::SetMax(float)
{
    m_max = 360.0f;
}

void WheelChoice::SetMin(float)
{
    m_min = 0.0f;
}

} // namespace ui

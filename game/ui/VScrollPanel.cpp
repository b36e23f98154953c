/*
 * Keeps the children's offset in step with the scroll value, both while dragging and when the
 * value is set.
 */
#include "VScrollPanel.h"

#include "DragTouch.h"
#include "ValueSteps.h"
#include "WidgetVisitor.h"

namespace ui
{

void VScrollPanel::accept(WidgetVisitor& visitor)
{
    offerThenWalk(*this, visitor);
}

bool VScrollPanel::onEvent(const Event& event)
{
    // The sign is turned for content: with step and scale 1, dy of -30 raises the value by 30 and
    // moves the offset 30 up.
    return dragTouch(
        *this, event, [this](const Event& e) { return draggedValue(-static_cast<float>(e.dy)); },
        [this](float value)
        {
            m_value = value;
            m_offset = {0, scrollOffset(value)};
        });
}

void VScrollPanel::setRect(irr::s32 x, irr::s32 y, irr::s32 w, irr::s32 h)
{
    m_pos = {x, y};
    m_size = {w, h};
}

void VScrollPanel::SetValue(float value)
{
    m_offset.X = 0;
    m_value = snapToStep(value, m_step, m_value);
    m_offset.Y = scrollOffset(m_value);
}

} // namespace ui

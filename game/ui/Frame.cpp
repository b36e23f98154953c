#include "Frame.h"

#include "WidgetVisitor.h"

namespace ui
{

void Frame::accept(WidgetVisitor& visitor)
{
    offerThenWalk(*this, visitor);
}

bool Frame::onEvent(const Event& event)
{
    bool result = false;
    const Route routed = route(event, result);
    if (routed == Route::Ignored || routed == Route::Forwarded)
        return result;
    const TouchStep step = followPress(event, IsHit(event.x, event.y));
    if (step == TouchStep::None)
        return false;
    if (step == TouchStep::Moved)
        m_state = 2;
    _m_process_event_map(event);
    // A frame keeps only its own press and a release it captured; moves
    // and releases go on whatever m_passEvents says.
    if (event.type == EVENT_TOUCH_DOWN)
        return m_state == 1 && !m_passPress;
    if (routed == Route::Captured && isRelease(event))
        return endCapture(event);
    return false;
}

} // namespace ui

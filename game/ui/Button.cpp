/*
 * Decides when a button is pressed and which events reach its event map. onEvent asks route first
 * and stops if the event was ignored or forwarded. The rest goes through trackEveryPoint when
 * m_trackInside is set, otherwise through followPress, and claim gives the result.
 */
#include "Button.h"

#include "WidgetVisitor.h"

namespace ui
{

Button::Button(const char* name, const irr::core::position2d<irr::s32>& pos,
               const irr::core::dimension2d<irr::s32>& size)
    : Widget(name, pos, size)
{
    m_passEvents = true;
}

void Button::accept(WidgetVisitor& visitor)
{
    offerThenWalk(*this, visitor);
}

// Every event is hit-tested at its current point: sliding onto the button
// presses it, sliding off releases it.
void Button::trackEveryPoint(const Event& event)
{
    // Where the event ends up: x 100 with dx 5 tests 105. A touch down presses by its start point
    // instead, yet reaches the event map by this one.
    const irr::s32 cx = event.x + event.dx;
    const irr::s32 cy = event.y + event.dy;
    if (event.type == EVENT_TOUCH_DOWN)
    {
        if (IsHit(event.x, event.y))
            press(event);
    }
    else if (event.type == EVENT_TOUCH_MOVED)
    {
        if (!IsHit(cx, cy))
            unpress(event);
        if (IsHit(cx, cy))
            press(event);
    }
    else if (isRelease(event))
    {
        unpress(event);
    }
    if (IsHit(cx, cy))
        _m_process_event_map(event);
}

bool Button::onEvent(const Event& event)
{
    bool result = false;
    const Route routed = route(event, result);
    if (routed == Route::Ignored || routed == Route::Forwarded)
        return result;
    if (m_trackInside)
    {
        trackEveryPoint(event);
    }
    else
    {
        if (followPress(event, IsHit(event.x, event.y)) == TouchStep::None)
            return false;
        _m_process_event_map(event);
    }
    return claim(event, routed == Route::Captured);
}

} // namespace ui

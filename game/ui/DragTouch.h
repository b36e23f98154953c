// The shared touch handling of the widgets that drag a value.
#pragma once

#include "Widget.h"

namespace ui
{

// A press on the widget captures the touch; moves call follow(target(event))
// for the value under the finger, and the release sets that value, posting a
// change when it differs from the value at the press. True when absorbed.
template <class W, class Target, class Follow>
bool Widget::dragTouch(W& widget, const Event& event, Target target, Follow follow)
{
    bool result = false;
    const Route routed = widget.route(event, result);
    if (routed == Route::Ignored || routed == Route::Forwarded)
        return result;
    const bool hitDown = event.type == EVENT_TOUCH_DOWN && widget.IsHit(event.x, event.y);
    if (!hitDown && !widget.isOwnTouch(event))
        return false;
    if (event.type == EVENT_TOUCH_DOWN)
    {
        widget.press(event);
        widget.SetFocus();
        widget.m_valueAtPress = widget.GetValue();
    }
    else if (event.type == EVENT_TOUCH_MOVED)
    {
        widget.m_state = 2;
        follow(target(event));
    }
    else if (isRelease(event))
    {
        widget.unpress(event);
        widget.SetValue(target(event));
        if (widget.GetValue() != widget.m_valueAtPress)
            widget.postValueChanged();
        widget.m_valueAtPress = widget.GetValue();
    }
    widget._m_process_event_map(event);
    return widget.claim(event, routed == Route::Captured);
}

} // namespace ui

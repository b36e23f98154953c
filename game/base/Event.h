// The game event record that the event queue carries by value.
#pragma once

#include "irrTypes.h"

enum EventType : irr::s32
{
    EVENT_NONE = 0,
    EVENT_TOUCH_DOWN = 1,
    EVENT_TOUCH_MOVED = 4,
    EVENT_TAP_RELEASE = 16,
    EVENT_DRAG_RELEASE = 18,
    EVENT_VALUE_CHANGED = 32
};

// Every producer fills every member; what it does not use stays 0.
struct Event
{
    irr::s32 type = EVENT_NONE;
    // For touches: where the touch went down, in 480 by 320 game coordinates.
    irr::s32 x = 0;
    irr::s32 y = 0;
    // From (x, y) to the touch's current position.
    irr::s32 dx = 0;
    irr::s32 dy = 0;
    irr::s32 touchId = 0;
    // Seconds still to wait before delivery.
    irr::f32 delay = 0.0f;
    irr::s32 reserved = 0;
    irr::u8 reservedBytes[2] = {0, 0};
    // Written by the widget toolkit just before it calls a bound handler.
    irr::s32 handlerId = 0;
    // The widget that posted a value-changed event.
    const void* source = nullptr;
    // Milliseconds: the touch-down time of the event's touch.
    irr::s32 time = 0;
};

// Touch events and a recording screen for the widget tests.
#pragma once

#include "base/Event.h"
#include "base/EventManager.h"
#include "ui/Widget.h"

#include <initializer_list>
#include <vector>

namespace widgettest
{

inline Event touch(irr::s32 type, irr::s32 x, irr::s32 y, irr::s32 dx = 0, irr::s32 dy = 0,
                   irr::s32 slot = 0)
{
    Event event;
    event.type = type;
    event.x = x;
    event.y = y;
    event.dx = dx;
    event.dy = dy;
    event.touchId = slot;
    return event;
}

inline Event down(irr::s32 x, irr::s32 y, irr::s32 slot = 0)
{
    return touch(EVENT_TOUCH_DOWN, x, y, 0, 0, slot);
}

inline Event move(irr::s32 x, irr::s32 y, irr::s32 dx, irr::s32 dy)
{
    return touch(EVENT_TOUCH_MOVED, x, y, dx, dy);
}

inline Event release(irr::s32 x, irr::s32 y, irr::s32 dx = 0, irr::s32 dy = 0)
{
    return touch(dx == 0 && dy == 0 ? EVENT_TAP_RELEASE : EVENT_DRAG_RELEASE, x, y, dx, dy);
}

// A screen whose handlers note what reached them.
struct Call
{
    irr::s32 userData;
    irr::s32 type;
    bool operator==(const Call&) const = default;
};

class RecordingScreen
{
public:
    bool onTouch(const Event& event)
    {
        calls.push_back({event.handlerId, event.type});
        return handlerResult;
    }

    // Binds the types to the widget; the user data tells the handlers apart.
    void bind(ui::Widget& widget, std::initializer_list<irr::s32> types, irr::s32 userData)
    {
        for (const irr::s32 type : types)
            widget.make_event(type, *this, &RecordingScreen::onTouch, userData);
    }

    std::vector<Call> calls;
    bool handlerResult = false;
};

// Clears the shared queue and focus around each test.
struct CleanEvents
{
    CleanEvents()
    {
        EventManager::events_.clear();
        EventManager::list_.clear();
        ui::Widget::FocusWidget = nullptr;
    }
    ~CleanEvents()
    {
        EventManager::events_.clear();
        EventManager::list_.clear();
        ui::Widget::FocusWidget = nullptr;
    }
};

} // namespace widgettest

// The global queue of game events and the listeners it delivers them to.
#pragma once

#include "Event.h"

#include <deque>
#include <list>

class EventListener;

class EventManager
{
public:
    // Delivers every queued event, those posted meanwhile included.
    static void update(float dt);

    // Front = next to deliver; producers append at the back.
    static std::deque<Event> events_;
    // In the order added; screens append their root widget when they gain the
    // focus and remove it when they lose it.
    static std::list<EventListener*> list_;
};

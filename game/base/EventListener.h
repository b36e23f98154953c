// Receiver of queued game events.
#pragma once

struct Event;

class EventListener
{
public:
    virtual ~EventListener() = default;

    // True when the event was handled: no later listener sees it.
    virtual bool onEvent(const Event& event);
};

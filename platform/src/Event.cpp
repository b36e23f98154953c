/*
 * Builds events, renders them as one line of text and takes them from the front of a queue. The
 * `type` tag decides which payload of an Event has meaning: the builders set the two together, and
 * describe reads only the payload the tag names. No builder assigns `time`, so a caller that wants
 * a timestamp sets it on the result.
 */
#include "platform/Event.h"

#include <cstdio>

namespace platform
{

Event touchEvent(const TouchEvent& touch)
{
    Event event;
    event.type = EventType::Touch;
    event.touch = touch;
    return event;
}

Event accelerationEvent(const Acceleration& acceleration)
{
    Event event;
    event.type = EventType::Acceleration;
    event.acceleration = acceleration;
    return event;
}

Event plainEvent(EventType type)
{
    // The payloads keep whatever Event's own initialisation gives them, so this suits types that
    // carry none.
    Event event;
    event.type = type;
    return event;
}

static const char* phaseName(TouchPhase phase)
{
    switch (phase)
    {
    case TouchPhase::Began:
        return "began";
    case TouchPhase::Moved:
        return "moved";
    case TouchPhase::Ended:
        return "ended";
    case TouchPhase::Cancelled:
        return "cancelled";
    }
    // Reached only by a value outside the enumerators; with no default label, compilers can warn
    // when a new phase lacks a case.
    return "?";
}

static const char* typeName(EventType type)
{
    switch (type)
    {
    case EventType::Touch:
        return "touch";
    case EventType::Acceleration:
        return "tilt";
    case EventType::ResignActive:
        return "resign-active";
    case EventType::BecomeActive:
        return "become-active";
    case EventType::InterruptionBegan:
        return "interruption-began";
    case EventType::InterruptionEnded:
        return "interruption-ended";
    case EventType::Quit:
        return "quit";
    }
    return "?";
}

std::string describe(const Event& event)
{
    char text[160];
    if (event.type == EventType::Touch)
    {
        const TouchEvent& t = event.touch;
        std::snprintf(text, sizeof text, "%.4f touch %u %s (%g, %g) from (%g, %g) taps %d",
                      event.time, t.finger, phaseName(t.phase), t.x, t.y, t.previousX, t.previousY,
                      t.tapCount);
    }
    else if (event.type == EventType::Acceleration)
    {
        const Acceleration& a = event.acceleration;
        std::snprintf(text, sizeof text, "%.4f tilt %g %g %g", event.time, a.x, a.y, a.z);
    }
    else
    {
        std::snprintf(text, sizeof text, "%.4f %s", event.time, typeName(event.type));
    }
    // snprintf cuts longer text at 159 characters and still terminates it. A Quit event at time
    // 1.5 reads "1.5000 quit".
    return text;
}

bool EventQueue::pop(Event& event)
{
    // An empty queue leaves `event` as it was.
    if (events_.empty())
        return false;
    event = events_.front();
    events_.pop_front();
    return true;
}

} // namespace platform

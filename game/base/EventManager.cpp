#include "EventManager.h"

#include "EventListener.h"

#include <algorithm>
#include <vector>

std::deque<Event> EventManager::events_;
std::list<EventListener*> EventManager::list_;

bool EventListener::onEvent(const Event&)
{
    return false;
}

static bool isListening(const EventListener* listener)
{
    const auto& listeners = EventManager::list_;
    return std::find(listeners.begin(), listeners.end(), listener) != listeners.end();
}

// True when a listener handled the event.
static bool offer(const Event& event)
{
    // A handler may remove listeners (its own among them): walk a copy and skip
    // the ones that left, rather than an iterator that may dangle.
    const std::vector<EventListener*> listeners(EventManager::list_.begin(),
                                                EventManager::list_.end());
    for (EventListener* listener : listeners)
    {
        if (isListening(listener) && listener->onEvent(event))
            return true;
    }
    return false;
}

void EventManager::update(float dt)
{
    // Waiting events go back to the queue once this call is over: re-queueing
    // them at once spun forever on a frame with no elapsed time, and let no
    // delay last beyond the frame that should have waited.
    std::deque<Event> waiting;
    while (!events_.empty())
    {
        Event offered = events_.front();
        events_.pop_front();
        offered.delay -= dt;
        if (!list_.empty() && offered.delay > 0.0f)
        {
            waiting.push_back(offered);
            continue;
        }
        offer(offered);
    }
    events_ = std::move(waiting);
}

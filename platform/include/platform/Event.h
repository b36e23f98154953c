// What the platform hands the game: touches in the portrait view's points,
// accelerometer readings, focus changes, audio interruptions and the request
// to quit, in the order they happened.
#pragma once

#include <irrTypes.h>

#include <deque>
#include <string>

namespace platform
{

enum class EventType : irr::u8
{
    Touch,
    Acceleration,
    ResignActive,
    BecomeActive,
    InterruptionBegan,
    InterruptionEnded,
    Quit
};

enum class TouchPhase : irr::u8
{
    Began,
    Moved,
    Ended,
    Cancelled
};

// One finger. `finger` names it for as long as it is down: 0 is the mouse's
// left button, other fingers get numbers of their own.
struct TouchEvent
{
    TouchPhase phase = TouchPhase::Began;
    irr::u32 finger = 0;
    irr::f32 x = 0, y = 0;                 // current location, view points
    irr::f32 previousX = 0, previousY = 0; // previous location, view points
    irr::s32 tapCount = 0;
    bool operator==(const TouchEvent&) const = default;
};

// In units of gravity, on the phone's axes (x across the portrait screen,
// y along it, z out of the screen).
struct Acceleration
{
    irr::f32 x = 0, y = 0, z = 0;
    bool operator==(const Acceleration&) const = default;
};

struct Event
{
    EventType type = EventType::Quit;
    irr::f64 time = 0;         // seconds on the frame clock when the event was gathered
    TouchEvent touch;          // for EventType::Touch
    Acceleration acceleration; // for EventType::Acceleration
    bool operator==(const Event&) const = default;
};

Event touchEvent(const TouchEvent& touch);
Event accelerationEvent(const Acceleration& acceleration);
Event plainEvent(EventType type);

// One line, for logs and test messages.
std::string describe(const Event& event);

class EventQueue
{
public:
    void push(const Event& event) { events_.push_back(event); }
    bool pop(Event& event);
    bool empty() const { return events_.empty(); }
    std::size_t size() const { return events_.size(); }
    void clear() { events_.clear(); }

private:
    std::deque<Event> events_;
};

} // namespace platform

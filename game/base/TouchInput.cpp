/*
 * Rotates a touch's current and previous view points into the landscape frame, truncates them and
 * packs them into a record. The record's address then travels through an engine user event as an
 * integer, and the receiving side turns it back into a pointer. The event owns nothing, so the
 * record must outlive its posting.
 */
#include "TouchInput.h"

#include <cmath>
#include <cstdint>

static constexpr float kGameWidth = 480.0f;
static constexpr float kGameHeight = 320.0f;

struct RotatedPoint
{
    float x;
    float y;
};

static RotatedPoint rotate(float viewX, float viewY, float rotation)
{
    // The view point (100, 50) becomes (50, 220) at rotation 90 and (430, 100) at 270.
    if (rotation == 90.0f)
        return {viewY, kGameHeight - viewX};
    if (rotation == 270.0f)
        return {kGameWidth - viewY, viewX};
    return {viewX, viewY};
}

// Converting a float outside the int range, or not a number, is undefined.
static irr::s32 truncate(float value)
{
    if (!std::isfinite(value))
        return 0;
    // A million is far beyond the screen yet well inside the range of s32, so the cast below is
    // defined.
    constexpr float kLimit = 1.0e6f;
    if (value > kLimit)
        value = kLimit;
    if (value < -kLimit)
        value = -kLimit;
    return static_cast<irr::s32>(value);
}

UserEventData makeUserEventData(float viewX, float viewY, float previousViewX, float previousViewY,
                                irr::s32 slot, float rotation)
{
    const RotatedPoint current = rotate(viewX, viewY, rotation);
    const RotatedPoint previous = rotate(previousViewX, previousViewY, rotation);
    UserEventData touch;
    touch.x = truncate(current.x);
    touch.y = truncate(current.y);
    touch.prevX = truncate(previous.x);
    touch.prevY = truncate(previous.y);
    touch.touchId = slot;
    return touch;
}

irr::SEvent makeTouchEvent(ETouchPhase phase, const UserEventData& touch)
{
    irr::SEvent event{};
    event.EventType = irr::EET_USER_EVENT;
    event.UserEvent.UserData1 = phase;
    event.UserEvent.UserData2 = reinterpret_cast<std::intptr_t>(&touch);
    return event;
}

const UserEventData* getTouchData(const irr::SEvent& event)
{
    if (event.EventType != irr::EET_USER_EVENT || event.UserEvent.UserData2 == 0)
        return nullptr;
    return reinterpret_cast<const UserEventData*>(event.UserEvent.UserData2);
}

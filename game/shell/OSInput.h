// The game's engine event receiver: turns raw touches into queued game events.
#pragma once

#include "base/UserEventData.h"

#include "IEventReceiver.h"

#include <bitset>

class OSInput : public irr::IEventReceiver
{
public:
    OSInput();

    // The debug overlay and the on-screen controls see each event first; a
    // touch neither takes becomes game events. False for a non-touch event or
    // while blocked.
    bool OnEvent(const irr::SEvent& event) override;
    // Forces a release of every slot.
    void resetOSInput();

    // The game's input-blocked flag: while it is set every event is refused.
    // Not owned; null means never blocked.
    void setInputBlockedFlag(const bool* blocked) { m_inputBlocked = blocked; }

    // False for a slot out of range.
    bool isTouchDown(irr::s32 slot) const;

private:
    struct Position
    {
        irr::s32 x;
        irr::s32 y;
    };

    void touchBegan(const UserEventData& touch);
    void touchMoved(const UserEventData& touch);
    void touchEnded(const UserEventData& touch);
    void postRelease(irr::s32 slot, irr::s32 x, irr::s32 y);

    // One down bit per slot: a bit shared by all touches let one lifted finger
    // silence the moves of every other finger still down.
    std::bitset<MAX_TOUCH_NUM> m_touchState;
    Position m_touchStart[MAX_TOUCH_NUM];
    irr::s32 m_touchDownTime[MAX_TOUCH_NUM];
    const bool* m_inputBlocked = nullptr;
};

/*
 * Turns engine user events that carry touch data into queued game events. OnEvent passes an event
 * through the blocking flag and two earlier receivers, checks the slot, then dispatches on the
 * touch phase. A begin stores the slot's start point and time, which that slot's later move and
 * release events report along with an offset. The down bit ties the phases together: a move or an
 * end for a slot that is not down is dropped.
 */
#include "OSInput.h"

#include "DebugInfo.h"
#include "base/Event.h"
#include "base/EventManager.h"
#include "base/GameClock.h"
#include "base/TouchInput.h"
#include "ui/VisualKeyboard.h"

#include "os.h"

#include <cmath>

OSInput::OSInput()
{
    // resetOSInput reads each slot, touched or not, so the tables need defined values from the
    // start; the bitset clears itself.
    for (irr::s32 slot = 0; slot < MAX_TOUCH_NUM; ++slot)
    {
        m_touchStart[slot] = {0, 0};
        m_touchDownTime[slot] = 0;
    }
}

bool OSInput::isTouchDown(irr::s32 slot) const
{
    // The range check comes first because bitset::test throws on a position past its size.
    return slot >= 0 && slot < MAX_TOUCH_NUM && m_touchState.test(static_cast<size_t>(slot));
}

static bool isValidSlot(irr::s32 slot)
{
    return slot >= 0 && slot < MAX_TOUCH_NUM;
}

bool OSInput::OnEvent(const irr::SEvent& event)
{
    if (m_inputBlocked != nullptr && *m_inputBlocked)
        return false;
    if (DebugInfo::getInstance().OnEvent(event))
        return true;
    if (VisualKeyboard::getInstance().OnEvent(event))
        return true;

    const UserEventData* touch = getTouchData(event);
    if (touch == nullptr)
        return false;
    // The slot indexes the per-slot tables: one out of range would write past them.
    if (!isValidSlot(touch->touchId))
    {
        irr::os::Printer::log("Touch ignored: slot out of range", irr::ELL_WARNING);
        return true;
    }
    switch (event.UserEvent.UserData1)
    {
    case TOUCH_BEGAN:
        touchBegan(*touch);
        break;
    case TOUCH_MOVED:
        touchMoved(*touch);
        break;
    case TOUCH_ENDED:
        touchEnded(*touch);
        break;
    default:
        break;
    }
    return true;
}

void OSInput::touchBegan(const UserEventData& touch)
{
    const irr::s32 slot = touch.touchId;
    m_touchState.set(static_cast<size_t>(slot));
    // Kept for the whole touch: moves and the release report this value, not the moment they
    // happen.
    m_touchDownTime[slot] = static_cast<irr::s32>(gameClock().getRealTime());
    m_touchStart[slot] = {touch.x, touch.y};

    Event down;
    down.type = EVENT_TOUCH_DOWN;
    down.x = touch.x;
    down.y = touch.y;
    down.touchId = slot;
    down.time = static_cast<irr::s32>(gameClock().getTime());
    EventManager::events_.push_back(down);
}

void OSInput::touchMoved(const UserEventData& touch)
{
    const irr::s32 slot = touch.touchId;
    if (!m_touchState.test(static_cast<size_t>(slot)))
        return;
    Event moved;
    moved.type = EVENT_TOUCH_MOVED;
    moved.x = m_touchStart[slot].x;
    moved.y = m_touchStart[slot].y;
    // The offset is measured from the start point, not from the previous move: a touch from (100,
    // 50) now at (130, 40) gives (30, -10).
    moved.dx = touch.x - moved.x;
    moved.dy = touch.y - moved.y;
    moved.touchId = slot;
    moved.time = m_touchDownTime[slot];
    EventManager::events_.push_back(moved);
}

void OSInput::touchEnded(const UserEventData& touch)
{
    const irr::s32 slot = touch.touchId;
    // A touch already released (by a forced reset) would be released twice.
    if (!m_touchState.test(static_cast<size_t>(slot)))
        return;
    postRelease(slot, touch.x, touch.y);
}

void OSInput::postRelease(irr::s32 slot, irr::s32 x, irr::s32 y)
{
    m_touchState.reset(static_cast<size_t>(slot));
    Event released;
    released.x = m_touchStart[slot].x;
    released.y = m_touchStart[slot].y;
    released.dx = x - released.x;
    released.dy = y - released.y;
    // Multiplied as doubles, so that large offsets cannot overflow an s32.
    const double distance = std::sqrt(static_cast<double>(released.dx) * released.dx +
                                      static_cast<double>(released.dy) * released.dy);
    // With whole-number offsets the distance is either 0 or at least 1, so (0, 0) is a tap and (1,
    // 0) already a drag.
    released.type = static_cast<irr::s32>(distance) == 0 ? EVENT_TAP_RELEASE : EVENT_DRAG_RELEASE;
    released.touchId = slot;
    released.time = m_touchDownTime[slot];
    EventManager::events_.push_back(released);
}

// Queues a drag release for slots that were not down as well, with the end point fixed at (1, 1):
// a start of (300, 200) gives the offset (-299, -199).
void OSInput::resetOSInput()
{
    for (irr::s32 slot = 0; slot < MAX_TOUCH_NUM; ++slot)
    {
        m_touchState.reset(static_cast<size_t>(slot));
        Event released;
        released.type = EVENT_DRAG_RELEASE;
        released.x = m_touchStart[slot].x;
        released.y = m_touchStart[slot].y;
        released.dx = 1 - released.x;
        released.dy = 1 - released.y;
        released.touchId = slot;
        released.time = m_touchDownTime[slot];
        EventManager::events_.push_back(released);
    }
}

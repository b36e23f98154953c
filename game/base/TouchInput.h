// Turning a touch in the view's portrait points into the game's touch event.
#pragma once

#include "UserEventData.h"

#include "IEventReceiver.h"

// The view's points rotated by the landscape rotation (90 or 270; any other
// value leaves them as they are) and truncated toward zero.
UserEventData makeUserEventData(float viewX, float viewY, float previousViewX, float previousViewY,
                                irr::s32 slot, float rotation);

// The engine user event that carries the record; valid while the record lives.
irr::SEvent makeTouchEvent(ETouchPhase phase, const UserEventData& touch);

// The record of a touch event, or null for an event that is not a touch.
const UserEventData* getTouchData(const irr::SEvent& event);

// The touch record that a touch's engine user event points to.
#pragma once

#include "irrTypes.h"

// Touch slots are numbered 0 to MAX_TOUCH_NUM - 1 everywhere in the game.
constexpr irr::s32 MAX_TOUCH_NUM = 100;

// The first user word of a touch's engine event.
enum ETouchPhase : irr::s32
{
    TOUCH_BEGAN = 0,
    TOUCH_ENDED = 1,
    TOUCH_MOVED = 2
};

// Game coordinates (480 by 320, y down). Lives on the poster's stack for the
// duration of one posting: receivers copy what they keep.
struct UserEventData
{
    irr::s32 x = 0;
    irr::s32 y = 0;
    irr::s32 prevX = 0;
    irr::s32 prevY = 0;
    irr::s32 touchId = 0;
};

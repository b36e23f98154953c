// Where, relative to the player, a behaviour meets the ball.
#pragma once

#include "irrTypes.h"

struct ActionTrigger
{
    irr::s32 lead[2];
    // In the player's local frame, metres.
    irr::f32 x;
    irr::f32 y;
    irr::f32 z;
    irr::f32 slideDistance;
    irr::s32 trail;

    static const ActionTrigger DEF;
};

inline const ActionTrigger ActionTrigger::DEF{{0, 0}, 0.0f, 0.0f, 0.0f, 1.5f, 0};

static_assert(sizeof(ActionTrigger) == 28);

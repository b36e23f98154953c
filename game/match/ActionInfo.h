// The action record a player's behaviours publish and a network peer's
// player replays: the clip being played, a few flags and, for a strike, the
// launch that goes with it.
#pragma once

#include "irrTypes.h"
#include "vector3d.h"

struct ActionInfo
{
    // Flag bits.
    static constexpr irr::u8 LOOP = 0x02;
    static constexpr irr::u8 ORIENT = 0x04;
    // The record carries a strike, performed at the clip's key time.
    static constexpr irr::u8 KEYED = 0x08;
    static constexpr irr::u8 ADJUST = 0x10;
    static constexpr irr::u8 SERVE = 0x20;
    // Handed to the created action as its flag (the shot was planned to miss).
    static constexpr irr::u8 ACTION_FLAG = 0x40;

    // The clip or action code of the writing behaviour (negative: a virtual clip).
    irr::s8 code = 4;
    irr::u8 flags = LOOP;
    irr::core::vector3df velocity;
    irr::core::vector3df position;
    irr::f32 spin = 0.0f;
};

// The two sides of a match and the player slots that play on them.
#pragma once

#include "irrTypes.h"

namespace matchmodel
{

// One side's score. The two records live for the whole program: every part of
// the match reads them directly.
struct Side
{
    irr::s32 points = 0; // in the current game; tie-break points during a tie-break
    irr::s32 games = 0;  // in the current set
    irr::s32 sets = 0;   // in the match
    const char* name = nullptr;

    static Side HOME;
    static Side AWAY;

    // HOME for 0, AWAY for 1; any other id is a programming error.
    static Side& getSideByID(int id);
};

inline Side Side::HOME{0, 0, 0, "HOME"};
inline Side Side::AWAY{0, 0, 0, "AWAY"};

// 0 for HOME, 1 for AWAY.
inline int getSideID(const Side& side)
{
    return &side == &Side::AWAY ? 1 : 0;
}

inline Side& getOtherSide(const Side& side)
{
    return &side == &Side::HOME ? Side::AWAY : Side::HOME;
}

// A player slot of the match world: 0 and 2 play for HOME, 1 and 3 for AWAY.
enum PlayerID : irr::s32
{
    PLAYER_0 = 0,
    PLAYER_1 = 1,
    PLAYER_2 = 2,
    PLAYER_3 = 3
};

constexpr irr::s32 getPlayerIDValue(PlayerID id)
{
    return static_cast<irr::s32>(id);
}

inline Side* const sideMapping[4] = {&Side::HOME, &Side::AWAY, &Side::HOME, &Side::AWAY};

constexpr PlayerID getPartnerID(PlayerID id)
{
    return static_cast<PlayerID>((getPlayerIDValue(id) + 2) % 4);
}

} // namespace matchmodel

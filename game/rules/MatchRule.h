// The working scoring model of a match. Placeholder until the match rules
// exist: the operations the debug overlay calls, doing nothing.
#pragma once

#include "irrTypes.h"

namespace matchmodel
{

enum PlayerID : irr::s32
{
    PLAYER_0 = 0,
    PLAYER_1 = 1
};

struct Side
{
    irr::s32 points = 0;
    irr::s32 games = 0;
    irr::s32 sets = 0;

    static Side HOME;
    static Side AWAY;
};

inline Side Side::HOME;
inline Side Side::AWAY;

class MatchRule
{
public:
    Side& getPlayerSide(PlayerID player) { return player == PLAYER_0 ? Side::HOME : Side::AWAY; }
    void addScore(Side&) {}
    void setScore(Side&, irr::s32) {}
    void setGamePoint(Side&, irr::s32) {}
    void setSetPoint(Side&, irr::s32) {}
    irr::s32 getGamesPerSet() const { return 3; }
    irr::s32 getSetsPerMatch() const { return 3; }
    void syncState(Side&) {}
};

// Null outside a match.
inline MatchRule* workingMRInstance = nullptr;

} // namespace matchmodel

// The clock the shell's input and tilt handling read their times from.
#pragma once

#include "irrTypes.h"

// Milliseconds, like the engine timer that the game installs as the clock.
class GameClock
{
public:
    virtual ~GameClock() = default;

    // The real clock.
    virtual irr::u32 getRealTime() const = 0;
    // The game clock, which can be stopped and speed-scaled.
    virtual irr::u32 getTime() const = 0;
};

// Until one is installed, both times follow the process's monotonic clock.
GameClock& gameClock();
// Null restores the default clock; the clock is not owned.
void setGameClock(GameClock* clock);

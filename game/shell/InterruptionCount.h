// Nested interruptions of the game (the application going inactive, the audio
// session interrupted): the game pauses at the first and resumes at the last.
#pragma once

#include "irrTypes.h"

// Not locked: the game serialises its pause and resume around these calls.
class InterruptionCount
{
public:
    // True when this interruption pauses the game: the caller then tears down
    // what a pause stops. Nothing is counted before the game exists.
    bool pause(bool gameExists);
    // True when this end resumes the game: no interruption is left.
    bool resume();

    irr::s32 count() const { return m_count; }
    bool isPaused() const { return m_paused; }

private:
    irr::s32 m_count = 0;
    bool m_paused = false;
};

// The match world's shared state. Placeholder until the match simulation
// exists: the members the application shell reads.
#pragma once

#include "irrTypes.h"

class Ball;

class Environment
{
public:
    static Ball* getBall() { return ball; }
    static void setBall(Ball* matchBall) { ball = matchBall; }

    // -1 at start-up, 0 in the menus, 1 while a match runs, 2 in its pause menu.
    static inline irr::s32 GameState = -1;
    // 1 in a network match.
    static inline irr::s32 GameMode = 0;
    // The player's re-orientation option: automatic only when 0.
    static inline irr::s32 ReorientationType = 0;
    static inline bool m_bIsIgmOpenAfterInterrupt = false;
    static inline irr::s32 HandType = 0;

private:
    static inline Ball* ball = nullptr;
};

// A clock the shell tests set by hand, installed for one test's lifetime.
#pragma once

#include "base/GameClock.h"

class FakeGameClock : public GameClock
{
public:
    FakeGameClock() { setGameClock(this); }
    ~FakeGameClock() override { setGameClock(nullptr); }

    irr::u32 getRealTime() const override { return realTime; }
    irr::u32 getTime() const override { return gameTime; }

    irr::u32 realTime = 0;
    irr::u32 gameTime = 0;
};

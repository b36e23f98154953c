// The device's timer: every timer object shows the one process-wide clock.
#pragma once

#include "ITimer.h"
#include "os.h"

namespace irr
{

class CTimer : public ITimer
{
public:
    CTimer() { os::Timer::initTimer(); }

    u32 getRealTime() const override { return os::Timer::getRealTime(); }
    u32 getTime() const override { return os::Timer::getTime(); }
    void setTime(u32 time) override { os::Timer::setTime(time); }
    void stop() override { os::Timer::stopTimer(); }
    void start() override { os::Timer::startTimer(); }
    void setSpeed(f32 speed = 1.0f) override { os::Timer::setSpeed(speed); }
    f32 getSpeed() const override { return os::Timer::getSpeed(); }
    bool isStopped() const override { return os::Timer::isStopped(); }
    void tick() override { os::Timer::tick(); }
};

} // namespace irr

// The engine clock's interface.
#pragma once

#include "IReferenceCounted.h"

namespace irr
{

// Times in milliseconds. The real time is read at every call; the virtual
// time changes only when the clock is ticked.
class ITimer : public virtual IReferenceCounted
{
public:
    virtual ~ITimer() = default;

    // Wall-clock milliseconds, wrapping at 32 bits: take differences unsigned.
    virtual u32 getRealTime() const = 0;
    // The virtual time as of the last tick, scaled by the speed.
    virtual u32 getTime() const = 0;
    // The virtual time restarts from `time` now.
    virtual void setTime(u32 time) = 0;
    // Stops nest: each stop needs its own start before the time runs again.
    virtual void stop() = 0;
    virtual void start() = 0;
    // Virtual milliseconds per real millisecond; a negative speed is taken as 0.
    virtual void setSpeed(f32 speed = 1.0f) = 0;
    virtual f32 getSpeed() const = 0;
    virtual bool isStopped() const = 0;
    // Samples the real time that the virtual time follows (once per frame).
    virtual void tick() = 0;
};

} // namespace irr

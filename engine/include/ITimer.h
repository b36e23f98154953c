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

    virtual u32 getRealTime() const = 0;
    virtual u32 getTime() const = 0;
    virtual void setTime(u32 time) = 0;
    virtual void stop() = 0;
    virtual void start() = 0;
    virtual void setSpeed(f32 speed = 1.0f) = 0;
    virtual f32 getSpeed() const = 0;
    virtual bool isStopped() const = 0;
    virtual void tick() = 0;
};

} // namespace irr

// A repeating timer on a Clock: it falls due once per interval, keeps its
// phase, and never fires twice to catch up after a late poll (frame-based
// animation would run fast otherwise).
#pragma once

#include <irrTypes.h>

namespace platform
{

class Clock;

class FrameTick
{
public:
    static constexpr irr::f64 ActiveInterval = 1.0 / 60.0;
    static constexpr irr::f64 InactiveInterval = 0.2;

    explicit FrameTick(const Clock& clock, irr::f64 interval = ActiveInterval);

    // Restarts the timer: the next tick is one new interval from now.
    void setInterval(irr::f64 seconds);
    irr::f64 interval() const { return interval_; }

    // True once for every tick that has fallen due since the last call.
    bool due();

    // Clock time (nanoseconds) of the next tick.
    irr::u64 nextDeadline() const { return deadline(count_ + 1); }
    // Nanoseconds from now to the next tick, 0 when it is due.
    irr::u64 remaining() const;

private:
    irr::u64 deadline(irr::u64 tick) const;

    const Clock& clock_;
    irr::f64 interval_;
    irr::f64 intervalNanoseconds_;
    irr::u64 anchor_;
    irr::u64 count_ = 0;
};

} // namespace platform

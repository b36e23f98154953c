// The time source of the frame loop. Everything that paces frames or input
// reads one of these, so a test or a deterministic run can substitute its own.
#pragma once

#include <irrTypes.h>

namespace platform
{

class Clock
{
public:
    virtual ~Clock() = default;
    // Monotonic time in nanoseconds from an arbitrary origin.
    virtual irr::u64 nanoseconds() const = 0;

    irr::f64 seconds() const { return static_cast<irr::f64>(nanoseconds()) * 1e-9; }
    irr::u32 milliseconds() const { return static_cast<irr::u32>(nanoseconds() / 1000000u); }
};

// The system's monotonic clock.
class SteadyClock final : public Clock
{
public:
    irr::u64 nanoseconds() const override;
};

// A clock that moves only when told: tests, and runs with a fixed frame time.
class ManualClock final : public Clock
{
public:
    explicit ManualClock(irr::u64 start = 0) : now_(start) {}
    irr::u64 nanoseconds() const override { return now_; }
    void set(irr::u64 nanoseconds) { now_ = nanoseconds; }
    void advance(irr::u64 nanoseconds) { now_ += nanoseconds; }

private:
    irr::u64 now_;
};

// Seconds to whole nanoseconds, rounded; negative or non-finite values give 0.
irr::u64 nanosecondsFromSeconds(irr::f64 seconds);

} // namespace platform

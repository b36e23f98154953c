#include "platform/FrameTick.h"

#include "platform/Clock.h"

#include <cmath>

namespace platform
{

// An interval below this would make the frame loop spin.
static constexpr irr::f64 shortestInterval = 1e-4;

FrameTick::FrameTick(const Clock& clock, irr::f64 interval) : clock_(clock)
{
    setInterval(interval);
}

void FrameTick::setInterval(irr::f64 seconds)
{
    if (!std::isfinite(seconds) || seconds < shortestInterval)
        seconds = shortestInterval;
    interval_ = seconds;
    intervalNanoseconds_ = seconds * 1e9;
    anchor_ = clock_.nanoseconds();
    count_ = 0;
}

irr::u64 FrameTick::deadline(irr::u64 tick) const
{
    return anchor_ +
           static_cast<irr::u64>(std::llround(static_cast<irr::f64>(tick) * intervalNanoseconds_));
}

bool FrameTick::due()
{
    irr::u64 now = clock_.nanoseconds();
    if (now < nextDeadline())
        return false;
    irr::u64 elapsedTicks =
        static_cast<irr::u64>(static_cast<irr::f64>(now - anchor_) / intervalNanoseconds_);
    // Rounding in the division may land one tick short of the deadline just met.
    count_ = elapsedTicks > count_ ? elapsedTicks : count_ + 1;
    while (deadline(count_ + 1) <= now)
        ++count_;
    return true;
}

irr::u64 FrameTick::remaining() const
{
    irr::u64 now = clock_.nanoseconds();
    irr::u64 next = nextDeadline();
    return next > now ? next - now : 0;
}

} // namespace platform

/*
 * Reads the monotonic clock and converts seconds to whole nanoseconds.
 */
#include "platform/Clock.h"

#include <chrono>
#include <cmath>

namespace platform
{

irr::u64 SteadyClock::nanoseconds() const
{
    auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<irr::u64>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(since).count());
}

irr::u64 nanosecondsFromSeconds(irr::f64 seconds)
{
    // Infinity gives 0 too, not the limit.
    if (!std::isfinite(seconds) || seconds <= 0)
        return 0;
    // Just under 2^64 (about 1.845e19), as casting a larger double to u64 is undefined.
    constexpr irr::f64 limit = 1.8e19;
    irr::f64 nanoseconds = std::round(seconds * 1e9);
    return nanoseconds >= limit ? static_cast<irr::u64>(limit) : static_cast<irr::u64>(nanoseconds);
}

} // namespace platform

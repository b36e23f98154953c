/*
 * Hands out the installed clock, or a monotonic one while none is installed. Only the pointer is
 * kept, so an installed clock must live until it is replaced.
 */
#include "GameClock.h"

#include <chrono>

namespace
{

class MonotonicClock : public GameClock
{
public:
    irr::u32 getRealTime() const override
    {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        // The 32-bit count wraps after about 49.7 days.
        return static_cast<irr::u32>(
            std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    }
    irr::u32 getTime() const override { return getRealTime(); }
};

MonotonicClock s_monotonicClock;
GameClock* s_installedClock = nullptr;

} // namespace

GameClock& gameClock()
{
    return s_installedClock != nullptr ? *s_installedClock : s_monotonicClock;
}

void setGameClock(GameClock* clock)
{
    s_installedClock = clock;
}

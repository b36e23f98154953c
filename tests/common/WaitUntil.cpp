/*
 * Polls a condition on the calling thread, testing it before the deadline, so one that already
 * holds succeeds even with a zero limit.
 */
#include "WaitUntil.h"

#include <chrono>
#include <thread>

namespace testsupport
{

bool waitUntil(const std::function<bool()>& done, int limitMs, int pollMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
    }
    return true;
}

} // namespace testsupport

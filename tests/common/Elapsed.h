// Real milliseconds since a reading of the steady clock, for the time limits
// of the tests' waits on other processes and sockets.
#pragma once

#include <chrono>

namespace testsupport
{

inline long long elapsedMs(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 since)
        .count();
}

} // namespace testsupport

#include "PollLoop.h"

#include "HttpServer.h"

#include <algorithm>
#include <cerrno>
#include <ctime>

namespace server
{

void pollOnce(std::initializer_list<Pollable*> parts, int mostWaitMs, const sigset_t* signals)
{
    std::vector<pollfd> entries;
    std::vector<std::size_t> starts;
    long long deadline = Pollable::kNoDeadline;
    for (Pollable* part : parts)
    {
        starts.push_back(entries.size());
        part->watch(entries, deadline);
    }
    starts.push_back(entries.size());
    long long waitMs = mostWaitMs < 0 ? -1 : mostWaitMs;
    if (deadline != Pollable::kNoDeadline)
    {
        // One millisecond past the deadline, so that it has passed on waking.
        const long long untilDeadline = std::max(0LL, deadline - nowMs() + 1);
        waitMs = waitMs < 0 ? untilDeadline : std::min(waitMs, untilDeadline);
    }
    timespec wait{};
    wait.tv_sec = static_cast<time_t>(waitMs / 1000);
    wait.tv_nsec = static_cast<long>(waitMs % 1000) * 1000000;
    const int ready =
        ::ppoll(entries.data(), entries.size(), waitMs < 0 ? nullptr : &wait, signals);
    if (ready < 0)
    {
        if (errno != EINTR)
            return;
        for (pollfd& entry : entries)
            entry.revents = 0;
    }
    const long long now = nowMs();
    std::size_t index = 0;
    for (Pollable* part : parts)
    {
        part->serve(entries.data() + starts[index], starts[index + 1] - starts[index], now);
        ++index;
    }
}

} // namespace server

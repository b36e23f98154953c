// One wait for the whole server: every part (the web listener, the
// matchmaking listener) names the descriptors it waits on and its nearest
// deadline, one poll covers them all, and each part then serves what woke.
#pragma once

#include <climits>
#include <csignal>
#include <initializer_list>
#include <poll.h>
#include <vector>

namespace server
{

class Pollable
{
public:
    static constexpr long long kNoDeadline = LLONG_MAX;

    virtual ~Pollable() = default;
    // Appends the descriptors to wait on; lowers `deadline` (monotonic
    // milliseconds) to the part's nearest one.
    virtual void watch(std::vector<pollfd>& entries, long long& deadline) = 0;
    // The entries it appended, in their order, with what poll found.
    virtual void serve(const pollfd* entries, std::size_t count, long long now) = 0;
};

// One poll over every part, woken by a ready descriptor, by the nearest
// deadline or after `mostWaitMs` (negative: no bound). `signals`, when
// given, is the signal mask during the wait (ppoll), so a stop signal
// blocked outside the wait cannot slip in between a check and the wait.
void pollOnce(std::initializer_list<Pollable*> parts, int mostWaitMs,
              const sigset_t* signals = nullptr);

} // namespace server

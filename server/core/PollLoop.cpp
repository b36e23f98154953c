/*
 * Dispatches epoll events to callbacks kept by descriptor, then runs the deadlines, the turn-end
 * hooks and the reply writers, in that order. Each registration gets a generation number, which
 * travels with the descriptor inside the epoll event. turn compares it with the current entry, so
 * an event fetched before a removal cannot reach whoever holds the same number next. Hooks and
 * deadline parts run in the order they were registered and have no removal, so what they capture
 * must stay valid or be checked by them.
 */
#include "PollLoop.h"

#include "LogWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/epoll.h>
#include <unistd.h>

namespace server
{

namespace
{

// Descriptors ready beyond this number are not lost: a later wait reports them.
constexpr int kEventsPerWait = 256;

// Generation 3 and descriptor 7 make 0x0000000300000007; turn splits the halves again.
std::uint64_t tag(int fd, std::uint32_t generation)
{
    return (static_cast<std::uint64_t>(generation) << 32) | static_cast<std::uint32_t>(fd);
}

} // namespace

long long nowMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

PollLoop::PollLoop() : epoll_(::epoll_create1(EPOLL_CLOEXEC))
{
    if (epoll_ < 0)
        logLine("tennis-server: cannot make the event loop: %s\n", std::strerror(errno));
}

PollLoop::~PollLoop()
{
    if (epoll_ >= 0)
        ::close(epoll_);
}

bool PollLoop::add(int fd, std::uint32_t events, Ready ready)
{
    const std::uint32_t generation = ++generation_;
    epoll_event event{};
    event.events = events;
    event.data.u64 = tag(fd, generation);
    // A refusal leaves watched_ as it was, so an entry already held for this descriptor survives a
    // failed second add.
    if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event) != 0)
        return false;
    watched_[fd] = Watched{generation, std::move(ready)};
    return true;
}

bool PollLoop::change(int fd, std::uint32_t events)
{
    const auto found = watched_.find(fd);
    if (found == watched_.end())
        return false;
    epoll_event event{};
    event.events = events;
    // EPOLL_CTL_MOD replaces the event's data too, so the tag is given again. The generation
    // stays, and events already fetched in this turn still reach the callback.
    event.data.u64 = tag(fd, found->second.generation);
    return ::epoll_ctl(epoll_, EPOLL_CTL_MOD, fd, &event) == 0;
}

void PollLoop::remove(int fd)
{
    if (watched_.erase(fd) != 0)
        ::epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
}

bool PollLoop::watch(int fd, std::function<void()> ready)
{
    return add(fd, EPOLLIN, [ready = std::move(ready)](std::uint32_t) { ready(); });
}

void PollLoop::addDeadlines(std::function<long long()> next,
                            std::function<void(long long now)> expire)
{
    deadlines_.push_back({std::move(next), std::move(expire)});
}

void PollLoop::atTurnEnd(std::function<void()> hook)
{
    turnEnd_.push_back(std::move(hook));
}

void PollLoop::atReplies(std::function<void()> send)
{
    replies_.push_back(std::move(send));
}

void PollLoop::turn(int mostWaitMs, const sigset_t* signals)
{
    long long deadline = kNoDeadline;
    for (const Deadlines& part : deadlines_)
        deadline = std::min(deadline, part.next());
    long long waitMs = mostWaitMs < 0 ? -1 : mostWaitMs;
    // A deadline of 1000 seen at 990 waits 11 ms; one well past waits 0, so epoll is only polled.
    // The upper clamp keeps the value within an int.
    if (deadline != kNoDeadline)
    {
        // One millisecond past the deadline, so that it has passed on waking.
        const long long untilDeadline = std::clamp(deadline - nowMs() + 1, 0LL, 1LL << 30);
        waitMs = waitMs < 0 ? untilDeadline : std::min(waitMs, untilDeadline);
    }
    epoll_event events[kEventsPerWait];
    const int ready =
        ::epoll_pwait(epoll_, events, kEventsPerWait, static_cast<int>(waitMs), signals);
    // On a timeout or a signal `ready` is 0 or -1: no callback runs, but the deadlines, hooks and
    // replies below still do.
    for (int i = 0; i < ready; ++i)
    {
        const int fd = static_cast<int>(events[i].data.u64 & 0xFFFFFFFFu);
        const auto generation = static_cast<std::uint32_t>(events[i].data.u64 >> 32);
        const auto found = watched_.find(fd);
        // Gone, or a new descriptor under a closed one's number.
        if (found == watched_.end() || found->second.generation != generation)
            continue;
        // A copy: the callback may remove its own entry.
        const Ready callback = found->second.ready;
        callback(events[i].events);
    }
    // Read again, since the wait and the callbacks have taken time.
    const long long now = nowMs();
    for (const Deadlines& part : deadlines_)
        part.expire(now);
    for (const auto& hook : turnEnd_)
        hook();
    for (const auto& send : replies_)
        send();
}

} // namespace server

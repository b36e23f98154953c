// One wait for the whole server, on epoll: each part (the web listener, the
// matchmaking listener, a worker pool's eventfd) names its descriptors once
// with a callback, and its nearest deadline before each wait. A turn serves
// what woke, closes what passed its deadline, runs the turn-end hooks (a
// store commits the turn's writes there) and only then writes the turn's
// replies, so that no reply acknowledges a write that is not committed.
// Idle descriptors cost nothing: the kernel keeps the interest list.
#pragma once

#include <climits>
#include <csignal>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace server
{

constexpr long long kNoDeadline = LLONG_MAX;

// The loop outlives the parts that registered with it.
class PollLoop
{
public:
    // What epoll found (EPOLLIN, EPOLLOUT, EPOLLHUP, EPOLLERR).
    using Ready = std::function<void(std::uint32_t events)>;

    PollLoop();
    ~PollLoop();
    PollLoop(const PollLoop&) = delete;
    PollLoop& operator=(const PollLoop&) = delete;

    // Calls `ready` whenever `fd` is ready for `events`; false when epoll
    // refuses the descriptor.
    bool add(int fd, std::uint32_t events, Ready ready);
    bool change(int fd, std::uint32_t events);
    // Forgets the descriptor before it is closed; a wake already taken for
    // it in this turn is dropped, even when its number is reused.
    void remove(int fd);
    // A helper's descriptor (an eventfd, a pipe): `ready` whenever it can be
    // read.
    bool watch(int fd, std::function<void()> ready);

    // A part's deadlines: before each wait `next` gives its nearest
    // (monotonic milliseconds, or kNoDeadline), after it `expire` gets the
    // time.
    void addDeadlines(std::function<long long()> next, std::function<void(long long now)> expire);
    // Runs at the end of every turn, after the ready descriptors and the
    // deadlines, before the turn's replies are written.
    void atTurnEnd(std::function<void()> hook);
    // The parts' writing of the replies made during a turn: last in it.
    void atReplies(std::function<void()> send);

    // One turn, woken by a ready descriptor, by the nearest deadline or
    // after `mostWaitMs` (negative: no bound). `signals`, when given, is the
    // signal mask during the wait (epoll_pwait), so a stop signal blocked
    // outside the wait cannot slip in between a check and the wait.
    void turn(int mostWaitMs, const sigset_t* signals = nullptr);

private:
    struct Watched
    {
        std::uint32_t generation = 0;
        Ready ready;
    };
    struct Deadlines
    {
        std::function<long long()> next;
        std::function<void(long long)> expire;
    };

    int epoll_ = -1;
    std::uint32_t generation_ = 0;
    std::unordered_map<int, Watched> watched_;
    std::vector<Deadlines> deadlines_;
    std::vector<std::function<void()>> turnEnd_;
    std::vector<std::function<void()>> replies_;
};

// The monotonic clock in milliseconds.
long long nowMs();

} // namespace server

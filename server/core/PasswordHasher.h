// Where password hashes are made and checked. Argon2id costs tens of
// milliseconds and tens of megabytes a hash by design, so the server does
// it in a small pool of worker threads: the loop hands the work out and
// takes each result back, through an eventfd it waits on, in its own turn.
// Each piece of work carries the moment its answer is due (its request's
// deadline less the time to answer): work that could not be done by then is
// refused at once instead, so that a burst of sign-ups is told "try later"
// while its connections are still open rather than left to time out.
#pragma once

#include <climits>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace server
{

class PasswordHasher
{
public:
    // `hash`: the new hash, empty when it could not be made.
    using Hashed = std::function<void(std::string hash)>;
    enum class Verdict
    {
        kMatches,
        kWrong,
        // The work could not be done (refused or failed): no answer either way.
        kUnchecked,
    };
    // `upgraded`: when the password matched a hash of an older kind, its
    // replacement, else empty.
    using Checked = std::function<void(Verdict verdict, std::string upgraded)>;

    // No moment by which the work must be done.
    static constexpr long long kNoDue = LLONG_MAX;

    virtual ~PasswordHasher() = default;
    // `due`: the monotonic millisecond (nowMs) by which the answer must be
    // back; work that cannot end by then is refused (an empty hash, or
    // kUnchecked).
    virtual void hash(std::string password, Hashed done, long long due = kNoDue) = 0;
    virtual void check(std::string stored, std::string password, Checked done,
                       long long due = kNoDue) = 0;
};

// On the calling thread, the answer given before the call returns: for
// tools and tests that have no loop.
class InlineHasher : public PasswordHasher
{
public:
    void hash(std::string password, Hashed done, long long due = kNoDue) override;
    void check(std::string stored, std::string password, Checked done,
               long long due = kNoDue) override;
};

class HashingPool : public PasswordHasher
{
public:
    // Each hash holds libsodium's interactive memory (64 MiB) while it runs.
    static constexpr unsigned long long kMemoryPerHash = 64ULL << 20;
    static constexpr unsigned kDefaultWorkers = 2;
    // What one hash is taken to cost before the first has been timed.
    static constexpr long long kFirstHashMs = 250;
    // Work queued past this is refused at once (the answer an empty hash or
    // a mismatch), so that a flood cannot grow the queue without bound.
    static constexpr std::size_t kMostQueued = 4096;

    // One worker per core, as long as the hashes' memory stays within half
    // of `memoryBytes` (what the machine has free); at least one.
    static unsigned workersFor(unsigned cores, unsigned long long memoryBytes);
    // The same for this machine: the cores this process may run on, and the
    // memory available to it.
    static unsigned workersForMachine();

    explicit HashingPool(unsigned workers = kDefaultWorkers);
    // Work not yet answered is dropped unanswered. A worker amid a hash is
    // not waited for (a stop never waits out a hash): it ends on its own,
    // its answer dropped.
    ~HashingPool() override;
    HashingPool(const HashingPool&) = delete;
    HashingPool& operator=(const HashingPool&) = delete;

    void hash(std::string password, Hashed done, long long due = kNoDue) override;
    void check(std::string stored, std::string password, Checked done,
               long long due = kNoDue) override;

    unsigned workers() const { return workers_; }
    // What a hash costs now (milliseconds), from the last ones timed.
    long long hashCostMs() const;

    // The descriptor that becomes readable when answers wait: the loop
    // watches it and calls `deliver`.
    int fd() const;
    // Runs the waiting answers on the calling (the loop's) thread.
    void deliver();
    std::size_t pending() const;

    // One piece of work, and the queues and the workers' state, held by
    // the pool and each worker.
    struct Job;
    struct Shared;

private:
    void enqueue(Job job);

    unsigned workers_ = 0;
    std::shared_ptr<Shared> shared_;
};

} // namespace server

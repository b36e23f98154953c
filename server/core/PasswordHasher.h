// Where password hashes are made and checked. Argon2id costs tens of
// milliseconds and tens of megabytes a hash by design, so the server does
// it in a small pool of worker threads: the loop hands the work out and
// takes each result back, through an eventfd it waits on, in its own turn.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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

    virtual ~PasswordHasher() = default;
    virtual void hash(std::string password, Hashed done) = 0;
    virtual void check(std::string stored, std::string password, Checked done) = 0;
};

// On the calling thread, the answer given before the call returns: for
// tools and tests that have no loop.
class InlineHasher : public PasswordHasher
{
public:
    void hash(std::string password, Hashed done) override;
    void check(std::string stored, std::string password, Checked done) override;
};

class HashingPool : public PasswordHasher
{
public:
    // Each hash holds libsodium's interactive memory (64 MiB) while it runs.
    static constexpr unsigned kDefaultWorkers = 2;
    // Work queued past this is refused at once (the answer an empty hash or
    // a mismatch), so that a flood cannot grow the queue without bound.
    static constexpr std::size_t kMostQueued = 4096;

    explicit HashingPool(unsigned workers = kDefaultWorkers);
    // Stops the workers; work not yet answered is dropped unanswered.
    ~HashingPool() override;
    HashingPool(const HashingPool&) = delete;
    HashingPool& operator=(const HashingPool&) = delete;

    void hash(std::string password, Hashed done) override;
    void check(std::string stored, std::string password, Checked done) override;

    // The descriptor that becomes readable when answers wait: the loop
    // watches it and calls `deliver`.
    int fd() const { return wake_; }
    // Runs the waiting answers on the calling (the loop's) thread.
    void deliver();
    std::size_t pending() const;

private:
    struct Job
    {
        std::string stored;
        std::string password;
        bool checking = false;
        Hashed hashed;
        Checked checked;
        // Filled by the worker.
        Verdict verdict = Verdict::kUnchecked;
        std::string result;
    };

    void enqueue(Job job);
    void work();

    int wake_ = -1;
    mutable std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Job> queue_;
    std::deque<Job> answered_;
    std::size_t running_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

} // namespace server

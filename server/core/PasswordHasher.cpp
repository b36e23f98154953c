#include "PasswordHasher.h"

#include "AccountStore.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <sys/eventfd.h>
#include <unistd.h>

namespace server
{

namespace
{

// The worker's part of a check: the comparison, and the stronger hash when
// the stored one is of an older kind.
PasswordHasher::Verdict checkPassword(const std::string& stored, const std::string& password,
                                      std::string& upgraded)
{
    if (!AccountStore::verifyPassword(stored, password))
        return PasswordHasher::Verdict::kWrong;
    if (AccountStore::needsRehash(stored))
        upgraded = AccountStore::hashPassword(password);
    return PasswordHasher::Verdict::kMatches;
}

} // namespace

void InlineHasher::hash(std::string password, Hashed done)
{
    done(AccountStore::hashPassword(password));
}

void InlineHasher::check(std::string stored, std::string password, Checked done)
{
    std::string upgraded;
    const Verdict verdict = checkPassword(stored, password, upgraded);
    done(verdict, std::move(upgraded));
}

HashingPool::HashingPool(unsigned workers)
{
    wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_ < 0)
        std::perror("tennis-server: eventfd");
    for (unsigned i = 0; i < (workers == 0 ? 1 : workers); ++i)
        workers_.emplace_back([this] { work(); });
}

HashingPool::~HashingPool()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    ready_.notify_all();
    for (std::thread& worker : workers_)
        worker.join();
    if (wake_ >= 0)
        ::close(wake_);
}

void HashingPool::hash(std::string password, Hashed done)
{
    Job job;
    job.password = std::move(password);
    job.hashed = std::move(done);
    enqueue(std::move(job));
}

void HashingPool::check(std::string stored, std::string password, Checked done)
{
    Job job;
    job.stored = std::move(stored);
    job.password = std::move(password);
    job.checking = true;
    job.checked = std::move(done);
    enqueue(std::move(job));
}

void HashingPool::enqueue(Job job)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (queue_.size() < kMostQueued && wake_ >= 0)
        {
            queue_.push_back(std::move(job));
            ready_.notify_one();
            return;
        }
    }
    std::fprintf(stderr, "tennis-server: password work refused: %zu requests wait already\n",
                 kMostQueued);
    if (job.checking)
        job.checked(Verdict::kUnchecked, {});
    else
        job.hashed({});
}

void HashingPool::work()
{
    std::unique_lock<std::mutex> lock(mutex_);
    while (true)
    {
        ready_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_)
            return;
        Job job = std::move(queue_.front());
        queue_.pop_front();
        ++running_;
        lock.unlock();
        if (job.checking)
            job.verdict = checkPassword(job.stored, job.password, job.result);
        else
            job.result = AccountStore::hashPassword(job.password);
        // The password leaves memory as soon as it is no longer needed.
        std::fill(job.password.begin(), job.password.end(), '\0');
        lock.lock();
        --running_;
        answered_.push_back(std::move(job));
        const std::uint64_t one = 1;
        if (::write(wake_, &one, sizeof(one)) < 0)
        {
            // The counter is full: the loop is woken already.
        }
    }
}

std::size_t HashingPool::pending() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size() + running_ + answered_.size();
}

void HashingPool::deliver()
{
    std::uint64_t count = 0;
    if (::read(wake_, &count, sizeof(count)) < 0)
    {
        // Nothing was signalled: the answers below may still have come.
    }
    std::deque<Job> answered;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        answered.swap(answered_);
    }
    for (Job& job : answered)
    {
        if (job.checking)
            job.checked(job.verdict, std::move(job.result));
        else
            job.hashed(std::move(job.result));
    }
}

} // namespace server

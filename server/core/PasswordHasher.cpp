#include "PasswordHasher.h"

#include "AccountStore.h"
#include "LogWriter.h"
#include "PollLoop.h"
#include "WorkerThread.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sched.h>
#include <string>
#include <sys/eventfd.h>
#include <thread>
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

// "MemAvailable" of /proc/meminfo in bytes, 0 when it cannot be read.
unsigned long long availableMemory()
{
    std::ifstream meminfo("/proc/meminfo");
    for (std::string key; meminfo >> key;)
    {
        unsigned long long kilobytes = 0;
        if (key == "MemAvailable:" && meminfo >> kilobytes)
            return kilobytes * 1024;
        meminfo.ignore(256, '\n');
    }
    return 0;
}

// The control group's memory limit, when one is set and lower.
unsigned long long groupMemoryLimit(unsigned long long memory)
{
    std::ifstream limit("/sys/fs/cgroup/memory.max");
    unsigned long long bytes = 0;
    if (limit >> bytes && bytes < memory)
        return bytes;
    return memory;
}

} // namespace

void InlineHasher::hash(std::string password, Hashed done, long long)
{
    done(AccountStore::hashPassword(password));
}

void InlineHasher::check(std::string stored, std::string password, Checked done, long long)
{
    std::string upgraded;
    const Verdict verdict = checkPassword(stored, password, upgraded);
    done(verdict, std::move(upgraded));
}

unsigned HashingPool::workersFor(unsigned cores, unsigned long long memoryBytes)
{
    const unsigned long long byMemory = memoryBytes / 2 / kMemoryPerHash;
    return static_cast<unsigned>(std::max<unsigned long long>(
        1, std::min<unsigned long long>(cores, byMemory)));
}

unsigned HashingPool::workersForMachine()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    unsigned cores = std::thread::hardware_concurrency();
    if (::sched_getaffinity(0, sizeof(allowed), &allowed) == 0)
        cores = static_cast<unsigned>(CPU_COUNT(&allowed));
    const unsigned long long memory = groupMemoryLimit(availableMemory());
    // Unknown memory: as many as the cores, the old pair at the least.
    if (memory == 0)
        return std::max(cores, kDefaultWorkers);
    return workersFor(std::max(cores, 1u), memory);
}

HashingPool::HashingPool(unsigned workers)
{
    wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_ < 0)
        std::perror("tennis-server: eventfd");
    for (unsigned i = 0; i < (workers == 0 ? 1 : workers); ++i)
        workers_.push_back(startWorker([this] { work(); }));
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

void HashingPool::hash(std::string password, Hashed done, long long due)
{
    Job job;
    job.password = std::move(password);
    job.hashed = std::move(done);
    job.due = due;
    enqueue(std::move(job));
}

void HashingPool::check(std::string stored, std::string password, Checked done, long long due)
{
    Job job;
    job.stored = std::move(stored);
    job.password = std::move(password);
    job.checking = true;
    job.checked = std::move(done);
    job.due = due;
    enqueue(std::move(job));
}

long long HashingPool::hashCostMs() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return costMs_;
}

bool HashingPool::inTime(long long start, std::size_t ahead, long long due) const
{
    if (due == kNoDue)
        return true;
    // The work ahead shares the workers; this one starts when its share is
    // done.
    const long long waitMs =
        static_cast<long long>(ahead / workers_.size()) * costMs_;
    return start + waitMs + costMs_ <= due;
}

void HashingPool::refuse(Job& job, const char* why)
{
    logLine("tennis-server: password work refused: %s\n", why);
    std::fill(job.password.begin(), job.password.end(), '\0');
    if (job.checking)
        job.checked(Verdict::kUnchecked, {});
    else
        job.hashed({});
}

void HashingPool::enqueue(Job job)
{
    const char* why = "the pool cannot wake the loop";
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (queue_.size() >= kMostQueued)
            why = "too many requests wait already";
        else if (!inTime(nowMs(), queue_.size() + running_, job.due))
            why = "it could not be done before its request's deadline";
        else if (wake_ >= 0)
        {
            queue_.push_back(std::move(job));
            ready_.notify_one();
            return;
        }
    }
    // Refused at once, on the calling thread: the answer goes out now,
    // while its connection still waits for it.
    refuse(job, why);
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
        const long long start = nowMs();
        // The estimate it was queued by may have grown since: work that
        // would end too late is handed back undone, still in time.
        job.late = !inTime(start, 0, job.due);
        ++running_;
        lock.unlock();
        if (!job.late && job.checking)
            job.verdict = checkPassword(job.stored, job.password, job.result);
        else if (!job.late)
            job.result = AccountStore::hashPassword(job.password);
        // The password leaves memory as soon as it is no longer needed.
        std::fill(job.password.begin(), job.password.end(), '\0');
        const long long spent = nowMs() - start;
        lock.lock();
        --running_;
        if (!job.late)
            costMs_ = (costMs_ * 3 + spent + 3) / 4;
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
        if (job.late)
            refuse(job, "it could not be done before its request's deadline");
        else if (job.checking)
            job.checked(job.verdict, std::move(job.result));
        else
            job.hashed(std::move(job.result));
    }
}

} // namespace server

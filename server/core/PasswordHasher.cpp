#include "PasswordHasher.h"

#include "AccountStore.h"
#include "HashHelper.h"
#include "LogWriter.h"
#include "PollLoop.h"
#include "WorkerThread.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <fstream>
#include <mutex>
#include <sched.h>
#include <string>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace server
{

namespace
{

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
    const Verdict verdict = HashHelper::checkHere(stored, password, upgraded);
    done(verdict, std::move(upgraded));
}

unsigned HashingPool::workersFor(unsigned cores, unsigned long long memoryBytes)
{
    const unsigned long long byMemory = memoryBytes / 2 / kMemoryPerHash;
    return static_cast<unsigned>(
        std::max<unsigned long long>(1, std::min<unsigned long long>(cores, byMemory)));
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

struct HashingPool::Job
{
    std::string stored;
    std::string password;
    bool checking = false;
    long long due = kNoDue;
    Hashed hashed;
    Checked checked;
    // Filled by the worker; `late`: not done, as it would have ended past
    // its due time.
    bool late = false;
    Verdict verdict = Verdict::kUnchecked;
    std::string result;
};

struct HashingPool::Shared
{
    int wake = -1;
    unsigned workers = 1;
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<Job> queue;
    std::deque<Job> answered;
    std::size_t running = 0;
    // A running mean of the hashes' times, in milliseconds.
    long long costMs = kFirstHashMs;
    bool stopping = false;

    Shared() = default;
    Shared(const Shared&) = delete;
    Shared& operator=(const Shared&) = delete;
    // The last holder closes the descriptor: a worker let go at the stop
    // never writes to a number that another descriptor has taken.
    ~Shared()
    {
        if (wake >= 0)
            ::close(wake);
    }

    // Whether work begun at `start` behind `ahead` others would end by
    // `due`; under the lock.
    bool inTime(long long start, std::size_t ahead, long long due) const
    {
        if (due == kNoDue)
            return true;
        // The work ahead shares the workers; this one starts when its share
        // is done.
        const long long waitMs = static_cast<long long>(ahead / workers) * costMs;
        return start + waitMs + costMs <= due;
    }
};

namespace
{

void refuse(HashingPool::Job& job, const char* why)
{
    logLine("tennis-server: password work refused: %s\n", why);
    std::fill(job.password.begin(), job.password.end(), '\0');
    if (job.checking)
        job.checked(PasswordHasher::Verdict::kUnchecked, {});
    else
        job.hashed({});
}

// The job's work, by the helper when it runs; a helper lost amid the work
// leaves it undone (refused: "try later").
void run(HashHelper& helper, HashingPool::Job& job)
{
    if (!helper.running() && !helper.start())
    {
        if (job.checking)
            job.verdict = HashHelper::checkHere(job.stored, job.password, job.result);
        else
            job.result = AccountStore::hashPassword(job.password);
        return;
    }
    const bool done = job.checking ? helper.check(job.stored, job.password, job.verdict, job.result)
                                   : helper.hash(job.password, job.result);
    if (!done)
    {
        logLine("tennis-server: a password helper process ended amid its work\n");
        job.verdict = PasswordHasher::Verdict::kUnchecked;
        job.result.clear();
    }
}

// The hashes themselves run in the worker's helper process; without one,
// here.
void work(const std::shared_ptr<HashingPool::Shared>& shared,
          const std::shared_ptr<HashHelper>& helper)
{
    std::unique_lock<std::mutex> lock(shared->mutex);
    while (true)
    {
        shared->ready.wait(lock, [&shared] { return shared->stopping || !shared->queue.empty(); });
        if (shared->stopping)
            return;
        HashingPool::Job job = std::move(shared->queue.front());
        shared->queue.pop_front();
        const long long start = nowMs();
        // The estimate it was queued by may have grown since: work that
        // would end too late is handed back undone, still in time.
        job.late = !shared->inTime(start, 0, job.due);
        ++shared->running;
        lock.unlock();
        if (!job.late)
            run(*helper, job);
        // The password leaves memory as soon as it is no longer needed.
        std::fill(job.password.begin(), job.password.end(), '\0');
        const long long spent = nowMs() - start;
        lock.lock();
        --shared->running;
        if (!job.late)
            shared->costMs = (shared->costMs * 3 + spent + 3) / 4;
        if (shared->stopping)
            return;
        shared->answered.push_back(std::move(job));
        const std::uint64_t one = 1;
        if (::write(shared->wake, &one, sizeof(one)) < 0)
        {
            // The counter is full: the loop is woken already.
        }
    }
}

} // namespace

HashingPool::HashingPool(unsigned workers)
    : workers_(workers == 0 ? 1 : workers), shared_(std::make_shared<Shared>())
{
    shared_->workers = workers_;
    shared_->wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (shared_->wake < 0)
        std::perror("tennis-server: eventfd");
    // Every helper is forked before the first worker starts: a process
    // forked while other threads run may find a lock of theirs taken for
    // good.
    std::vector<std::shared_ptr<HashHelper>> helpers;
    for (unsigned i = 0; i < workers_; ++i)
    {
        helpers.push_back(std::make_shared<HashHelper>());
        helpers.back()->start();
    }
    for (const auto& helper : helpers)
        startWorker([shared = shared_, helper] { work(shared, helper); }).detach();
}

HashingPool::~HashingPool()
{
    std::deque<Job> dropped;
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->stopping = true;
        dropped.swap(shared_->queue);
    }
    shared_->ready.notify_all();
}

int HashingPool::fd() const
{
    return shared_->wake;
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
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->costMs;
}

void HashingPool::enqueue(Job job)
{
    const char* why = "the pool cannot wake the loop";
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        if (shared_->queue.size() >= kMostQueued)
            why = "too many requests wait already";
        else if (!shared_->inTime(nowMs(), shared_->queue.size() + shared_->running, job.due))
            why = "it could not be done before its request's deadline";
        else if (shared_->wake >= 0)
        {
            shared_->queue.push_back(std::move(job));
            shared_->ready.notify_one();
            return;
        }
    }
    // Refused at once, on the calling thread: the answer goes out now,
    // while its connection still waits for it.
    refuse(job, why);
}

std::size_t HashingPool::pending() const
{
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->queue.size() + shared_->running + shared_->answered.size();
}

void HashingPool::deliver()
{
    std::uint64_t count = 0;
    if (::read(shared_->wake, &count, sizeof(count)) < 0)
    {
        // Nothing was signalled: the answers below may still have come.
    }
    std::deque<Job> answered;
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        answered.swap(shared_->answered);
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

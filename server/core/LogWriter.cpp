#include "LogWriter.h"

#include "WorkerThread.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>
#include <limits.h>
#include <mutex>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace server
{

using Clock = std::chrono::steady_clock;

struct LogWriter::Shared
{
    int fd = -1;
    int errorFd = -1;
    std::size_t most = 0;
    std::chrono::milliseconds tallyTime{0};
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable finished;
    // Lines for one descriptor, in the order they came.
    struct Run
    {
        int fd = -1;
        std::string lines;
    };
    // The lines waiting, from `head` of the first run on.
    std::deque<Run> runs;
    std::size_t head = 0;
    // Bytes waiting in all the runs.
    std::size_t size = 0;
    std::uint64_t dropped = 0;
    // Dropped since the last count was written.
    std::uint64_t untold = 0;
    // Repeated lines being counted, each until its interval ends.
    struct Tally
    {
        const char* summary = nullptr;
        std::uint64_t count = 0;
        // When the interval being counted began, and when it ends.
        Clock::time_point since;
        Clock::time_point until;
    };
    std::vector<Tally> tallies;
    bool stopping = false;
    bool done = false;
    // Set when the stop began: the last moment to write.
    Clock::time_point last;

    // Under the lock.
    void queue(int to, std::string_view lines)
    {
        if (size + lines.size() > most)
        {
            const auto count =
                static_cast<std::uint64_t>(std::count(lines.begin(), lines.end(), '\n'));
            dropped += count;
            untold += count;
            return;
        }
        if (runs.empty() || runs.back().fd != to)
            runs.push_back({to, {}});
        runs.back().lines.append(lines);
        size += lines.size();
        wake.notify_one();
    }

    // Tells the counts of the tallies whose interval has ended (all at the
    // stop); under the lock.
    void closeTallies(Clock::time_point now)
    {
        for (std::size_t i = 0; i < tallies.size();)
        {
            Tally& tally = tallies[i];
            if (!stopping && now < tally.until)
            {
                ++i;
                continue;
            }
            if (tally.count == 0)
            {
                tallies.erase(tallies.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            const auto spent =
                std::chrono::duration_cast<std::chrono::milliseconds>(now - tally.since).count();
            char line[512];
            std::snprintf(line, sizeof(line), "tennis-server: in %lld s, %llu more %s\n",
                          std::max<long long>(1, (spent + 999) / 1000),
                          static_cast<unsigned long long>(tally.count), tally.summary);
            queue(fd, line);
            tally.count = 0;
            tally.since = now;
            tally.until = now + tallyTime;
            ++i;
        }
    }
};

namespace
{

std::atomic<LogWriter*> s_running{nullptr};

// Up to PIPE_BUF bytes, once the descriptor takes them: a pipe that has room
// for a page takes such a write whole without blocking. How many went out;
// 0 when the reader took nothing within `waitMs`, -1 when the output is
// gone.
ssize_t writeSome(int fd, const char* bytes, std::size_t size, int waitMs)
{
    pollfd ready{fd, POLLOUT, 0};
    const int polled = ::poll(&ready, 1, waitMs);
    if (polled == 0 || (polled < 0 && errno == EINTR))
        return 0;
    if (polled < 0 || (ready.revents & (POLLERR | POLLNVAL)) != 0)
        return -1;
    const ssize_t written = ::write(fd, bytes, std::min<std::size_t>(size, PIPE_BUF));
    if (written < 0)
        return errno == EAGAIN || errno == EINTR ? 0 : -1;
    return written;
}

// Waits for bytes to write (the dropped count once the lines are out, the
// tallies' counts when due); false when there is nothing left and the
// writer stops.
bool nextBytes(LogWriter::Shared& shared, std::unique_lock<std::mutex>& lock)
{
    while (true)
    {
        shared.closeTallies(Clock::now());
        if (shared.stopping || shared.size > 0 || shared.untold > 0)
            break;
        if (shared.tallies.empty())
            shared.wake.wait(lock);
        else
        {
            Clock::time_point first = shared.tallies.front().until;
            for (const auto& tally : shared.tallies)
                first = std::min(first, tally.until);
            shared.wake.wait_until(lock, first);
        }
    }
    if (shared.size == 0 && shared.untold > 0)
    {
        // The reader has taken everything: it hears what it missed.
        char line[128];
        std::snprintf(line, sizeof(line),
                      "tennis-server: %llu log lines dropped: the output was not read in time\n",
                      static_cast<unsigned long long>(shared.untold));
        shared.untold = 0;
        shared.queue(shared.fd, line);
    }
    if (shared.size > 0)
        return !shared.stopping || Clock::now() < shared.last;
    return !shared.stopping;
}

void drain(const std::shared_ptr<LogWriter::Shared>& shared)
{
    std::unique_lock<std::mutex> lock(shared->mutex);
    while (nextBytes(*shared, lock))
    {
        if (shared->size == 0)
            continue;
        // The bytes stay in their run while they are written: only this
        // thread takes from the front, the loop only appends.
        LogWriter::Shared::Run& run = shared->runs.front();
        std::string chunk = run.lines.substr(shared->head, PIPE_BUF);
        const int fd = run.fd;
        // Whole lines, so that another writer's line (the other stream's,
        // on the same pipe) never lands inside one of these.
        const std::size_t lastLine = chunk.rfind('\n');
        if (lastLine != std::string::npos)
            chunk.resize(lastLine + 1);
        lock.unlock();
        const ssize_t written = writeSome(fd, chunk.data(), chunk.size(), 50);
        lock.lock();
        if (written < 0)
            break;
        LogWriter::Shared::Run& front = shared->runs.front();
        shared->head += static_cast<std::size_t>(written);
        shared->size -= static_cast<std::size_t>(written);
        if (shared->head == front.lines.size())
        {
            shared->runs.pop_front();
            shared->head = 0;
        }
        else if (shared->head > shared->most)
        {
            front.lines.erase(0, shared->head);
            shared->head = 0;
        }
    }
    shared->done = true;
    shared->finished.notify_all();
}

// One line formatted; a cut line still ends its line. Its length.
__attribute__((format(printf, 2, 0))) std::size_t format(char (&line)[1024], const char* pattern,
                                                         va_list arguments)
{
    const int length = std::vsnprintf(line, sizeof(line), pattern, arguments);
    if (length < 0)
        return 0;
    std::size_t size = std::min(static_cast<std::size_t>(length), sizeof(line) - 1);
    // A cut line, or a library's message that came empty or without its
    // end, still ends its line: the next one never lands inside it.
    if (size > 0 && line[size - 1] != '\n')
    {
        if (size == sizeof(line) - 1)
            line[size - 1] = '\n';
        else
            line[size++] = '\n';
    }
    return size;
}

enum class Stream
{
    kLines,
    kErrors,
    kTallied,
};

__attribute__((format(printf, 3, 0))) void logTo(Stream stream, const char* summary,
                                                 const char* pattern, va_list arguments)
{
    char line[1024];
    const std::string_view text(line, format(line, pattern, arguments));
    LogWriter* writer = s_running.load();
    if (writer == nullptr)
        std::fwrite(text.data(), 1, text.size(), stream == Stream::kErrors ? stderr : stdout);
    else if (stream == Stream::kErrors)
        writer->writeError(text);
    else if (stream == Stream::kTallied)
        writer->writeTallied(summary, text);
    else
        writer->write(text);
}

} // namespace

void logLine(const char* pattern, ...)
{
    va_list arguments;
    va_start(arguments, pattern);
    logTo(Stream::kLines, nullptr, pattern, arguments);
    va_end(arguments);
}

void logError(const char* pattern, ...)
{
    va_list arguments;
    va_start(arguments, pattern);
    logTo(Stream::kErrors, nullptr, pattern, arguments);
    va_end(arguments);
}

void logTallied(const char* summary, const char* pattern, ...)
{
    va_list arguments;
    va_start(arguments, pattern);
    logTo(Stream::kTallied, summary, pattern, arguments);
    va_end(arguments);
}

void logDatabaseNotice(void*, const char* message)
{
    const std::size_t length = std::strlen(message);
    logError("tennis-server: database: %s%s", message,
             length > 0 && message[length - 1] == '\n' ? "" : "\n");
}

LogWriter::LogWriter(int fd, std::size_t mostBuffered, int errorFd, int tallyMs)
    : shared_(std::make_shared<Shared>())
{
    shared_->fd = fd;
    shared_->errorFd = errorFd >= 0 ? errorFd : fd;
    shared_->most = mostBuffered;
    shared_->tallyTime = std::chrono::milliseconds(tallyMs);
    // The thread holds the state too: one stuck in a write past the stop is
    // let go without it.
    startWorker([shared = shared_] { drain(shared); }).detach();
    s_running.store(this);
}

LogWriter::~LogWriter()
{
    s_running.store(nullptr);
    std::unique_lock<std::mutex> lock(shared_->mutex);
    shared_->stopping = true;
    shared_->last = Clock::now() + std::chrono::milliseconds(kLastWriteMs);
    shared_->wake.notify_all();
    shared_->finished.wait_until(lock, shared_->last + std::chrono::milliseconds(100),
                                 [this] { return shared_->done; });
}

void LogWriter::write(std::string_view lines)
{
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->queue(shared_->fd, lines);
}

void LogWriter::writeError(std::string_view lines)
{
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->queue(shared_->errorFd, lines);
}

void LogWriter::writeTallied(const char* summary, std::string_view lines)
{
    std::lock_guard<std::mutex> lock(shared_->mutex);
    for (Shared::Tally& tally : shared_->tallies)
        if (std::strcmp(tally.summary, summary) == 0)
        {
            ++tally.count;
            return;
        }
    const Clock::time_point now = Clock::now();
    shared_->tallies.push_back({summary, 0, now, now + shared_->tallyTime});
    shared_->queue(shared_->fd, lines);
    // The writer's wait now ends with the tally's interval.
    shared_->wake.notify_one();
}

std::uint64_t LogWriter::dropped() const
{
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->dropped;
}

} // namespace server

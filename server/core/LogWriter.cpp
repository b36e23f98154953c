#include "LogWriter.h"

#include "WorkerThread.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <limits.h>
#include <mutex>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace server
{

struct LogWriter::Shared
{
    int fd = -1;
    std::size_t most = 0;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable finished;
    // The lines waiting, from `head` on.
    std::string buffer;
    std::size_t head = 0;
    std::uint64_t dropped = 0;
    // Dropped since the last count was written.
    std::uint64_t untold = 0;
    bool stopping = false;
    bool done = false;
    // Set when the stop began: the last moment to write.
    std::chrono::steady_clock::time_point last;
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

// Takes the next bytes to write (the dropped count once the lines are out);
// false when there is nothing left and the writer stops.
bool nextBytes(LogWriter::Shared& shared, std::unique_lock<std::mutex>& lock)
{
    shared.wake.wait(
        lock, [&shared]
        { return shared.stopping || shared.head < shared.buffer.size() || shared.untold > 0; });
    if (shared.head == shared.buffer.size() && shared.untold > 0)
    {
        // The reader has taken everything: it hears what it missed.
        char line[128];
        std::snprintf(line, sizeof(line),
                      "tennis-server: %llu log lines dropped: the output was not read in time\n",
                      static_cast<unsigned long long>(shared.untold));
        shared.untold = 0;
        shared.buffer.assign(line);
        shared.head = 0;
    }
    if (shared.head < shared.buffer.size())
        return !shared.stopping || std::chrono::steady_clock::now() < shared.last;
    return !shared.stopping;
}

void drain(const std::shared_ptr<LogWriter::Shared>& shared)
{
    std::unique_lock<std::mutex> lock(shared->mutex);
    while (nextBytes(*shared, lock))
    {
        if (shared->head == shared->buffer.size())
            continue;
        // The bytes stay in the buffer while they are written: only this
        // thread takes from its front, the loop only appends.
        std::string chunk = shared->buffer.substr(shared->head, PIPE_BUF);
        // Whole lines, so that another writer's line (a store's message)
        // never lands inside one of these.
        const std::size_t lastLine = chunk.rfind('\n');
        if (lastLine != std::string::npos)
            chunk.resize(lastLine + 1);
        lock.unlock();
        const ssize_t written = writeSome(shared->fd, chunk.data(), chunk.size(), 50);
        lock.lock();
        if (written < 0)
            break;
        shared->head += static_cast<std::size_t>(written);
        if (shared->head == shared->buffer.size() || shared->head > shared->most)
        {
            shared->buffer.erase(0, shared->head);
            shared->head = 0;
        }
    }
    shared->done = true;
    shared->finished.notify_all();
}

} // namespace

void logLine(const char* format, ...)
{
    char line[1024];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(line, sizeof(line), format, arguments);
    va_end(arguments);
    if (length < 0)
        return;
    std::size_t size = static_cast<std::size_t>(length);
    if (size >= sizeof(line))
    {
        // A cut line still ends its line.
        size = sizeof(line) - 1;
        line[size - 1] = '\n';
    }
    const std::string_view text(line, size);
    LogWriter* writer = s_running.load();
    if (writer != nullptr)
        writer->write(text);
    else
        std::fwrite(text.data(), 1, text.size(), stdout);
}

LogWriter::LogWriter(int fd, std::size_t mostBuffered) : shared_(std::make_shared<Shared>())
{
    shared_->fd = fd;
    shared_->most = mostBuffered;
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
    shared_->last = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLastWriteMs);
    shared_->wake.notify_all();
    shared_->finished.wait_until(lock, shared_->last + std::chrono::milliseconds(100),
                                 [this] { return shared_->done; });
}

void LogWriter::write(std::string_view lines)
{
    std::lock_guard<std::mutex> lock(shared_->mutex);
    if (shared_->buffer.size() - shared_->head + lines.size() > shared_->most)
    {
        const auto count = static_cast<std::uint64_t>(std::count(lines.begin(), lines.end(), '\n'));
        shared_->dropped += count;
        shared_->untold += count;
        return;
    }
    shared_->buffer.append(lines);
    shared_->wake.notify_one();
}

std::uint64_t LogWriter::dropped() const
{
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->dropped;
}

} // namespace server

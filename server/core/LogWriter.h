// The server's log: one line per login, registration, score and session, on
// its standard output, and the store's and the database's complaints on its
// standard error. The loop never waits for whoever reads that output: lines
// go into a bounded buffer that a thread of its own writes out; when the
// reader falls behind and the buffer is full, new lines are dropped and
// counted, and the count is written once the reader has caught up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace server
{

// One log line, formatted as printf does, its line end included: through
// the running LogWriter, or straight to standard output when none runs (the
// tools and the in-process tests).
void logLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same for a fault (the store's, the database's): to the running
// writer's error descriptor, or straight to standard error when none runs.
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A line that may come once a request while a fault lasts (each request
// refused while the database is away: thousands a second): the first is
// written at once, those after it are counted, and at the end of each
// interval in which some came one line tells how many, as "in N s, COUNT
// more `summary`". An interval without any ends the tally; the next line
// is written whole again. Without a running writer every line is written.
// Both go where logLine's lines go; `summary` lives as long as the process
// (a literal).
void logTallied(const char* summary, const char* format, ...) __attribute__((format(printf, 2, 3)));
// A libpq notice processor: the database's notices as error lines, which
// libpq would otherwise print to standard error itself, on the loop.
void logDatabaseNotice(void* unused, const char* message);

class LogWriter
{
public:
    static constexpr std::size_t kMostBuffered = 64 * 1024;
    // At the stop, how long the reader gets to take what is still buffered.
    static constexpr int kLastWriteMs = 300;
    // How long a tally of repeated lines counts before it tells its count.
    static constexpr int kTallyMs = 5000;

    // Writes the log lines to `fd` and the errors to `errorFd` (to `fd` too
    // when it is -1), in the order they came, and takes over logLine,
    // logError and logTallied until it is destroyed.
    explicit LogWriter(int fd, std::size_t mostBuffered = kMostBuffered, int errorFd = -1,
                       int tallyMs = kTallyMs);
    ~LogWriter();
    LogWriter(const LogWriter&) = delete;
    LogWriter& operator=(const LogWriter&) = delete;

    // Queues whole lines, or drops them (counted) when they do not fit.
    void write(std::string_view lines);
    void writeError(std::string_view lines);
    // `lines` when no tally of `summary` counts, else one more counted.
    void writeTallied(const char* summary, std::string_view lines);
    // How many lines were dropped so far.
    std::uint64_t dropped() const;

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};

} // namespace server

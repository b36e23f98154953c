// The server's log: one line per login, registration, score and session, on
// its standard output. The loop never waits for whoever reads that output:
// lines go into a bounded buffer that a thread of its own writes out; when
// the reader falls behind and the buffer is full, new lines are dropped and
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

class LogWriter
{
public:
    static constexpr std::size_t kMostBuffered = 64 * 1024;
    // At the stop, how long the reader gets to take what is still buffered.
    static constexpr int kLastWriteMs = 300;

    // Writes to `fd` and takes over logLine until it is destroyed.
    explicit LogWriter(int fd, std::size_t mostBuffered = kMostBuffered);
    ~LogWriter();
    LogWriter(const LogWriter&) = delete;
    LogWriter& operator=(const LogWriter&) = delete;

    // Queues whole lines, or drops them (counted) when they do not fit.
    void write(std::string_view lines);
    // How many lines were dropped so far.
    std::uint64_t dropped() const;

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};

} // namespace server

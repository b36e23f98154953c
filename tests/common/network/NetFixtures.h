// Helpers of the network tests: a clock the test drives, captured standard
// output, free loopback ports and a child process with a readable output.
#pragma once

#include <csignal>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace nettest
{

// Installs itself as the network clock for its lifetime.
class DrivenClock
{
public:
    explicit DrivenClock(int start);
    ~DrivenClock();
    DrivenClock(const DrivenClock&) = delete;
    DrivenClock& operator=(const DrivenClock&) = delete;

    int now() const;
    void set(int time);
    // Wraps like the clock does.
    void advance(std::uint32_t ms);
    // `ms` after an earlier reading.
    void setAfter(int since, std::uint32_t ms);
    // Every reading moves the clock on by `ms` after it is taken, as a real
    // clock moves between two readings of one frame.
    void tickEachReading(std::uint32_t ms);
};

// Everything written to standard output while it lives; given back when the
// test has failed.
class StdoutCapture
{
public:
    StdoutCapture();
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    // What was written so far; the capture goes on.
    std::string text() const;

private:
    int saved_;
    std::string path_;
};

// The lines of a text, each without its line break; a last line without one
// is kept too.
std::vector<std::string> splitLines(const std::string& text);

// 127.0.0.n in host byte order.
constexpr std::uint32_t loopback(int n)
{
    return (127u << 24) | static_cast<std::uint32_t>(n);
}
constexpr std::uint32_t kLoopbackBroadcast = 0x7FFFFFFFu; // 127.255.255.255

// A port that is free on every address at the moment (for SOCK_DGRAM or
// SOCK_STREAM).
int freePort(int type);

// Sleeps for real, to let the loopback deliver.
void napMs(int ms);
// The process's monotonic clock in seconds, as other processes read it.
double monotonicSeconds();

// A child process whose standard output and error come back through a pipe.
class ChildProcess
{
public:
    explicit ChildProcess(const std::vector<std::string>& argv);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    // Sends it the signal; false when it was not started.
    bool signal(int number) const { return pid_ > 0 && ::kill(pid_, number) == 0; }
    // The complete lines written since the last call.
    std::vector<std::string> readLines();
    // Whether it has ended; then its exit status (-1 when killed).
    bool finished(int& status);
    // Everything it wrote.
    const std::string& transcript() const { return transcript_; }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    bool ended_ = false;
    int status_ = -1;
    std::string pending_;
    std::string transcript_;
};

} // namespace nettest

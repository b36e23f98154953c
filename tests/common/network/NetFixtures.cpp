/*
 * Gives network tests control over time, output and other processes. The driven clock replaces the
 * time source of the network code with a value held in this file's statics, so only one such clock
 * can be in use at once. Output is captured by redirecting the descriptor of standard output to a
 * temporary file. A child process is polled: its output and its exit are both checked without
 * blocking, so a test calls readLines() and finished() in turn, with short naps between.
 */
#include "NetFixtures.h"

#include "net/wire/VLApi.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <spawn.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace nettest
{

namespace
{

int s_drivenTime = 0;
std::uint32_t s_tickMs = 0;

// Returns the time and then steps it: from 100 with a tick of 5, readings give 100, 105, 110. The
// sum is unsigned so that passing the largest int wraps to negative values instead of being
// undefined.
int readDrivenTime()
{
    const int now = s_drivenTime;
    s_drivenTime = static_cast<int>(static_cast<std::uint32_t>(s_drivenTime) + s_tickMs);
    return now;
}

} // namespace

DrivenClock::DrivenClock(int start)
{
    s_drivenTime = start;
    // Clears a tick left by an earlier clock, so time stands still until a test asks otherwise.
    s_tickMs = 0;
    VL_API_SET_TIME_SOURCE(&readDrivenTime);
}

DrivenClock::~DrivenClock()
{
    VL_API_SET_TIME_SOURCE(nullptr);
}

// Looks at the time without the tick that a reading through the time source causes.
int DrivenClock::now() const
{
    return s_drivenTime;
}

void DrivenClock::set(int time)
{
    s_drivenTime = time;
}

void DrivenClock::advance(std::uint32_t ms)
{
    s_drivenTime = static_cast<int>(static_cast<std::uint32_t>(s_drivenTime) + ms);
}

// Counts from a given moment, not from the current time, so ticks since then do not matter: 250
// after 1000 is 1250. This can also move time back.
void DrivenClock::setAfter(int since, std::uint32_t ms)
{
    s_drivenTime = static_cast<int>(static_cast<std::uint32_t>(since) + ms);
}

void DrivenClock::tickEachReading(std::uint32_t ms)
{
    s_tickMs = ms;
}

StdoutCapture::StdoutCapture()
{
    char name[] = "/tmp/tennis-net-stdout-XXXXXX";
    // Fills in the name in place, which is why it is a writable array and is copied to path_ only
    // afterwards.
    const int fd = mkstemp(name);
    path_ = name;
    // Text still buffered belongs to the real output; without this flush it would land in the
    // file.
    std::fflush(stdout);
    saved_ = dup(STDOUT_FILENO);
    dup2(fd, STDOUT_FILENO);
    close(fd);
}

StdoutCapture::~StdoutCapture()
{
    // Must come before the descriptor is restored, because text() flushes the last buffered output
    // into the file.
    const std::string captured = text();
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
    std::remove(path_.c_str());
    // The test framework reports failures on standard output too: give them
    // back, with the log lines around them.
    if (::testing::Test::HasFailure())
        std::fputs(captured.c_str(), stdout);
}

std::string StdoutCapture::text() const
{
    std::fflush(stdout);
    std::ifstream in(path_);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// Newlines end lines, so a final one adds no empty line, while an empty line in the middle is
// kept: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size())
    {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Binding to port 0 makes the system choose a port, which is then read back. The socket is closed
// before returning, so the number is not reserved and should be used soon. A failed bind gives 0.
int freePort(int type)
{
    const int fd = socket(AF_INET, type, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = 0;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
    {
        socklen_t length = sizeof address;
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
    }
    close(fd);
    return port;
}

void napMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Only differences between two readings mean anything; changes to the wall clock do not affect
// them.
double monotonicSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The program, argv[0], is looked up on the PATH, so argv must not be empty. Standard output and
// error share one pipe, which keeps their lines in the order written.
ChildProcess::ChildProcess(const std::vector<std::string>& argv)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    // The call returns an error number on failure; a pid of -1 then makes finished() stay false
    // and the destructor kill nothing.
    if (posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0)
        pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent must close its writing end, or the pipe would never report its end after the
    // child exits.
    close(pipeFds[1]);
    out_ = pipeFds[0];
    fcntl(out_, F_SETFL, fcntl(out_, F_GETFL) | O_NONBLOCK);
}

ChildProcess::~ChildProcess()
{
    int status = 0;
    // Asking finished() first avoids a signal to a pid that was already collected. After the kill,
    // the blocking wait collects the child so that no zombie stays.
    if (pid_ > 0 && !finished(status))
    {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
    }
    if (out_ >= 0)
        close(out_);
}

std::vector<std::string> ChildProcess::readLines()
{
    char chunk[4096];
    for (;;)
    {
        const ssize_t got = read(out_, chunk, sizeof chunk);
        // Stops both at the end of the pipe and when nothing is waiting, as the descriptor does
        // not block.
        if (got <= 0)
            break;
        pending_.append(chunk, static_cast<std::size_t>(got));
        transcript_.append(chunk, static_cast<std::size_t>(got));
    }
    std::vector<std::string> lines;
    std::size_t end;
    // An incomplete line waits for a later call: "ab\ncd" returns "ab" and keeps "cd". The
    // transcript has it at once.
    while ((end = pending_.find('\n')) != std::string::npos)
    {
        lines.push_back(pending_.substr(0, end));
        pending_.erase(0, end + 1);
    }
    return lines;
}

bool ChildProcess::finished(int& status)
{
    if (!ended_ && pid_ > 0)
    {
        int raw = 0;
        // The system hands out an exit status only once, so it is stored for later calls. A child
        // ended by a signal reports -1.
        if (waitpid(pid_, &raw, WNOHANG) == pid_)
        {
            ended_ = true;
            status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        }
    }
    status = status_;
    return ended_;
}

} // namespace nettest

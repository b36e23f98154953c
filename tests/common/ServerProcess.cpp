/*
 * Forks the server with its output on a pipe and follows it through the text gathered in
 * transcript_. The constructor can wait for the listener line and read the ports from it; waiting,
 * stopping and killing all drain the pipe as they go. A positive pid_ means a child not yet
 * collected, and whoever collects it sets pid_ to -1, so no later signal can reach a reused
 * process number.
 */
#include "ServerProcess.h"

#include "Elapsed.h"
#include "TestSupport.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace testsupport
{

namespace
{

int portAfter(const std::string& text, const std::string& marker)
{
    const std::size_t at = text.find(marker);
    if (at == std::string::npos || text.find('\n', at) == std::string::npos)
        return 0;
    return std::atoi(text.c_str() + at + marker.size());
}

} // namespace

ServerProcess::ServerProcess(const std::string& dataDir, const std::vector<std::string>& extra,
                             const std::string& sanitizerOptions, Wait wait)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return;
    const std::string program = (testsupport::binDir() / "tennis-server").string();
    std::vector<std::string> args = {program,       "--http",        "127.0.0.1:0",   "--path",
                                     "/tennis/web", "--matchmaking", "127.0.0.1:0",   "--data",
                                     dataDir,       "--catalogue",   dataDir + "/cat"};
    args.insert(args.end(), extra.begin(), extra.end());
    // argv points into the strings of args, so it is filled after the last insert, which could
    // move them.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0)
    {
        ::dup2(fds[1], STDOUT_FILENO);
        ::dup2(fds[1], STDERR_FILENO);
        ::close(fds[0]);
        if (!sanitizerOptions.empty())
        {
            // Joined behind the inherited options, which stay in force: "a=1" and "b=2" become
            // "a=1:b=2".
            const char* options = std::getenv("ASAN_OPTIONS");
            const std::string all =
                (options != nullptr ? std::string(options) + ":" : std::string()) +
                sanitizerOptions;
            ::setenv("ASAN_OPTIONS", all.c_str(), 1);
        }
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    // Made non-blocking, so that drain() returns once the pipe is empty instead of waiting for the
    // server's next output.
    out_ = fds[0];
    ::fcntl(out_, F_SETFL, ::fcntl(out_, F_GETFL) | O_NONBLOCK);
    if (wait == Wait::kForListener && waitForLine("web script on 127.0.0.1:", 60000))
    {
        port_ = portAfter(transcript_, "web script on 127.0.0.1:");
        mmPort_ = portAfter(transcript_, "matchmaking on 127.0.0.1:");
    }
}

bool ServerProcess::waitForLine(const std::string& text, int timeoutMs)
{
    const auto came = [&]
    {
        drain();
        const std::size_t at = transcript_.find(text);
        return at != std::string::npos && transcript_.find('\n', at) != std::string::npos;
    };
    const auto start = std::chrono::steady_clock::now();
    while (elapsedMs(start) < timeoutMs)
    {
        if (came())
            return true;
        int status = 0;
        if (pid_ <= 0 || ::waitpid(pid_, &status, WNOHANG) == pid_)
        {
            pid_ = -1;
            // The server may have written its last lines between the check above and its exit, so
            // the transcript is searched once more.
            return came();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

ServerProcess::~ServerProcess()
{
    kill();
    if (out_ >= 0)
        ::close(out_);
}

void ServerProcess::drain()
{
    char chunk[4096];
    ssize_t count;
    while (out_ >= 0 && (count = ::read(out_, chunk, sizeof(chunk))) > 0)
        transcript_.append(chunk, static_cast<std::size_t>(count));
}

void ServerProcess::readSome(std::size_t most)
{
    char chunk[4096];
    // One read at most, and never more than the 4096 bytes of the chunk, whatever `most` asks for.
    const ssize_t count = out_ < 0 ? -1 : ::read(out_, chunk, std::min(most, sizeof(chunk)));
    if (count > 0)
        transcript_.append(chunk, static_cast<std::size_t>(count));
}

const std::string& ServerProcess::transcript()
{
    drain();
    return transcript_;
}

int ServerProcess::stop()
{
    if (pid_ <= 0)
        return -1;
    ::kill(pid_, SIGTERM);
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    while (elapsedMs(start) < 60000)
    {
        // Emptied on every round: a server blocked on a full pipe could not finish its shutdown.
        drain();
        if (::waitpid(pid_, &status, WNOHANG) == pid_)
        {
            pid_ = -1;
            drain();
            // Death by a signal also gives -1, as there is no exit status then.
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // pid_ is kept, so the destructor still kills a server that outlived the deadline.
    return -1;
}

void ServerProcess::kill()
{
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
    drain();
}

long ServerProcess::residentKb() const
{
    // Without a child the path names no process, the stream fails to open and the result is 0.
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

} // namespace testsupport

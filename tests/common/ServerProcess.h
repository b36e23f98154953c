// The reference server, `tennis-server`, as a child process of a test: the
// web script and the matchmaking service on free loopback ports, its store
// in a folder of the test's, its output kept for the failure message.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport
{

class ServerProcess
{
public:
    // What the constructor waits for: the web script's listener line, or
    // nothing (a test then watches the start-up's lines with waitFor).
    enum class Wait
    {
        kForListener,
        kForNothing,
    };

    // Starts the server with its store in `dataDir` and its promotion
    // catalogue in `dataDir`/cat; extra options follow (a later option
    // wins). `sanitizerOptions` are added to ASAN_OPTIONS of its process.
    explicit ServerProcess(const std::string& dataDir, const std::vector<std::string>& extra = {},
                           const std::string& sanitizerOptions = {},
                           Wait wait = Wait::kForListener);
    // Kills a server that is still running.
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // The web script's port, from its listener line; 0 when none came.
    int port() const { return port_; }
    // The matchmaking service's port; 0 when its line did not come.
    int matchmakingPort() const { return mmPort_; }
    pid_t pid() const { return pid_; }
    // SIGTERM, then its exit status (-1 when it did not end within 60 s, a
    // deadline only a hung server reaches).
    int stop();
    // SIGKILL: a crash that leaves no time for anything.
    void kill();
    // Whether a whole line holding `text` came before it ended or
    // `timeoutMs` passed.
    bool waitForLine(const std::string& text, int timeoutMs);
    // Everything it wrote so far.
    const std::string& transcript();
    // Reads at most `most` bytes of its output, as a slow reader would; the
    // output is read only here, by transcript() and by stop().
    void readSome(std::size_t most);
    // Its resident memory in kilobytes, 0 when it cannot be read.
    long residentKb() const;

private:
    void drain();
    pid_t pid_ = -1;
    int out_ = -1;
    int port_ = 0;
    int mmPort_ = 0;
    std::string transcript_;
};

} // namespace testsupport

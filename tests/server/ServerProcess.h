// The reference server as its own process for the server's tests, and the
// loopback sockets that talk to it from any 127.x address.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace servertest
{

class ServerProcess
{
public:
    // Starts `tennis-server` with the web script and matchmaking on free
    // loopback ports, its store in `dataDir`; extra options follow.
    // `sanitizerOptions` are added to ASAN_OPTIONS of its process.
    explicit ServerProcess(const std::string& dataDir, const std::vector<std::string>& extra = {},
                           const std::string& sanitizerOptions = {});
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int webPort() const { return webPort_; }
    int matchmakingPort() const { return mmPort_; }
    pid_t pid() const { return pid_; }
    // SIGTERM, then its exit status (-1 when it did not end within 5 s).
    int stop();
    // SIGKILL: a crash that leaves no time for anything.
    void kill();
    const std::string& transcript();
    // Its resident memory in kilobytes, 0 when it cannot be read.
    long residentKb() const;

private:
    void drain();
    pid_t pid_ = -1;
    int out_ = -1;
    int webPort_ = 0;
    int mmPort_ = 0;
    std::string transcript_;
};

// A TCP connection from the loopback address `local` (port chosen by the
// system) to 127.0.0.1:port, connected within a second; -1 on failure.
// Non-blocking once connected.
int connectFrom(const char* local, int port);
// Sends everything within `timeoutMs`; false when the peer is gone.
bool sendAll(int fd, const std::string& bytes, int timeoutMs = 1000);
// Reads until `wanted` bytes came, the peer closed or `timeoutMs` passed.
std::string receive(int fd, std::size_t wanted, int timeoutMs);
// Whether the peer closes the connection (or resets it) within `timeoutMs`;
// what it sent meanwhile is dropped.
bool closedWithin(int fd, int timeoutMs);

// One matchmaking frame: its length byte and body.
std::string frame(const std::string& body);
std::string number(int value);
// The establish handshake frames of a link.
std::string establish();
// A matchmaking text: its length byte and bytes.
std::string text(const std::string& value);

// The web script's request for a record "f|...|", and the reply line of a
// response.
std::string webRequest(const std::string& record);
std::string replyLine(const std::string& response);
// Registers `name` (password "pw") and logs it in on the server's web
// script: the account key, empty on failure.
std::string accountKey(ServerProcess& server, const std::string& name);

// An HTTP request's whole exchange on a fresh connection from `local`: the
// response, empty when none came within `timeoutMs`.
std::string httpExchange(const char* local, int port, const std::string& request,
                         int timeoutMs = 2000);

} // namespace servertest

// One listener and its connections in a single thread: non-blocking sockets
// polled together, a bounded request buffer, a short deadline for the request
// head and a time-out for every connection, one whole response written per
// request, then the close.
#pragma once

#include "PeerAdmission.h"
#include "PollLoop.h"

#include <csignal>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace server
{

class HttpServer : public Pollable
{
public:
    // Turns a request head into the whole response. A request with a
    // "Content-Length" is handed over once its body is in, as the head, an
    // empty line and the body. An empty response keeps the connection open
    // without a byte until its time-out (a server that never answers).
    using Responder = std::function<std::string(const std::string& head)>;
    // A responder that may answer later (after work off the loop or a
    // commit): the connection reads nothing more until `reply` is called,
    // or closes at its deadline; a reply for a closed connection is dropped.
    using Reply = std::function<void(std::string response)>;
    using LaterResponder = std::function<void(const std::string& head, Reply reply)>;

    static constexpr std::size_t kLongestHead = 8192;
    static constexpr std::size_t kLongestBody = 16384;
    static constexpr int kConnectionTimeoutMs = 10000;
    // An idle socket that never sends its request goes after this long.
    static constexpr int kHeadDeadlineMs = 2000;
    static constexpr std::size_t kMostConnections = 512;

    explicit HttpServer(Responder responder, std::size_t mostConnections = kMostConnections);
    explicit HttpServer(LaterResponder responder, std::size_t mostConnections = kMostConnections)
        : responder_(std::move(responder)), most_(mostConnections)
    {
    }
    ~HttpServer() override;
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds to the dotted address and port (0: a free port).
    bool listen(const std::string& address, int port, std::string& error);
    int port() const { return port_; }
    // Serves until `stop` becomes non-zero.
    void run(const volatile std::sig_atomic_t& stop);
    // One poll of the listener and the connections, waiting at most `waitMs`.
    void step(int waitMs);
    std::size_t connectionCount() const { return connections_.size(); }

    void watch(std::vector<pollfd>& entries, long long& deadline) override;
    void serve(const pollfd* entries, std::size_t count, long long now) override;

private:
    struct Connection
    {
        int fd = -1;
        std::uint64_t id = 0;
        std::uint32_t address = 0;
        std::string in;
        std::string out;
        std::size_t sent = 0;
        long long since = 0;
        long long active = 0;
        bool headDone = false;
        bool replying = false;
        bool holding = false;
    };

    void accept(long long now);
    void closeConnection(int fd);
    long long deadlineOf(const Connection& connection) const;
    // False when the connection is done and must close.
    bool readFrom(Connection& connection);
    bool writeTo(Connection& connection);
    void answer(std::uint64_t id, std::string response);

    LaterResponder responder_;
    std::uint64_t nextId_ = 0;
    bool serving_ = false;
    std::vector<std::pair<std::uint64_t, std::string>> answers_;
    std::size_t most_;
    int listener_ = -1;
    int port_ = 0;
    std::vector<Connection> connections_;
};

// A non-blocking TCP listener on the dotted address and port (0: a free
// one); `bound` is the port it got.
bool openListener(const std::string& address, int port, int& fd, int& bound, std::string& error);
bool setNonBlocking(int fd);
// Where the head of the request in `bytes` ends: the index just past the
// empty line, or npos when it has not come whole. Lines may end in CR LF or,
// as HTTP/1.1 lets a reader accept, a bare LF.
std::size_t headEnd(const std::string& bytes);
// The head's lines (without the empty line) with every line ending made
// CR LF.
std::string normalisedHead(const std::string& bytes, std::size_t end);
// The value of "Content-Length" in a request head: 0 when there is none,
// -1 when it is no decimal number.
long long contentLength(const std::string& head);
// The monotonic clock in milliseconds.
long long nowMs();

// "ADDR:PORT" split; false when it is not a dotted IPv4 address and a port.
bool parseEndpoint(const std::string& text, std::string& address, int& port);

} // namespace server

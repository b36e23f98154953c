// One listener and its connections in a single thread: non-blocking sockets
// on the server's epoll loop, a bounded request buffer, a short deadline for the request
// head and a time-out for every connection, one whole response written per
// request, then the close: at once when the request was read whole, after a
// bounded drain of what the peer still sends when it was answered early.
#pragma once

#include "HttpHead.h"
#include "Listener.h"
#include "PollLoop.h"

#include <csignal>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace server
{

class HttpServer : public Listener
{
public:
    // Turns a request head into the whole response; `peer` is the client's
    // IPv4 address (host order). A request with a "Content-Length" is handed
    // over once its body is in, as the head, an empty line and the body. An
    // empty response keeps the connection open without a byte until its
    // time-out (a server that never answers).
    using Responder = std::function<std::string(const std::string& head, std::uint32_t peer)>;

    static constexpr std::size_t kLongestHead = 8192;
    static constexpr std::size_t kLongestBody = 16384;
    static constexpr int kConnectionTimeoutMs = 10000;
    // An idle socket that never sends its request goes after this long.
    static constexpr int kHeadDeadlineMs = 2000;
    static constexpr std::size_t kMostConnections = 10000;
    // What a peer answered before it had sent its whole request may still
    // send after the reply, read and dropped up to these bounds.
    static constexpr int kDrainMs = 2000;
    static constexpr std::size_t kMostDrained = 4 << 20;

    HttpServer(PollLoop& loop, Responder responder, std::size_t mostConnections = kMostConnections);
    ~HttpServer();

    std::size_t connectionCount() const { return connections_.size(); }

    // A responder that cannot answer at once (its work went to a worker
    // pool) takes a ticket with `later()` and returns an empty response;
    // `answer()` then replies at the end of the turn it is called in. The
    // connection keeps its deadline meanwhile: reached unanswered, it gets
    // `overdue` (so that its client reads why rather than a lost
    // connection), or is closed when that is empty. A ticket whose
    // connection has gone or was answered answers nothing.
    struct Ticket
    {
        int fd = -1;
        std::uint64_t serial = 0;
    };
    // Only inside the responder.
    Ticket later(std::string overdue = {});
    // Only inside the responder: when the connection being answered is
    // closed unanswered (monotonic milliseconds).
    long long deadline() const;
    void answer(const Ticket& ticket, std::string response);
    // Whether an answer on the ticket would still reach its connection.
    bool open(const Ticket& ticket) const;

private:
    struct Connection
    {
        int fd = -1;
        std::uint64_t serial = 0;
        std::uint32_t address = 0;
        std::string in;
        std::string out;
        std::size_t sent = 0;
        long long since = 0;
        long long deadline = 0;
        bool headDone = false;
        bool replying = false;
        bool released = false;
        bool holding = false;
        bool deferred = false;
        // A deferred request's answer at its deadline.
        std::string overdue;
        // Whether the empty line a client may send before its request
        // line has been looked for.
        bool leadLooked = false;
        // Answered with bytes of the peer's unread: its input is drained
        // after the reply, never closed on.
        bool lingering = false;
        bool draining = false;
        std::size_t drained = 0;
    };

    void opened(int fd, long long now) override;
    void onReady(int fd, std::uint32_t events) override;
    void closePeer(int fd) override;
    void expire(long long now) override;
    void setDeadline(Connection& connection, long long deadline);
    void sendReplies();
    // False when the connection is done and must close.
    bool readFrom(Connection& connection);
    bool writeTo(Connection& connection);
    bool drain(Connection& connection);
    // False while the bytes so far may still be the empty line's start, or
    // were only that line.
    bool skipLeadingEmptyLine(Connection& connection);
    void reply(Connection& connection, std::string response);
    void refuse(Connection& connection, int status, const char* body);

    Responder responder_;
    std::uint64_t serials_ = 0;
    // The connection whose request the responder is answering.
    Connection* answering_ = nullptr;
    std::unordered_map<int, Connection> connections_;
    // Each connection's deadline, nearest first.
    std::set<std::pair<long long, int>> deadlines_;
    // The connections whose reply was made in this turn.
    std::vector<std::pair<int, std::uint64_t>> replies_;
};

// A non-blocking TCP listener on the dotted address and port (0: a free
// one); `bound` is the port it got.
bool openListener(const std::string& address, int port, int& fd, int& bound, std::string& error);
bool setNonBlocking(int fd);
// "ADDR:PORT" split; false when it is not a dotted IPv4 address and a port.
bool parseEndpoint(const std::string& text, std::string& address, int& port);

} // namespace server

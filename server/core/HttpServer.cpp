/*
 * Answers one HTTP request per connection on non-blocking sockets driven by the poll loop.
 * Readiness events feed the reader, which gathers bytes until head and body are whole and then
 * calls the responder. Its answer is only queued; the loop's reply hook releases and writes it,
 * and the connection then closes, at once or after draining leftover input. A responder may
 * instead take a ticket, return an empty string and have the answer delivered later. Connections
 * are found by descriptor plus serial, and an ordered set of deadlines mirrors the deadline stored
 * in each connection, so the two must change together.
 */
#include "HttpServer.h"

#include "LogWriter.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace server
{

bool setNonBlocking(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL, 0);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// Splits "address:port" with a dotted IPv4 address. The outputs may already be overwritten when it
// returns false.
bool parseEndpoint(const std::string& text, std::string& address, int& port)
{
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon + 1 >= text.size() || colon + 6 < text.size())
        return false;
    in_addr parsed{};
    address = text.substr(0, colon);
    if (::inet_pton(AF_INET, address.c_str(), &parsed) != 1)
        return false;
    port = 0;
    for (std::size_t i = colon + 1; i < text.size(); ++i)
    {
        if (text[i] < '0' || text[i] > '9')
            return false;
        port = port * 10 + (text[i] - '0');
    }
    return port <= 65535;
}

namespace
{

// The length counts the body alone: 17 for "bad request head\n".
std::string refusal(int status, const std::string& body)
{
    return std::string("HTTP/1.1 ") + refusalStatus(status) +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
           body;
}

} // namespace

// On failure `fd` is left at -1 and `error` says why. With port 0 the system picks a free port,
// which `bound` reports.
bool openListener(const std::string& address, int port, int& fd, int& bound, std::string& error)
{
    fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
    {
        error = std::strerror(errno);
        return false;
    }
    // Lets a restarted server bind its port while connections of the previous run are still in
    // TIME_WAIT.
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::inet_pton(AF_INET, address.c_str(), &local.sin_addr) != 1)
    {
        error = "not an IPv4 address: " + address;
        ::close(fd);
        fd = -1;
        return false;
    }
    socklen_t size = sizeof(local);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0 ||
        ::listen(fd, SOMAXCONN) != 0 || !setNonBlocking(fd) ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) != 0)
    {
        // The text is made before the close, which may change errno.
        error = address + ":" + std::to_string(port) + ": " + std::strerror(errno);
        ::close(fd);
        fd = -1;
        return false;
    }
    bound = ntohs(local.sin_port);
    return true;
}

HttpServer::HttpServer(PollLoop& loop, Responder responder, std::size_t mostConnections)
    : Listener(loop, mostConnections), responder_(std::move(responder))
{
    // The loop's callbacks hold `this`, so the server has to stay at its address for as long as
    // the loop may call them.
    loop_.addDeadlines([this]
                       { return deadlines_.empty() ? kNoDeadline : deadlines_.begin()->first; },
                       [this](long long now) { expire(now); });
    loop_.atReplies([this] { sendReplies(); });
}

HttpServer::~HttpServer()
{
    // Starts from the beginning on each pass, because closing a peer erases its entry and would
    // invalidate a kept iterator.
    while (!connections_.empty())
        closePeer(connections_.begin()->first);
}

// The set's key contains the old deadline, so that pair must be erased before the field changes;
// otherwise a stale entry would stay behind and close the connection early.
void HttpServer::setDeadline(Connection& connection, long long deadline)
{
    deadlines_.erase({connection.deadline, connection.fd});
    connection.deadline = deadline;
    deadlines_.insert({deadline, connection.fd});
}

void HttpServer::closePeer(int fd)
{
    const auto found = connections_.find(fd);
    if (found == connections_.end())
        return;
    // The deadline goes first: its key is read from the connection erased next. References to the
    // connection are dead after this call.
    deadlines_.erase({found->second.deadline, fd});
    connections_.erase(found);
    forget(fd);
}

// Closes the connections whose time is up, except that a deferred request with an overdue answer
// prepared gets that answer sent first.
void HttpServer::expire(long long now)
{
    while (!deadlines_.empty() && deadlines_.begin()->first <= now)
    {
        const int fd = deadlines_.begin()->second;
        deadlines_.erase(deadlines_.begin());
        const auto found = connections_.find(fd);
        if (found != connections_.end() && found->second.deferred && !found->second.replying &&
            !found->second.overdue.empty())
        {
            Connection& connection = found->second;
            // The reply's own writing gets a deadline of its own.
            connection.deadline = now + kDrainMs;
            deadlines_.insert({connection.deadline, fd});
            connection.holding = false;
            logTallied("requests answered at their deadline, unfinished",
                       "tennis-server: a request was not done by its connection's deadline: "
                       "sent its answer for that\n");
            // Marks the connection as replying, so a late answer() for its ticket is ignored, and
            // a second expiry closes it.
            reply(connection, std::move(connection.overdue));
            continue;
        }
        closePeer(fd);
    }
}

void HttpServer::opened(int fd, long long now)
{
    Connection& connection = connections_[fd];
    connection.fd = fd;
    // The system reuses descriptor numbers. A ticket for descriptor 7 with serial 3 can't reach a
    // newer connection on 7 whose serial is 4.
    connection.serial = ++serials_;
    connection.address = peers_.addressOf(fd);
    connection.since = now;
    connection.deadline = now + kHeadDeadlineMs;
    deadlines_.insert({connection.deadline, fd});
}

// Draining is tested before the rest since a draining connection is still marked as replying.
// Closing waits until the end, as it destroys the connection the branches use.
void HttpServer::onReady(int fd, std::uint32_t events)
{
    const auto found = connections_.find(fd);
    if (found == connections_.end())
        return;
    Connection& connection = found->second;
    bool open = true;
    if ((events & EPOLLERR) != 0)
        open = false;
    else if (connection.draining)
        open = drain(connection);
    else if ((events & (EPOLLIN | EPOLLHUP)) != 0 && !connection.replying)
        open = readFrom(connection);
    // A reply is written only once its turn has ended (after the store's
    // commit): an early wake of a replying connection waits for that.
    else if ((events & (EPOLLOUT | EPOLLHUP)) != 0 && connection.released)
        open = writeTo(connection);
    if (!open)
        closePeer(fd);
}

// Only queues the response. The replying flag stops further reading and turns away a second
// answer; the serial guards against the descriptor being closed and reused before the queue is
// sent.
void HttpServer::reply(Connection& connection, std::string response)
{
    connection.out = std::move(response);
    connection.replying = true;
    replies_.emplace_back(connection.fd, connection.serial);
}

void HttpServer::refuse(Connection& connection, int status, const char* body)
{
    // Refused before the rest of its request was read: closing on those
    // bytes would reset the connection and lose the refusal on its way.
    connection.lingering = true;
    reply(connection, refusal(status, body));
}

// Reads until the socket has no more, a reply is queued or the request is deferred. False tells
// the caller to close the connection.
bool HttpServer::readFrom(Connection& connection)
{
    char chunk[2048];
    while (!connection.replying)
    {
        const ssize_t count = ::recv(connection.fd, chunk, sizeof(chunk), 0);
        if (count < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        // The peer's end of stream closes the connection even while a deferred request is in work;
        // its ticket then matches nothing.
        if (count == 0)
            return false;
        // The request is already with the responder, so later bytes are dropped, but they make the
        // close a lingering one.
        if (connection.holding)
        {
            connection.lingering = true;
            continue;
        }
        peers_.touch(connection.fd, nowMs());
        connection.in.append(chunk, static_cast<std::size_t>(count));
        if (!connection.leadLooked && !skipLeadingEmptyLine(connection))
            continue;
        const std::size_t end = headEnd(connection.in);
        // The bound holds at its byte, wherever the reads' pieces end.
        if (!connection.headDone &&
            (end == std::string::npos ? connection.in.size() : end) > kLongestHead)
        {
            refuse(connection, unendedHeadProblem(connection.in.substr(0, kLongestHead + 1)),
                   "request too long\n");
            break;
        }
        if (bareCarriageReturn(connection.in,
                               end == std::string::npos ? connection.in.size() : end))
        {
            refuse(connection, 400, "bad request head\n");
            break;
        }
        if (end != std::string::npos)
        {
            // Done once, when the head is first complete. The new limit counts from the opening of
            // the connection, so a body arriving in small pieces can't keep extending it.
            if (!connection.headDone)
                setDeadline(connection, connection.since + kConnectionTimeoutMs);
            connection.headDone = true;
            const std::string head = normalisedHead(connection.in, end);
            const int problem = headProblem(head);
            const long long length = problem != 0 ? 0 : contentLength(head);
            if (problem != 0)
                refuse(connection, problem, "bad request head\n");
            else if (length < 0 || length > static_cast<long long>(kLongestBody))
                refuse(connection, length < 0 ? 400 : 413, "bad request body\n");
            else if (connection.in.size() >= end + static_cast<std::size_t>(length))
            {
                // Set only around the responder's call: this is how later() and deadline() know
                // which connection they concern.
                answering_ = &connection;
                std::string response = responder_(
                    length == 0 ? head : head + "\r\n" + connection.in.substr(end, length),
                    connection.address);
                answering_ = nullptr;
                // With a head ending at 100 and a length of 20, 125 bytes received means five
                // beyond the request, and closing must drain.
                connection.lingering =
                    connection.in.size() > end + static_cast<std::size_t>(length);
                connection.in.clear();
                // An empty response means the answer is still to come, or that the deadline will
                // end the connection.
                connection.holding = response.empty();
                if (!connection.holding)
                    reply(connection, std::move(response));
                else if (connection.deferred)
                    return true;
            }
        }
    }
    return true;
}

// False means more bytes are needed: either a lone CR can't be judged yet, or nothing is left
// after the skipped line. The caller has appended at least one byte, so in[0] exists.
bool HttpServer::skipLeadingEmptyLine(Connection& connection)
{
    std::string& in = connection.in;
    // As RFC 9112 asks of a server, one empty line before the request line
    // (left by a client after an earlier request's body) is ignored.
    if (in == "\r")
        return false;
    connection.leadLooked = true;
    if (in.compare(0, 2, "\r\n") == 0)
        in.erase(0, 2);
    else if (in[0] == '\n')
        in.erase(0, 1);
    return !in.empty();
}

// Resumes at `sent`, so it can be called again after a full socket buffer. True keeps the
// connection, either to write more or to drain.
bool HttpServer::writeTo(Connection& connection)
{
    while (connection.sent < connection.out.size())
    {
        const ssize_t count = ::send(connection.fd, connection.out.data() + connection.sent,
                                     connection.out.size() - connection.sent, MSG_NOSIGNAL);
        if (count < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        connection.sent += static_cast<std::size_t>(count);
    }
    ::shutdown(connection.fd, SHUT_WR);
    if (!connection.lingering)
        return false;
    // From here the connection waits for input only, under a fresh deadline.
    connection.draining = true;
    setDeadline(connection, nowMs() + kDrainMs);
    return loop_.change(connection.fd, EPOLLIN);
}

// Discards input until the peer closes, the byte limit is reached or the deadline passes. The last
// read asks for no more than what remains of the limit.
bool HttpServer::drain(Connection& connection)
{
    char chunk[16384];
    while (connection.drained < kMostDrained)
    {
        const ssize_t count = ::recv(connection.fd, chunk,
                                     std::min(sizeof(chunk), kMostDrained - connection.drained), 0);
        if (count < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        if (count == 0)
            return false;
        connection.drained += static_cast<std::size_t>(count);
    }
    return false;
}

// Works only inside the responder's call; elsewhere it returns an empty ticket. The responder must
// also return an empty string, or its response is sent as usual. An empty `overdue` means the
// connection is closed at its deadline without an answer.
HttpServer::Ticket HttpServer::later(std::string overdue)
{
    if (answering_ == nullptr)
        return {};
    answering_->deferred = true;
    answering_->overdue = std::move(overdue);
    return {answering_->fd, answering_->serial};
}

long long HttpServer::deadline() const
{
    return answering_ != nullptr ? answering_->deadline : kNoDeadline;
}

// Tells whether an answer would still be used: false once the connection is closed, its descriptor
// reused, or a reply queued.
bool HttpServer::open(const Ticket& ticket) const
{
    const auto found = connections_.find(ticket.fd);
    return found != connections_.end() && found->second.serial == ticket.serial &&
           found->second.deferred && !found->second.replying;
}

void HttpServer::answer(const Ticket& ticket, std::string response)
{
    const auto found = connections_.find(ticket.fd);
    if (found == connections_.end() || found->second.serial != ticket.serial ||
        !found->second.deferred || found->second.replying)
        return;
    // Reached only by the first answer to a live ticket; later or stale ones were dropped above.
    found->second.holding = false;
    reply(found->second, std::move(response));
}

void HttpServer::sendReplies()
{
    std::vector<std::pair<int, std::uint64_t>> due;
    // Takes the queue away first, so the loop never walks a vector that a new reply could grow.
    due.swap(replies_);
    for (const auto& [fd, serial] : due)
    {
        const auto found = connections_.find(fd);
        if (found == connections_.end() || found->second.serial != serial)
            continue;
        // Lets onReady() carry on with the writing if the socket can't take the whole response
        // now.
        found->second.released = true;
        if (!writeTo(found->second))
            closePeer(fd);
        else if (!found->second.draining)
            loop_.change(fd, EPOLLOUT);
    }
}

} // namespace server

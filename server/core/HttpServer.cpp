#include "HttpServer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace server
{

long long nowMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

bool setNonBlocking(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL, 0);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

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

long long contentLength(const std::string& head)
{
    std::size_t at = 0;
    while ((at = head.find("\r\n", at)) != std::string::npos)
    {
        at += 2;
        static constexpr char kName[] = "content-length:";
        std::size_t i = 0;
        while (i + 1 < sizeof(kName) && at + i < head.size() &&
               std::tolower(static_cast<unsigned char>(head[at + i])) == kName[i])
            ++i;
        if (i + 1 < sizeof(kName))
            continue;
        at += i;
        while (at < head.size() && head[at] == ' ')
            ++at;
        long long length = 0;
        std::size_t digits = 0;
        for (; at < head.size() && head[at] >= '0' && head[at] <= '9'; ++at, ++digits)
            if ((length = length * 10 + (head[at] - '0')) > (1LL << 40))
                return -1;
        return digits > 0 && (at == head.size() || head[at] == '\r') ? length : -1;
    }
    return 0;
}

namespace
{

std::string refusal(const char* status, const std::string& body)
{
    return std::string("HTTP/1.1 ") + status +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
           body;
}

} // namespace

HttpServer::HttpServer(Responder responder, std::size_t mostConnections)
    : HttpServer(
          LaterResponder([responder = std::move(responder)](const std::string& head, Reply reply)
                         { reply(responder(head)); }),
          mostConnections)
{
}

HttpServer::~HttpServer()
{
    for (Connection& connection : connections_)
        ::close(connection.fd);
    if (listener_ >= 0)
        ::close(listener_);
}

bool openListener(const std::string& address, int port, int& fd, int& bound, std::string& error)
{
    fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
    {
        error = std::strerror(errno);
        return false;
    }
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::inet_pton(AF_INET, address.c_str(), &local.sin_addr) != 1)
    {
        error = "not an IPv4 address: " + address;
        return false;
    }
    socklen_t size = sizeof(local);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0 ||
        ::listen(fd, SOMAXCONN) != 0 || !setNonBlocking(fd) ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) != 0)
    {
        error = address + ":" + std::to_string(port) + ": " + std::strerror(errno);
        return false;
    }
    bound = ntohs(local.sin_port);
    return true;
}

bool HttpServer::listen(const std::string& address, int port, std::string& error)
{
    return openListener(address, port, listener_, port_, error);
}

void HttpServer::closeConnection(int fd)
{
    for (auto it = connections_.begin(); it != connections_.end(); ++it)
        if (it->fd == fd)
        {
            ::close(fd);
            connections_.erase(it);
            return;
        }
}

void HttpServer::accept(long long now)
{
    while (true)
    {
        std::uint32_t address = 0;
        bool outOfFiles = false;
        const int fd = acceptPeer(listener_, address, outOfFiles);
        if (fd < 0)
        {
            if (!outOfFiles || connections_.empty())
                return;
            // The process is out of descriptors: the connection idle longest
            // makes room.
            std::vector<Peer> peers;
            for (const Connection& connection : connections_)
                peers.push_back({connection.fd, connection.address, connection.active});
            closeConnection(idleLongest(peers));
            continue;
        }
        std::vector<Peer> peers;
        for (const Connection& connection : connections_)
            peers.push_back({connection.fd, connection.address, connection.active});
        const int victim = roomFor(peers, address, most_);
        if (victim >= 0)
            closeConnection(victim);
        Connection connection;
        connection.fd = fd;
        connection.id = ++nextId_;
        connection.address = address;
        connection.since = now;
        connection.active = now;
        connections_.push_back(std::move(connection));
    }
}

std::size_t headEnd(const std::string& bytes)
{
    for (std::size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1))
    {
        if (at + 1 < bytes.size() && bytes[at + 1] == '\n')
            return at + 2;
        if (at + 2 < bytes.size() && bytes[at + 1] == '\r' && bytes[at + 2] == '\n')
            return at + 3;
    }
    return std::string::npos;
}

std::string normalisedHead(const std::string& bytes, std::size_t end)
{
    std::string head;
    // The lines up to and with the last one's ending, not the empty line.
    std::size_t last = bytes.rfind('\n', end - 2);
    for (std::size_t i = 0; i <= last && last != std::string::npos; ++i)
    {
        if (bytes[i] == '\r' && i + 1 <= last && bytes[i + 1] == '\n')
            continue;
        if (bytes[i] == '\n')
            head += "\r\n";
        else
            head.push_back(bytes[i]);
    }
    return head;
}

bool HttpServer::readFrom(Connection& connection)
{
    char chunk[2048];
    while (!connection.replying)
    {
        const ssize_t count = ::recv(connection.fd, chunk, sizeof(chunk), 0);
        if (count < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        if (count == 0)
            return false;
        if (connection.holding)
            continue;
        connection.active = nowMs();
        connection.in.append(chunk, static_cast<std::size_t>(count));
        const std::size_t end = headEnd(connection.in);
        if (end != std::string::npos)
        {
            connection.headDone = true;
            const std::string head = normalisedHead(connection.in, end);
            const long long length = contentLength(head);
            if (length < 0 || length > static_cast<long long>(kLongestBody))
            {
                connection.out = refusal(length < 0 ? "400 Bad Request" : "413 Content Too Large",
                                         "bad request body\n");
                connection.replying = true;
            }
            else if (connection.in.size() >= end + static_cast<std::size_t>(length))
            {
                const std::string request =
                    length == 0 ? head : head + "\r\n" + connection.in.substr(end, length);
                connection.in.clear();
                // Held (bytes read and dropped) until the reply comes.
                connection.holding = true;
                const std::uint64_t id = connection.id;
                responder_(request,
                           [this, id](std::string response) { answer(id, std::move(response)); });
            }
        }
        else if (connection.in.size() > kLongestHead)
        {
            connection.out = refusal("431 Request Header Fields Too Large", "request too long\n");
            connection.replying = true;
        }
    }
    return writeTo(connection);
}

void HttpServer::answer(std::uint64_t id, std::string response)
{
    // While the connections are walked (and moved), an answer waits for the
    // walk's end.
    if (serving_)
    {
        answers_.emplace_back(id, std::move(response));
        return;
    }
    const auto found = std::find_if(connections_.begin(), connections_.end(),
                                    [id](const Connection& c) { return c.id == id; });
    // An empty response keeps the connection held until its time-out.
    if (found == connections_.end() || found->replying || response.empty())
        return;
    found->out = std::move(response);
    found->holding = false;
    found->replying = true;
    if (!writeTo(*found))
    {
        ::close(found->fd);
        connections_.erase(found);
    }
}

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
    return false;
}

void HttpServer::run(const volatile std::sig_atomic_t& stop)
{
    while (stop == 0)
        step(250);
}

void HttpServer::step(int waitMs)
{
    pollOnce({this}, waitMs);
}

long long HttpServer::deadlineOf(const Connection& connection) const
{
    return connection.since + (connection.headDone ? kConnectionTimeoutMs : kHeadDeadlineMs);
}

void HttpServer::watch(std::vector<pollfd>& entries, long long& deadline)
{
    entries.push_back({listener_, POLLIN, 0});
    for (const Connection& connection : connections_)
    {
        entries.push_back(
            {connection.fd, static_cast<short>(connection.replying ? POLLOUT : POLLIN), 0});
        deadline = std::min(deadline, deadlineOf(connection));
    }
}

void HttpServer::serve(const pollfd* entries, std::size_t count, long long now)
{
    serving_ = true;
    std::vector<Connection> kept;
    for (std::size_t i = 0; i < connections_.size(); ++i)
    {
        Connection& connection = connections_[i];
        // Connections accepted after the watch have no entry yet.
        const short events = i + 1 < count ? entries[i + 1].revents : 0;
        bool open = true;
        if (events & (POLLERR | POLLNVAL))
            open = false;
        else if (events & (POLLIN | POLLHUP))
            open = connection.replying ? writeTo(connection) : readFrom(connection);
        else if (events & POLLOUT)
            open = writeTo(connection);
        if (open && now >= deadlineOf(connection))
            open = false;
        if (open)
            kept.push_back(std::move(connection));
        else
            ::close(connection.fd);
    }
    connections_ = std::move(kept);
    serving_ = false;
    std::vector<std::pair<std::uint64_t, std::string>> answers;
    answers.swap(answers_);
    for (auto& [id, response] : answers)
        answer(id, std::move(response));
    if (count > 0 && (entries[0].revents & POLLIN))
        accept(now);
}

} // namespace server

#include "HttpServer.h"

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
        ::listen(fd, 32) != 0 || !setNonBlocking(fd) ||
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

void HttpServer::accept()
{
    while (true)
    {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        // Past the limit a connection is closed at once rather than left to
        // starve the others.
        if (connections_.size() >= kMostConnections)
        {
            ::close(fd);
            continue;
        }
        Connection connection;
        connection.fd = fd;
        connection.since = nowMs();
        connections_.push_back(std::move(connection));
    }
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
        connection.in.append(chunk, static_cast<std::size_t>(count));
        const std::size_t end = connection.in.find("\r\n\r\n");
        if (end != std::string::npos)
        {
            const long long length = contentLength(connection.in.substr(0, end + 2));
            if (length < 0 || length > static_cast<long long>(kLongestBody))
            {
                connection.out = refusal(length < 0 ? "400 Bad Request" : "413 Content Too Large",
                                         "bad request body\n");
                connection.replying = true;
            }
            else if (connection.in.size() >= end + 4 + static_cast<std::size_t>(length))
            {
                connection.out =
                    responder_(length == 0 ? connection.in.substr(0, end + 2)
                                           : connection.in.substr(0, end + 4 + length));
                connection.holding = connection.out.empty();
                connection.replying = !connection.holding;
                connection.in.clear();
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
    std::vector<pollfd> entries;
    entries.push_back({listener_, POLLIN, 0});
    for (const Connection& connection : connections_)
        entries.push_back(
            {connection.fd, static_cast<short>(connection.replying ? POLLOUT : POLLIN), 0});
    const int ready = ::poll(entries.data(), entries.size(), waitMs);
    if (ready < 0 && errno != EINTR)
        return;
    const long long now = nowMs();
    std::vector<Connection> kept;
    for (std::size_t i = 0; i < connections_.size(); ++i)
    {
        Connection& connection = connections_[i];
        const short events = ready > 0 ? entries[i + 1].revents : 0;
        bool open = true;
        if (events & (POLLERR | POLLNVAL))
            open = false;
        else if (events & (POLLIN | POLLHUP))
            open = connection.replying ? writeTo(connection) : readFrom(connection);
        else if (events & POLLOUT)
            open = writeTo(connection);
        if (open && now - connection.since > kConnectionTimeoutMs)
            open = false;
        if (open)
            kept.push_back(std::move(connection));
        else
            ::close(connection.fd);
    }
    connections_ = std::move(kept);
    if (ready > 0 && (entries[0].revents & POLLIN))
        accept();
}

} // namespace server

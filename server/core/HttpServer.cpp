#include "HttpServer.h"

#include <arpa/inet.h>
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
        connection.in.append(chunk, static_cast<std::size_t>(count));
        const std::size_t end = connection.in.find("\r\n\r\n");
        if (end != std::string::npos)
        {
            connection.out = responder_(connection.in.substr(0, end + 2));
            connection.replying = true;
        }
        else if (connection.in.size() > kLongestHead)
        {
            const std::string body = "request too long\n";
            connection.out = "HTTP/1.1 431 Request Header Fields Too Large\r\nContent-Length: " +
                             std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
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

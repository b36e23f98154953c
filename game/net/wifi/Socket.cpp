/*
 * Owns one descriptor and forwards the socket calls to the ff_ functions. The constructors leave
 * the socket started up, unless it could not be opened; then m_fd stays at -1. Connect is the one
 * call here that waits: it starts a non-blocking connect and polls for the outcome.
 */
#include "Socket.h"

#include "net/wifi/SocketCalls.h"

#include <cerrno>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

namespace wifi
{

namespace
{

constexpr int kConnectWaitMs = 5000;

} // namespace

Socket::Socket(int family, int type, int protocol)
{
    if (Open(family, type, protocol) == 0)
        start_up(type);
}

// The descriptor now belongs to this object, so nobody else may close it.
Socket::Socket(int fd) : m_fd(fd)
{
    start_up(SOCK_STREAM);
}

Socket::~Socket()
{
    Close();
}

// The new descriptor is not started up here: a caller that reopens a socket has to call start_up
// to make it non-blocking.
int Socket::Open(int family, int type, int protocol)
{
    Close();
    m_fd = ff_socket(family, type, protocol);
    return m_fd < 0 ? -1 : 0;
}

void Socket::Close()
{
    if (m_fd >= 0)
    {
        ff_close(m_fd);
        // With -1 a second Close, such as the destructor's, does nothing instead of closing a
        // number the system may have given out again.
        m_fd = -1;
    }
}

void Socket::start_up(int type)
{
    if (m_fd < 0)
        return;
    unsigned long nonBlocking = 1;
    Ioctl(FIONBIO, &nonBlocking);
    const int on = 1;
    // Address reuse has to be set before a bind; it lets a listener take its port again while old
    // connections on it are still winding down.
    SetOption(SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on), sizeof on);
    // Without this option the system refuses to send to a broadcast address.
    if (type == SOCK_DGRAM)
        SetOption(SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on), sizeof on);
}

long Socket::Send(const void* data, long count, int flags)
{
    return ff_send(m_fd, data, count, flags);
}

long Socket::Recv(void* data, long count, int flags)
{
    return ff_recv(m_fd, data, count, flags);
}

long Socket::SendTo(const void* data, long count, int flags, const sockaddr* address)
{
    return ff_sendto(m_fd, data, count, flags, address);
}

long Socket::RecvFrom(void* data, long count, int flags, sockaddr* address)
{
    return ff_recvfrom(m_fd, data, count, flags, address);
}

int Socket::Bind(const sockaddr* address)
{
    return ff_bind(m_fd, address);
}

int Socket::Listen(int backlog)
{
    return ff_listen(m_fd, backlog);
}

int Socket::Accept(sockaddr* address)
{
    return ff_accept(m_fd, address);
}

int Socket::Ioctl(long request, unsigned long* argument)
{
    return ff_ioctl(m_fd, request, argument);
}

int Socket::SetOption(int level, int name, const char* value, int length)
{
    return ff_setsockopt(m_fd, level, name, value, length);
}

int Socket::GetOption(int level, int name, char* value, int* length)
{
    return ff_getsockopt(m_fd, level, name, value, length);
}

int Socket::ErrNo()
{
    return ff_errno();
}

int Socket::Connect(const sockaddr* address)
{
    if (ff_connect(m_fd, address) == 0)
        return 0;
    // EINPROGRESS means that the connection is still being made; another error is final.
    if (ErrNo() != EINPROGRESS)
        return -1;
    if (ff_poll(m_fd, POLLOUT, kConnectWaitMs) <= 0)
        return -1;
    // A refused connection wakes the poll as well, so being writeable does not prove success.
    // SO_ERROR gives the outcome: 0 for connected, else the cause.
    int pending = 0;
    int length = sizeof pending;
    if (GetOption(SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&pending), &length) != 0)
        return -1;
    return pending == 0 ? 0 : -1;
}

} // namespace wifi

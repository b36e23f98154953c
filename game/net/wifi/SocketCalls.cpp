/*
 * Adapts the system's socket calls to the plain int and long types of the classes above them, with
 * the address size fixed to IPv4. A failed call leaves its cause in errno, so ff_errno has to be
 * asked before another call overwrites it. ff_poll adds logic of its own: it repeats interrupted
 * waits and sorts out which events count.
 */
#include "SocketCalls.h"

#include <cerrno>
#include <csignal>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace wifi
{

namespace
{

// Address pointers handed in must refer to this many bytes, as accept and recvfrom may write them
// all.
constexpr socklen_t kAddressSize = sizeof(sockaddr_in);

} // namespace

int ff_socket(int family, int type, int protocol)
{
    // The setting holds for the whole process, not just for this socket.
    std::signal(SIGPIPE, SIG_IGN);
    return ::socket(family, type, protocol);
}

int ff_close(int fd)
{
    if (fd >= 0)
        ::close(fd);
    return 0;
}

int ff_connect(int fd, const sockaddr* address)
{
    return ::connect(fd, address, kAddressSize);
}

int ff_bind(int fd, const sockaddr* address)
{
    return ::bind(fd, address, kAddressSize);
}

int ff_listen(int fd, int backlog)
{
    return ::listen(fd, backlog);
}

int ff_accept(int fd, sockaddr* address)
{
    socklen_t length = kAddressSize;
    return ::accept(fd, address, &length);
}

int ff_errno()
{
    return errno;
}

long ff_send(int fd, const void* data, long count, int flags)
{
    // A descriptor taken from elsewhere may predate the ignored signal.
    return ::send(fd, data, static_cast<size_t>(count), flags | MSG_NOSIGNAL);
}

long ff_recv(int fd, void* data, long count, int flags)
{
    return ::recv(fd, data, static_cast<size_t>(count), flags);
}

long ff_sendto(int fd, const void* data, long count, int flags, const sockaddr* address)
{
    return ::sendto(fd, data, static_cast<size_t>(count), flags, address, kAddressSize);
}

long ff_recvfrom(int fd, void* data, long count, int flags, sockaddr* address)
{
    socklen_t length = kAddressSize;
    return ::recvfrom(fd, data, static_cast<size_t>(count), flags, address, &length);
}

int ff_ioctl(int fd, long request, unsigned long* argument)
{
    // The request works on an int, while unsigned long may be 8 bytes, so an int copy is passed
    // and its value copied back.
    int value = static_cast<int>(*argument);
    const int result = ::ioctl(fd, static_cast<unsigned long>(request), &value);
    *argument = static_cast<unsigned long>(value);
    return result;
}

int ff_setsockopt(int fd, int level, int name, const char* value, int length)
{
    return ::setsockopt(fd, level, name, value, static_cast<socklen_t>(length));
}

int ff_getsockopt(int fd, int level, int name, char* value, int* length)
{
    // The length goes in as the room in `value` and comes back as the bytes written.
    socklen_t size = static_cast<socklen_t>(*length);
    const int result = ::getsockopt(fd, level, name, value, &size);
    *length = static_cast<int>(size);
    return result;
}

int ff_poll(int fd, short events, int timeoutMs)
{
    pollfd entry{fd, events, 0};
    int result;
    // After a signal the wait starts again with the full time-out.
    do
        result = ::poll(&entry, 1, timeoutMs);
    while (result < 0 && errno == EINTR);
    // An error or hang-up counts as ready, so that the caller's next read or write runs and meets
    // the failure. A descriptor that is not open raises neither and gives 0.
    if (result > 0 && (entry.revents & (events | POLLERR | POLLHUP)) == 0)
        return 0;
    return result;
}

} // namespace wifi

/*
 * Accepts connections when the loop reports the listening socket readable, makes room where limits
 * or descriptors run out, and hands each admitted one to the derived class through opened(). Later
 * events on that descriptor go to its onReady().
 */
#include "Listener.h"

#include "HttpServer.h"

#include <sys/epoll.h>
#include <unistd.h>

namespace server
{

Listener::~Listener()
{
    if (listener_ >= 0)
    {
        loop_.remove(listener_);
        ::close(listener_);
    }
}

bool Listener::listen(const std::string& address, int port, std::string& error)
{
    int fd = -1;
    int bound = 0;
    if (!openListener(address, port, fd, bound, error))
        return false;
    listenOn(fd, bound);
    return true;
}

void Listener::listenOn(int fd, int port)
{
    listener_ = fd;
    port_ = port;
    loop_.add(listener_, EPOLLIN, [this](std::uint32_t) { accept(); });
}

void Listener::forget(int fd)
{
    // The close comes last: the kernel may give the number to the next connection, which must not
    // meet the old entries.
    peers_.remove(fd);
    loop_.remove(fd);
    ::close(fd);
}

void Listener::accept()
{
    // A bounded batch per wake, so that a flood of connections cannot keep
    // the loop from the requests already in.
    for (int taken = 0; taken < 128; ++taken)
    {
        std::uint32_t address = 0;
        bool outOfFiles = false;
        const int fd = acceptPeer(listener_, address, outOfFiles);
        const long long now = nowMs();
        if (fd >= 0)
        {
            admit(fd, address, now);
            continue;
        }
        if (!outOfFiles || peers_.size() == 0)
            return;
        // An unchanged count means expire() freed nothing, so one peer is closed before the next
        // pass tries again.
        const std::size_t before = peers_.size();
        expire(now);
        if (peers_.size() == before)
            closePeer(peers_.idleLongest());
    }
}

void Listener::admit(int fd, std::uint32_t address, long long now)
{
    if (peers_.roomFor(address, most_) >= 0)
    {
        expire(now);
        // Asked again because expire() may have made room or closed the earlier choice; a negative
        // result means there is room.
        const int victim = peers_.roomFor(address, most_);
        if (victim >= 0)
            closePeer(victim);
    }
    if (!loop_.add(fd, EPOLLIN, [this, fd](std::uint32_t events) { onReady(fd, events); }))
    {
        ::close(fd);
        return;
    }
    peers_.add({fd, address, now});
    opened(fd, now);
}

} // namespace server

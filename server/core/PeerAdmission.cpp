#include "PeerAdmission.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>

namespace server
{

int idleLongest(const std::vector<Peer>& peers)
{
    const Peer* oldest = nullptr;
    for (const Peer& peer : peers)
        if (oldest == nullptr || peer.active < oldest->active)
            oldest = &peer;
    return oldest != nullptr ? oldest->fd : -1;
}

int roomFor(const std::vector<Peer>& peers, std::uint32_t address, std::size_t most)
{
    std::vector<Peer> same;
    for (const Peer& peer : peers)
        if (peer.address == address)
            same.push_back(peer);
    if (same.size() >= kMostPerAddress)
        return idleLongest(same);
    if (peers.size() >= most)
        return idleLongest(peers);
    return -1;
}

int acceptPeer(int listener, std::uint32_t& address, bool& outOfFiles)
{
    sockaddr_in from{};
    socklen_t size = sizeof(from);
    outOfFiles = false;
    const int fd = ::accept4(listener, reinterpret_cast<sockaddr*>(&from), &size,
                             SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0)
    {
        outOfFiles = errno == EMFILE || errno == ENFILE;
        return -1;
    }
    address = from.sin_family == AF_INET ? ntohl(from.sin_addr.s_addr) : 0;
    return fd;
}

} // namespace server

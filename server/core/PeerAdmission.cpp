/*
 * Keeps the open connections in two maps, one by descriptor and one by address, which add and
 * remove change together. acceptPeer supplies the descriptor and address for an entry, and touch
 * moves its activity time forward. roomFor weighs both limits using those times, but only names
 * the descriptor to give up: closing it and calling remove are left to the caller.
 */
#include "PeerAdmission.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>

namespace server
{

void PeerTable::add(const Peer& peer)
{
    peers_[peer.fd] = peer;
    byAddress_[peer.address].push_back(peer.fd);
}

void PeerTable::remove(int fd)
{
    const auto found = peers_.find(fd);
    if (found == peers_.end())
        return;
    // The address is read through `found`, so the entry in peers_ has to be erased last.
    const auto same = byAddress_.find(found->second.address);
    if (same != byAddress_.end())
    {
        std::vector<int>& fds = same->second;
        fds.erase(std::remove(fds.begin(), fds.end(), fd), fds.end());
        // Without this, an empty list would stay behind for each address that had ever connected.
        if (fds.empty())
            byAddress_.erase(same);
    }
    peers_.erase(found);
}

void PeerTable::touch(int fd, long long now)
{
    const auto found = peers_.find(fd);
    if (found != peers_.end())
        found->second.active = now;
}

int PeerTable::idleLongest() const
{
    const Peer* oldest = nullptr;
    // Equal times go to the lower descriptor, as the map's own order is unspecified.
    for (const auto& [fd, peer] : peers_)
        if (oldest == nullptr || peer.active < oldest->active ||
            (peer.active == oldest->active && peer.fd < oldest->fd))
            oldest = &peer;
    return oldest != nullptr ? oldest->fd : -1;
}

std::uint32_t PeerTable::addressOf(int fd) const
{
    const auto found = peers_.find(fd);
    return found != peers_.end() ? found->second.address : 0;
}

int PeerTable::roomFor(std::uint32_t address, std::size_t most) const
{
    // The address limit comes first: with 16 connections held, an address gives up one of its own
    // even when the total is far below `most`.
    const auto same = byAddress_.find(address);
    if (same != byAddress_.end() && same->second.size() >= kMostPerAddress)
    {
        const Peer* oldest = nullptr;
        for (const int fd : same->second)
        {
            const Peer& peer = peers_.at(fd);
            if (oldest == nullptr || peer.active < oldest->active)
                oldest = &peer;
        }
        return oldest->fd;
    }
    if (peers_.size() >= most)
        return idleLongest();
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
    // A peer that is not IPv4 gets address 0, which is also what addressOf gives for an unknown
    // descriptor.
    address = from.sin_family == AF_INET ? ntohl(from.sin_addr.s_addr) : 0;
    return fd;
}

} // namespace server

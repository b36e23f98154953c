// Who a listener lets in: no pool that idle sockets can fill. A peer address
// keeps at most `kMostPerAddress` connections, the process at most its
// overall number; past either, once the connections past their own
// deadlines are gone, the connection idle longest (of that address, or of
// all) is closed to make room for the new one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace server
{

constexpr std::size_t kMostPerAddress = 16;

struct Peer
{
    int fd = -1;
    std::uint32_t address = 0; // IPv4, host order
    long long active = 0;      // when it last sent or was accepted
};

// The open connections of one listener by descriptor and by address, so
// that admitting one costs the same with ten thousand held as with none.
class PeerTable
{
public:
    void add(const Peer& peer);
    void remove(int fd);
    // The peer sent something.
    void touch(int fd, long long now);
    // The descriptor to close before `address` gets one more connection, or
    // -1 when there is room.
    int roomFor(std::uint32_t address, std::size_t most) const;
    // The peer idle longest, or -1 when there is none.
    int idleLongest() const;
    std::uint32_t addressOf(int fd) const;
    std::size_t size() const { return peers_.size(); }

private:
    std::unordered_map<int, Peer> peers_;
    std::unordered_map<std::uint32_t, std::vector<int>> byAddress_;
};

// A non-blocking connection from the listener with its peer's address;
// -1 when none is waiting. On a process out of descriptors `outOfFiles` is
// set.
int acceptPeer(int listener, std::uint32_t& address, bool& outOfFiles);

} // namespace server

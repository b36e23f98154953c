// Who a listener lets in: no pool that idle sockets can fill. A peer address
// keeps at most `kMostPerAddress` connections, the process at most its
// overall number; past either the connection idle longest (of that address,
// or of all) is closed to make room for the new one.
#pragma once

#include <cstddef>
#include <cstdint>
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

// The descriptor to close before `address` gets one more connection, or -1
// when there is room.
int roomFor(const std::vector<Peer>& peers, std::uint32_t address, std::size_t most);
// The peer idle longest, or -1 when there is none.
int idleLongest(const std::vector<Peer>& peers);

// A non-blocking connection from the listener with its peer's address;
// -1 when none is waiting. On a process out of descriptors `outOfFiles` is
// set.
int acceptPeer(int listener, std::uint32_t& address, bool& outOfFiles);

} // namespace server

// Where the WiFi transport announces, listens and links.
#pragma once

#include <cstdint>

namespace wifi
{

struct Settings
{
    // Host byte order. The announcements go to the local network's broadcast
    // address.
    std::uint32_t announceAddress = 0xFFFFFFFFu;
    int announcePort = 8113;
    int linkPort = 8115;
    // The address a host binds its announcing and listening sockets to;
    // 0 is any address.
    std::uint32_t localAddress = 0;
};

} // namespace wifi

// An IPv4 address with a port: the system's IPv4 socket address. It never goes
// on the wire.
#pragma once

#include <cstdint>
#include <netinet/in.h>

namespace wifi
{

class EndPoint
{
public:
    // Cleared, IPv4 family.
    EndPoint();

    // Every byte zero, the family too.
    void Clear();
    // An address in host byte order.
    void Address(unsigned long address);
    void Port(int port);
    // Host byte order.
    int GetPort() const;
    std::uint32_t GetAddress() const;
    // "%d.%d.%d.%d:%d" in one static buffer that every call overwrites.
    const char* GetString() const;

    sockaddr* sockaddrPtr() { return reinterpret_cast<sockaddr*>(&m_address); }
    const sockaddr* sockaddrPtr() const { return reinterpret_cast<const sockaddr*>(&m_address); }

private:
    sockaddr_in m_address;
};

} // namespace wifi

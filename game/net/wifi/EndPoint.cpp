/*
 * Keeps an address and port in network byte order, as the system calls need them, and converts in
 * each setter and getter, so callers deal in host-order numbers.
 */
#include "EndPoint.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>

namespace wifi
{

EndPoint::EndPoint()
{
    Clear();
    m_address.sin_family = AF_INET;
}

void EndPoint::Clear()
{
    std::memset(&m_address, 0, sizeof m_address);
}

void EndPoint::Address(unsigned long address)
{
    m_address.sin_addr.s_addr = htonl(static_cast<std::uint32_t>(address));
}

void EndPoint::Port(int port)
{
    m_address.sin_port = htons(static_cast<std::uint16_t>(port));
}

int EndPoint::GetPort() const
{
    return ntohs(m_address.sin_port);
}

std::uint32_t EndPoint::GetAddress() const
{
    return ntohl(m_address.sin_addr.s_addr);
}

const char* EndPoint::GetString() const
{
    static char text[32];
    const std::uint32_t a = GetAddress();
    std::snprintf(text, sizeof text, "%d.%d.%d.%d:%d", static_cast<int>(a >> 24),
                  static_cast<int>((a >> 16) & 0xFF), static_cast<int>((a >> 8) & 0xFF),
                  static_cast<int>(a & 0xFF), GetPort());
    return text;
}

} // namespace wifi

/*
 * Splits "IP:PORT" text into an owned IP string and two ports, and tests that string for private
 * IPv4 ranges by its text alone.
 */
#include "XIPAddress.h"

#include "net/wire/VLApi.h"

#include <cstring>

XIPAddress::XIPAddress(const char* text)
{
    if (text == nullptr)
        return;
    const char* colon = std::strchr(text, ':');
    if (colon == nullptr)
        return;
    const int length = static_cast<int>(colon - text);
    m_ip = static_cast<char*>(VL_API_MALLOC(length + 1));
    VL_API_MEMCPY(m_ip, text, length);
    m_ip[length] = '\0';
    m_port = VL_API_ATOI(colon + 1);
    m_udpPort = m_port;
}

XIPAddress::~XIPAddress()
{
    VL_API_FREE(m_ip);
}

void XIPAddress::setIP(const char* ip)
{
    VL_API_FREE(m_ip);
    m_ip = ip != nullptr ? VL_API_STRNEW(ip) : nullptr;
}

bool XIPAddress::IsPrivateAddress() const
{
    if (m_ip == nullptr)
        return false;
    if (std::strncmp(m_ip, "10.", 3) == 0 || std::strncmp(m_ip, "192.168.", 8) == 0)
        return true;
    if (std::strncmp(m_ip, "172.", 4) != 0)
        return false;
    const char* second = m_ip + 4;
    if (*second < '0' || *second > '9')
        return false;
    const int value = VL_API_ATOI(second);
    return value >= 16 && value <= 31;
}

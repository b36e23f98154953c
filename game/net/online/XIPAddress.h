// An address of a peer as the service sends it: "IP:PORT", with the UDP
// port kept beside the TCP one.
#pragma once

class XIPAddress
{
public:
    explicit XIPAddress(const char* text);
    ~XIPAddress();
    XIPAddress(const XIPAddress&) = delete;
    XIPAddress& operator=(const XIPAddress&) = delete;

    char* getIP() const { return m_ip; }
    int getPort() const { return m_port; }
    int getUdpPort() const { return m_udpPort; }
    void setIP(const char* ip);
    void setPort(int port) { m_port = port; }
    void setUdpPort(int port) { m_udpPort = port; }
    bool IsPrivateAddress() const;

private:
    char* m_ip = nullptr;
    int m_port = 0;
    int m_udpPort = 0;
};

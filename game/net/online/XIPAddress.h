// An address of a peer as the service sends it: "IP:PORT", with the UDP
// port kept beside the TCP one.
#pragma once

class XIPAddress
{
public:
    // Both ports take the number after the colon; a null text or one without a
    // colon gives no IP and port 0.
    explicit XIPAddress(const char* text);
    ~XIPAddress();
    XIPAddress(const XIPAddress&) = delete;
    XIPAddress& operator=(const XIPAddress&) = delete;

    // The address's own copy, null when it has none.
    char* getIP() const { return m_ip; }
    int getPort() const { return m_port; }
    int getUdpPort() const { return m_udpPort; }
    void setIP(const char* ip);
    void setPort(int port) { m_port = port; }
    void setUdpPort(int port) { m_udpPort = port; }
    // In 10/8, 172.16/12 or 192.168/16: behind a router that must map ports.
    bool IsPrivateAddress() const;

private:
    char* m_ip = nullptr;
    int m_port = 0;
    int m_udpPort = 0;
};

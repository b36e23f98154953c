// The POSIX socket behind the polled client: a shared cache of resolved
// names, non-blocking connects and zero-time-out selects.
#pragma once

#include "XSocket.h"

#include <sys/select.h>

// Plain IPv4 over BSD sockets; descriptors at or above FD_SETSIZE never
// select ready.
class CIPhoneSocket : public XSocket
{
public:
    CIPhoneSocket(char* host, int port, XSocketObserver* observer);
    ~CIPhoneSocket() override;

    // Both empty the shared host cache (freeing its names); call before and
    // after the layer's use.
    static void Startup();
    static void Clearup();

    bool GetLocalIP(char* output) override;
    const XHostEntry* GetHostByName(char* name) override;
    bool CreateSocket() override;
    int GetLastError() override;
    bool SetNonBlocking() override;
    bool Connect() override;
    bool ConnectByName(char* name) override;
    bool CloseSocket() override;
    int Select(XSocketSelectFlag flag) override;
    int Send(const char* data, int length) override;
    int Recv(char* data, int length) override;
    bool IsReadyForRW() override;
    XSocket* Accept() override;
    int Bind(char* address, unsigned short port) override;
    int SendTo(const char* data, int length, const char* ip, int port) override;
    int RecvFrom(char* data, int length, const char* ip, int port) override;
    int RecvFromUnkownIP(char* data, int length, char** ip, int* port) override;
    void Listen(int backlog) override;
    bool ConnectTo(char* ip, int port) override;
    bool CreateTcpSocket() override;
    bool CreateUdpSocket() override;
    char* GetSocketAddr() override;
    int GetSocketPort() override;

    // The number of names the shared host cache holds.
    static int cachedHostCount();
    // How many times the system resolver was asked (for tests of the cache).
    static int resolverCalls();

private:
    bool connectToAddress(unsigned int addressNetworkOrder, int port, const char* unblockError);
    fd_set m_set;
};

/*
 * Implements XSocket over POSIX calls, for IPv4 only. A client connection is polled: once a socket
 * exists, Connect, ConnectByName or ConnectTo is called again and again, and all three end in
 * connectToAddress, which moves m_connectState from idle through connecting to connected or
 * failed. Select polls without waiting and leaves its answer in m_set, where IsReadyForRW looks. A
 * server instead goes through Bind, Listen and Accept, and datagrams through SendTo and the
 * RecvFrom pair. Host lookups share one small cache across all sockets, emptied by Startup and
 * Clearup.
 */
#include "CIPhoneSocket.h"

#include "net/wire/VLApi.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

struct CachedHost
{
    // Allocated with VL_API_STRNEW and owned by the slot; null while the slot is unused.
    char* name = nullptr;
    XHostEntry entry;
};

constexpr int kHostCacheSize = 4;
CachedHost l_host[kHostCacheSize];
// Slots 0 to l_count - 1 are filled, in order of first lookup. Nothing is evicted: with four names
// held, a fifth is resolved anew on every call.
int l_count = 0;
int s_resolverCalls = 0;
// Backs the pointer GetHostByName returns after a fresh lookup, so a name that found no free slot
// still has somewhere to live.
XHostEntry s_lastResolved;

} // namespace

CIPhoneSocket::CIPhoneSocket(char* host, int port, XSocketObserver* observer)
    : XSocket(host, port, observer)
{
    // An empty set makes IsReadyForRW answer false until the first Select.
    FD_ZERO(&m_set);
    // This holds for the whole process. By default, writing to a stream whose peer has closed
    // raises SIGPIPE and ends the program; ignored, the write returns -1 with EPIPE instead.
    std::signal(SIGPIPE, SIG_IGN);
}

CIPhoneSocket::~CIPhoneSocket()
{
    CloseSocket();
}

void CIPhoneSocket::Startup()
{
    // A client used before the layer started may have filled the cache:
    // wiping it without freeing would lose those names.
    Clearup();
}

void CIPhoneSocket::Clearup()
{
    // Pointers to cached entries that GetHostByName handed out earlier see their entry reset here,
    // so no connect by name should be about to start from one.
    for (CachedHost& host : l_host)
    {
        VL_API_FREE(host.name);
        host = CachedHost{};
    }
    l_count = 0;
}

int CIPhoneSocket::cachedHostCount()
{
    return l_count;
}

int CIPhoneSocket::resolverCalls()
{
    return s_resolverCalls;
}

bool CIPhoneSocket::GetLocalIP(char* output)
{
    const int probe = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (probe < 0)
        return false;
    char storage[4000];
    ifconf list{};
    list.ifc_len = sizeof(storage);
    list.ifc_buf = storage;
    if (::ioctl(probe, SIOCGIFCONF, &list) < 0)
    {
        ::close(probe);
        return false;
    }
    const int count = list.ifc_len / static_cast<int>(sizeof(ifreq));
    for (int i = 0; i < count; ++i)
    {
        ifreq entry;
        std::memcpy(&entry, storage + i * static_cast<int>(sizeof(ifreq)), sizeof(ifreq));
        if (entry.ifr_addr.sa_family != AF_INET)
            continue;
        sockaddr_in address;
        // The address must be copied out before the flags are asked for: ifreq keeps both in one
        // union, so SIOCGIFFLAGS overwrites it.
        std::memcpy(&address, &entry.ifr_addr, sizeof(address));
        char dotted[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &address.sin_addr, dotted, sizeof(dotted));
        // An alias such as "eth0:1" is cut to "eth0", so the flags are those of the underlying
        // interface.
        char* colon = std::strchr(entry.ifr_name, ':');
        if (colon != nullptr)
            *colon = '\0';
        if (::ioctl(probe, SIOCGIFFLAGS, &entry) < 0)
            continue;
        if ((entry.ifr_flags & IFF_UP) != 0 && std::strcmp(dotted, "127.0.0.1") != 0)
            std::strcpy(output, dotted);
    }
    ::close(probe);
    return true;
}

// Returns null for an empty name or a failed lookup. The result is not the caller's to free: a hit
// points into the cache, a miss at s_lastResolved, which the next successful miss overwrites. The
// resolver call blocks until it has an answer.
const XHostEntry* CIPhoneSocket::GetHostByName(char* name)
{
    if (name == nullptr || name[0] == '\0')
        return nullptr;
    for (int i = 0; i < l_count; ++i)
        if (std::strcmp(l_host[i].name, name) == 0)
        {
            VL_DEBUG_OUT("GetHostByName() Existed %s \n", name);
            return &l_host[i].entry;
        }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // Counted before the call, so failed lookups are included and cache hits are not.
    ++s_resolverCalls;
    if (::getaddrinfo(name, nullptr, &hints, &found) != 0 || found == nullptr)
        return nullptr;
    // Only the first result is used. The hints asked for AF_INET, so ai_addr holds a sockaddr_in,
    // and its four bytes stay in network order.
    sockaddr_in address;
    std::memcpy(&address, found->ai_addr, sizeof(address));
    ::freeaddrinfo(found);
    s_lastResolved = XHostEntry{};
    s_lastResolved.length = 4;
    std::memcpy(s_lastResolved.address, &address.sin_addr, 4);
    if (l_count < kHostCacheSize)
    {
        l_host[l_count].name = VL_API_STRNEW(name);
        l_host[l_count].entry = s_lastResolved;
        ++l_count;
        VL_DEBUG_OUT("GetHostByName() - Add %s \n", name);
    }
    return &s_lastResolved;
}

bool CIPhoneSocket::CreateSocket()
{
    m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_socket < 0)
    {
        VL_DEBUG_OUT("CWin32Socket::CreateSocket() error [%d] \n", errno);
        m_runState = RUN_ERROR;
        return false;
    }
    return true;
}

int CIPhoneSocket::GetLastError()
{
    return errno;
}

// Adds O_NONBLOCK to the flags already set. On failure the descriptor is closed too, so the caller
// has to create a new socket before going on.
bool CIPhoneSocket::SetNonBlocking()
{
    const int flags = ::fcntl(m_socket, F_GETFL, 0);
    if (flags < 0 || ::fcntl(m_socket, F_SETFL, flags | O_NONBLOCK) < 0)
    {
        VL_DEBUG_OUT("CIPhoneSocket::SetNonBlocking() err = %d \n", errno);
        CloseSocket();
        m_runState = RUN_ERROR;
        return false;
    }
    return true;
}

// One step of the connect, to be repeated by the caller. False means either still waiting or
// failed, and m_connectState tells which. True is returned once, by the call that completes the
// connection; later calls return false. The address and port matter only in the idle step.
bool CIPhoneSocket::connectToAddress(unsigned int addressNetworkOrder, int port,
                                     const char* unblockError)
{
    if (m_connectState == CONNECT_IDLE)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = addressNetworkOrder;
        const int flags = m_socket >= 0 ? ::fcntl(m_socket, F_GETFL, 0) : -1;
        if (flags < 0 || ::fcntl(m_socket, F_SETFL, flags | O_NONBLOCK) < 0)
        {
            VL_DEBUG_OUT(unblockError);
            CloseSocket();
            m_runState = RUN_ERROR;
            m_connectState = CONNECT_FAILED;
            return false;
        }
        // An immediate success is also recorded as connecting, so the next call confirms it and
        // restores blocking mode through the same path as a delayed one.
        if (::connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 ||
            errno == EINPROGRESS)
        {
            m_connectState = CONNECT_CONNECTING;
            return false;
        }
        VL_DEBUG_OUT("CIPhoneSocket::Connect() err = %d \n", errno);
        CloseSocket();
        m_runState = RUN_ERROR;
        m_connectState = CONNECT_FAILED;
        return false;
    }
    if (m_connectState != CONNECT_CONNECTING)
        return false;
    const int ready = Select(SELECT_WRITE);
    if (ready == 0)
        return false;
    // A socket turns writable when its connect fails as well as when it succeeds; SO_ERROR tells
    // them apart. A refused connection, for example, gives ready 1 and pending ECONNREFUSED, so
    // good is false.
    int pending = 0;
    socklen_t size = sizeof(pending);
    bool good = ready > 0 && ::getsockopt(m_socket, SOL_SOCKET, SO_ERROR, &pending, &size) == 0 &&
                pending == 0;
    if (good)
    {
        // The connected socket blocks again; every later read waits for a
        // ready select first.
        const int flags = ::fcntl(m_socket, F_GETFL, 0);
        good = flags >= 0 && ::fcntl(m_socket, F_SETFL, flags & ~O_NONBLOCK) == 0;
    }
    if (!good)
    {
        // A failed connect reports its cause through pending, while errno covers the case where
        // one of the calls here failed.
        VL_DEBUG_OUT("CIPhoneSocket::Connect() err = %d \n", pending != 0 ? pending : errno);
        CloseSocket();
        m_runState = RUN_ERROR;
        m_connectState = CONNECT_FAILED;
        return false;
    }
    m_connectState = CONNECT_CONNECTED;
    return true;
}

bool CIPhoneSocket::Connect()
{
    // Stays 0 once the connect is under way, since connectToAddress reads it only when idle.
    unsigned int address = 0;
    if (m_connectState == CONNECT_IDLE)
    {
        if (m_host == nullptr || m_host->length != 4)
        {
            CloseSocket();
            m_runState = RUN_ERROR;
            m_connectState = CONNECT_FAILED;
            return false;
        }
        std::memcpy(&address, m_host->address, 4);
    }
    return connectToAddress(address, m_port,
                            "CIPhoneSocket::Connect() err : can not set unblock!!!\n");
}

bool CIPhoneSocket::ConnectByName(char* name)
{
    if (m_connectState == CONNECT_IDLE)
    {
        // Looked up only while idle, so polling does not repeat it. A failed lookup leaves the
        // state idle, and the next call tries the name again.
        m_host = GetHostByName(name);
        if (m_host == nullptr)
            return false;
    }
    return Connect();
}

bool CIPhoneSocket::ConnectTo(char* ip, int port)
{
    in_addr address{};
    // Takes a numeric dotted address only; host names go through ConnectByName.
    if (m_connectState == CONNECT_IDLE &&
        (ip == nullptr || ::inet_pton(AF_INET, ip, &address) != 1))
    {
        m_connectState = CONNECT_FAILED;
        return false;
    }
    return connectToAddress(address.s_addr, port,
                            "CIPhoneSocket::ConnectTo() err : can not set unblock!!!\n");
}

bool CIPhoneSocket::CloseSocket()
{
    if (m_socket >= 0)
    {
        VL_DEBUG_OUT("CloseSocket() [%d]\n", m_socket);
        ::close(m_socket);
        // With -1 stored, a second close does nothing and cannot hit a descriptor the system has
        // since given to something else. The connect state is not reset here.
        m_socket = -1;
    }
    return true;
}

// Returns above 0 when ready, 0 when not yet, and -1 on an error, a closed socket or another flag.
// Descriptors from FD_SETSIZE up are refused because FD_SET would write past the end of the set.
int CIPhoneSocket::Select(XSocketSelectFlag flag)
{
    if (m_socket < 0 || m_socket >= FD_SETSIZE || (flag != SELECT_READ && flag != SELECT_WRITE))
        return -1;
    FD_ZERO(&m_set);
    FD_SET(m_socket, &m_set);
    timeval zero{};
    return ::select(m_socket + 1, flag == SELECT_READ ? &m_set : nullptr,
                    flag == SELECT_WRITE ? &m_set : nullptr, nullptr, &zero);
}

// Reports on the last Select, in whichever direction that one asked; it does not poll again.
bool CIPhoneSocket::IsReadyForRW()
{
    return m_socket >= 0 && m_socket < FD_SETSIZE && FD_ISSET(m_socket, &m_set);
}

// May send less than length; the caller has to send the rest.
int CIPhoneSocket::Send(const char* data, int length)
{
    if (data == nullptr || length < 0)
        return -1;
    const int sent = static_cast<int>(::send(m_socket, data, static_cast<std::size_t>(length), 0));
    VL_DEBUG_OUT("CIPhoneSocket::Send() time %d count %d\n", VL_API_GET_TIME(), sent);
    return sent;
}

// On a stream, 0 for a nonzero length means the peer has closed its side. Failures are not logged,
// so errno stays as recv left it for GetLastError.
int CIPhoneSocket::Recv(char* data, int length)
{
    if (data == nullptr || length < 0)
        return -1;
    const int count = static_cast<int>(::recv(m_socket, data, static_cast<std::size_t>(length), 0));
    if (count >= 0)
        VL_DEBUG_OUT("CIPhoneSocket::Recv() time %d count %d\n", VL_API_GET_TIME(), count);
    return count;
}

bool CIPhoneSocket::CreateTcpSocket()
{
    m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
    m_socketType = 1;
    return m_socket >= 0;
}

bool CIPhoneSocket::CreateUdpSocket()
{
    m_socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    m_socketType = 2;
    return m_socket >= 0;
}

int CIPhoneSocket::Bind(char* address, unsigned short port)
{
    // Lets a restarted server take its port again while old connections still linger in TIME_WAIT.
    const int on = 1;
    ::setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    // A null or unreadable address binds to all interfaces.
    if (address != nullptr && ::inet_pton(AF_INET, address, &local.sin_addr) != 1)
        local.sin_addr.s_addr = htonl(INADDR_ANY);
    const int result = ::bind(m_socket, reinterpret_cast<sockaddr*>(&local), sizeof(local));
    if (result != 0)
        VL_DEBUG_OUT("Bind [%d] failed, error = [%d]!\n", port, errno);
    return result;
}

void CIPhoneSocket::Listen(int backlog)
{
    if (::listen(m_socket, backlog) != 0)
        VL_DEBUG_OUT("Listen failed!\n");
}

// The new socket belongs to the caller and closes its descriptor when destroyed. Null means accept
// failed; on a blocking listener the call waits for a client.
XSocket* CIPhoneSocket::Accept()
{
    sockaddr_in peer{};
    socklen_t size = sizeof(peer);
    const int descriptor = ::accept(m_socket, reinterpret_cast<sockaddr*>(&peer), &size);
    if (descriptor < 0)
        return nullptr;
    auto* accepted = new CIPhoneSocket(nullptr, 0, nullptr);
    accepted->SetSocket(descriptor);
    char dotted[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &peer.sin_addr, dotted, sizeof(dotted));
    accepted->SetAcceptIP(dotted);
    accepted->SetAcceptPort(ntohs(peer.sin_port));
    accepted->SetSocketType(1);
    return accepted;
}

int CIPhoneSocket::SendTo(const char* data, int length, const char* ip, int port)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    if (data == nullptr || length < 0 || ip == nullptr ||
        ::inet_pton(AF_INET, ip, &to.sin_addr) != 1)
        return -1;
    const int sent = static_cast<int>(::sendto(m_socket, data, static_cast<std::size_t>(length), 0,
                                               reinterpret_cast<sockaddr*>(&to), sizeof(to)));
    VL_DEBUG_OUT("CIPhoneSocket::SendTo() [%s:%d] count %d\n", ip, port, sent);
    return sent;
}

// The ip and port serve only the log lines; RecvFromUnkownIP is the one that reports the sender.
int CIPhoneSocket::RecvFrom(char* data, int length, const char* ip, int port)
{
    if (data == nullptr || length < 0)
        return -1;
    const int count = static_cast<int>(
        ::recvfrom(m_socket, data, static_cast<std::size_t>(length), 0, nullptr, nullptr));
    if (count < 0)
        VL_DEBUG_OUT("CIPhoneSocket::RecvFrom() [%s:%d] last error = [%d]\n", ip, port, errno);
    else
        VL_DEBUG_OUT("CIPhoneSocket::RecvFrom() [%s:%d] count %d\n", ip, port, count);
    return count;
}

int CIPhoneSocket::RecvFromUnkownIP(char* data, int length, char** ip, int* port)
{
    if (data == nullptr || length < 0)
        return -1;
    sockaddr_in from{};
    socklen_t size = sizeof(from);
    const int count = static_cast<int>(::recvfrom(m_socket, data, static_cast<std::size_t>(length),
                                                  0, reinterpret_cast<sockaddr*>(&from), &size));
    if (count >= 0)
    {
        char dotted[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &from.sin_addr, dotted, sizeof(dotted));
        // A new string for each datagram received, empty ones included, which the caller must
        // release. On failure neither output is written.
        if (ip != nullptr)
            *ip = VL_API_STRNEW(dotted);
        if (port != nullptr)
            *port = ntohs(from.sin_port);
    }
    return count;
}

char* CIPhoneSocket::GetSocketAddr()
{
    // Static, so the returned pointer outlives the call, but the next call overwrites the text.
    static char dotted[INET_ADDRSTRLEN];
    char name[256] = {};
    if (::gethostname(name, sizeof(name) - 1) != 0)
        return nullptr;
    const XHostEntry* entry = GetHostByName(name);
    if (entry == nullptr)
        return nullptr;
    ::inet_ntop(AF_INET, entry->address, dotted, sizeof(dotted));
    return dotted;
}

// Asks the system for the port, so after a bind to port 0 it gives the one actually assigned.
int CIPhoneSocket::GetSocketPort()
{
    sockaddr_in local{};
    socklen_t size = sizeof(local);
    if (m_socket < 0 || ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&local), &size) != 0)
        return -1;
    return ntohs(local.sin_port);
}

// The factory hands out the POSIX socket, the one this build runs on.
XSocket* XSocketFactory::GetXSocket(char* host, int port, XSocketObserver* observer)
{
    return new CIPhoneSocket(host, port, observer);
}

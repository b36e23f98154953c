// One BSD socket descriptor of the WiFi transport, non-blocking.
#pragma once

struct sockaddr;

namespace wifi
{

// Owns its descriptor and closes it when destroyed.
class Socket
{
public:
    // Opens a socket and starts it up for its type.
    Socket(int family, int type, int protocol);
    // Takes a descriptor (an accepted stream).
    explicit Socket(int fd);
    virtual ~Socket();
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    // Closes the old descriptor and opens a new one; -1 on failure, else 0.
    int Open(int family, int type, int protocol);
    void Close();
    // Non-blocking, address reuse, and broadcasting for datagram sockets.
    void start_up(int type);

    int Handle() const { return m_fd; }
    // The calls below pass straight to the system's: their results, with the
    // cause in ErrNo.
    long Send(const void* data, long count, int flags);
    long Recv(void* data, long count, int flags);
    long SendTo(const void* data, long count, int flags, const sockaddr* address);
    long RecvFrom(void* data, long count, int flags, sockaddr* address);
    int Bind(const sockaddr* address);
    int Listen(int backlog);
    int Accept(sockaddr* address);
    int Ioctl(long request, unsigned long* argument);
    int SetOption(int level, int name, const char* value, int length);
    int GetOption(int level, int name, char* value, int* length);
    int ErrNo();
    // Connects a stream, waiting at most 5 s; 0 connected, -1 not.
    int Connect(const sockaddr* address);

protected:
    int m_fd = -1;
};

} // namespace wifi

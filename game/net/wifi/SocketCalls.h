// The WiFi transport's only calls into the platform's sockets. Addresses are
// IPv4 socket addresses (16 bytes).
#pragma once

struct sockaddr;

namespace wifi
{

// Ignores the broken-pipe signal (a send to a closed link then fails instead
// of ending the process), then opens a socket.
int ff_socket(int family, int type, int protocol);
// Closes a descriptor that is not negative; 0.
int ff_close(int fd);
int ff_connect(int fd, const sockaddr* address);
int ff_bind(int fd, const sockaddr* address);
int ff_listen(int fd, int backlog);
int ff_accept(int fd, sockaddr* address);
int ff_errno();
long ff_send(int fd, const void* data, long count, int flags);
long ff_recv(int fd, void* data, long count, int flags);
long ff_sendto(int fd, const void* data, long count, int flags, const sockaddr* address);
long ff_recvfrom(int fd, void* data, long count, int flags, sockaddr* address);
// The argument is the int that the socket requests (FIONBIO) take.
int ff_ioctl(int fd, long request, unsigned long* argument);
int ff_setsockopt(int fd, int level, int name, const char* value, int length);
int ff_getsockopt(int fd, int level, int name, char* value, int* length);
// Waits up to the time-out (ms, 0 polls) for the events (POLLIN, POLLOUT):
// above 0 when one is there, 0 on time-out, below 0 when the wait failed.
int ff_poll(int fd, short events, int timeoutMs);

} // namespace wifi

/*
 * Opens loopback connections, moves bytes over them against a deadline, and builds and takes apart
 * the messages sent to the server. The sockets are non-blocking, so sendAll, receive and
 * closedWithin share one pattern: try the call, and when it would block, poll for what is left of
 * the time-out. httpExchange chains connecting, sending and receiving on one connection and closes
 * it; accountKey runs two such exchanges, with webRequest and replyLine around them.
 */
#include "ServerLoopback.h"

#include "Elapsed.h"
#include "net/wire/BlobCodec.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace servertest
{

using testsupport::elapsedMs;

int connectFrom(const char* local, int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in from{};
    // The port stays 0 from the zeroed struct, which lets bind pick a free one.
    from.sin_family = AF_INET;
    ::inet_pton(AF_INET, local, &from.sin_addr);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof(from)) != 0 ||
        (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof(to)) != 0 && errno != EINPROGRESS))
    {
        ::close(fd);
        return -1;
    }
    pollfd entry{fd, POLLOUT, 0};
    // poll also returns 1 when the connection was refused; only SO_ERROR tells that from success.
    int error = 0;
    socklen_t size = sizeof(error);
    if (::poll(&entry, 1, 1000) != 1 ||
        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0)
    {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool sendAll(int fd, const std::string& bytes, int timeoutMs)
{
    const auto start = std::chrono::steady_clock::now();
    std::size_t at = 0;
    while (at < bytes.size())
    {
        // MSG_NOSIGNAL turns a write to a closed peer into an error; otherwise SIGPIPE would by
        // default end the process.
        const ssize_t sent = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (sent > 0)
        {
            at += static_cast<std::size_t>(sent);
            continue;
        }
        if (sent < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        // Measured from the start of the call, so partial sends and interrupted waits do not
        // extend the deadline.
        const long long left = timeoutMs - elapsedMs(start);
        if (left <= 0)
            return false;
        pollfd entry{fd, POLLOUT, 0};
        ::poll(&entry, 1, static_cast<int>(left));
    }
    return true;
}

std::string receive(int fd, std::size_t wanted, int timeoutMs)
{
    const auto start = std::chrono::steady_clock::now();
    std::string bytes;
    while (bytes.size() < wanted)
    {
        char chunk[4096];
        const ssize_t count = ::recv(fd, chunk, sizeof(chunk), 0);
        if (count > 0)
        {
            // The chunk is kept whole, so the result can be longer than wanted.
            bytes.append(chunk, static_cast<std::size_t>(count));
            continue;
        }
        if (count == 0 || (errno != EAGAIN && errno != EINTR))
            break;
        const long long left = timeoutMs - elapsedMs(start);
        if (left <= 0)
            break;
        pollfd entry{fd, POLLIN, 0};
        ::poll(&entry, 1, static_cast<int>(left));
    }
    return bytes;
}

bool closedWithin(int fd, int timeoutMs)
{
    const auto start = std::chrono::steady_clock::now();
    while (true)
    {
        char chunk[4096];
        const ssize_t count = ::recv(fd, chunk, sizeof(chunk), 0);
        if (count == 0 || (count < 0 && errno != EAGAIN && errno != EINTR))
            return true;
        if (count > 0)
            continue;
        const long long left = timeoutMs - elapsedMs(start);
        if (left <= 0)
            return false;
        pollfd entry{fd, POLLIN, 0};
        ::poll(&entry, 1, static_cast<int>(left));
    }
}

std::string frame(const std::string& body)
{
    // The length has a single byte, so a body may hold 255 bytes at most.
    return std::string(1, static_cast<char>(body.size())) + body;
}

std::string number(int value)
{
    // Most significant byte first: 258 becomes the bytes 0, 0, 1, 2. The unsigned copy keeps the
    // shifts free of sign bits.
    const auto v = static_cast<unsigned>(value);
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

std::string establish()
{
    // Each body is two letters and four number bytes, so each frame is a length byte of 6 and six
    // bytes.
    return frame("sw" + number(7)) + frame("sr" + number(7));
}

std::string text(const std::string& value)
{
    return std::string(1, static_cast<char>(value.size())) + value;
}

std::string webRequest(const std::string& record)
{
    char blobText[2048];
    // The text is appended below as a C string, so the encoded record and its terminator have to
    // fit this buffer.
    blob::encode(record.data(), static_cast<int>(record.size()), blobText, sizeof(blobText));
    return std::string("GET /tennis/web?b=") + blobText + " HTTP/1.1\r\nHost: h\r\n\r\n";
}

std::string replyLine(const std::string& response)
{
    // The first blank line ends the headers. A response cut off before it gives an empty line, the
    // same as no response.
    const std::size_t body = response.find("\r\n\r\n");
    return body == std::string::npos ? std::string() : response.substr(body + 4);
}

std::string accountKey(ServerProcess& server, const std::string& name)
{
    // The reply is not looked at: the log-in that follows decides whether there is a key.
    httpExchange("127.0.0.1", server.port(),
                 webRequest("f|11|i|1|u|" + name + "|p|pw|e|a@b.org|c|DE|ef|0|"));
    const std::string login = replyLine(
        httpExchange("127.0.0.1", server.port(), webRequest("f|15|i|1|u|" + name + "|p|pw|")));
    if (login.rfind("f|15|r|s|u|", 0) != 0)
        return {};
    // Drops the 11-character prefix and the closing bar: "f|15|r|s|u|KEY|" has 15 characters, so 3
    // are taken from position 11.
    return login.substr(11, login.size() - 12);
}

std::string httpExchange(const char* local, int port, const std::string& request, int timeoutMs)
{
    const int fd = connectFrom(local, port);
    if (fd < 0)
        return {};
    std::string reply;
    // The largest size_t as the wanted count makes receive go on until the close, an error or the
    // time-out. Sending and receiving each get the full timeoutMs.
    if (sendAll(fd, request, timeoutMs))
        reply = receive(fd, static_cast<std::size_t>(-1), timeoutMs);
    ::close(fd);
    return reply;
}

} // namespace servertest

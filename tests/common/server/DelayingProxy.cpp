/*
 * Relays TCP connections between a loopback port and the target port, passing each chunk on a
 * fixed time after it was read. The accepting thread pairs each client with a connection to the
 * target and starts two carriers, one a direction. A carrier reads into a queue of chunks with due
 * times, which its own sender thread empties. Both carriers of a pair use the same two sockets, so
 * the sockets stay open until the destructor has joined the threads.
 */
#include "DelayingProxy.h"

#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace servertest
{

namespace
{

using Clock = std::chrono::steady_clock;

// The longest a wait goes on before it looks at the stop request again.
constexpr int kPollMs = 50;

sockaddr_in loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    return address;
}

void noDelay(int fd)
{
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
}

// Whether `fd` became readable within a poll; false on a stop.
bool readable(int fd, const std::stop_token& stop)
{
    // A hangup or an error also makes poll return above zero, so the caller's next recv sees the
    // end.
    pollfd watched{fd, POLLIN, 0};
    while (!stop.stop_requested())
        if (::poll(&watched, 1, kPollMs) > 0)
            return true;
    return false;
}

// The bytes of one direction, each chunk with the time it may go on.
struct Held
{
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<std::pair<Clock::time_point, std::string>> chunks;
    // The source has closed: what is queued still goes out before the sender finishes.
    bool ended = false;
    // The proxy is shutting down: what is queued is dropped.
    bool stopped = false;
};

} // namespace

DelayingProxy::DelayingProxy(int targetPort, int delayUs)
    : targetPort_(targetPort), delayUs_(delayUs)
{
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Port 0 lets the kernel choose a free one, which getsockname then reads back. If a step
    // fails, port_ stays 0 and no acceptor starts.
    sockaddr_in address = loopback(0);
    socklen_t size = sizeof(address);
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listener_, 64) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return;
    port_ = ntohs(address.sin_port);
    acceptor_ = std::jthread([this](std::stop_token stop) { accepting(stop); });
}

DelayingProxy::~DelayingProxy()
{
    // Assigning an empty jthread stops and joins the old one. After this nothing adds carriers or
    // sockets.
    acceptor_ = std::jthread();
    {
        // Every carrier is asked to stop before the first is joined, so their waits overlap
        // instead of adding up.
        std::lock_guard lock(mutex_);
        for (std::jthread& carrier : carriers_)
            carrier.request_stop();
    }
    // Destroying the carriers joins them, so no thread still uses the descriptors closed next.
    carriers_.clear();
    for (const int fd : sockets_)
        ::close(fd);
    if (listener_ >= 0)
        ::close(listener_);
}

namespace
{

// Where the port of a "postgresql://user@host:port/db" URL begins and ends.
bool portSpan(const std::string& url, std::size_t& from, std::size_t& to)
{
    const std::size_t host = url.find('@');
    const std::size_t colon = host == std::string::npos ? host : url.find(':', host);
    to = colon == std::string::npos ? colon : url.find('/', colon);
    from = colon + 1;
    return to != std::string::npos;
}

} // namespace

std::string DelayingProxy::through(const std::string& url) const
{
    std::size_t from = 0;
    std::size_t to = 0;
    return portSpan(url, from, to) ? url.substr(0, from) + std::to_string(port_) + url.substr(to)
                                   : url;
}

int DelayingProxy::portOf(const std::string& url)
{
    std::size_t from = 0;
    std::size_t to = 0;
    return portSpan(url, from, to) ? std::atoi(url.substr(from, to - from).c_str()) : 0;
}

void DelayingProxy::accepting(std::stop_token stop)
{
    while (readable(listener_, stop))
    {
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in target = loopback(targetPort_);
        if (::connect(server, reinterpret_cast<const sockaddr*>(&target), sizeof(target)) != 0)
        {
            ::close(client);
            ::close(server);
            continue;
        }
        // Without this the kernel could hold small writes back and add a delay of its own to the
        // chosen one.
        noDelay(client);
        noDelay(server);
        std::lock_guard lock(mutex_);
        sockets_.push_back(client);
        sockets_.push_back(server);
        carriers_.emplace_back([this, client, server](std::stop_token s)
                               { carry(client, server, s); });
        carriers_.emplace_back([this, client, server](std::stop_token s)
                               { carry(server, client, s); });
    }
}

// One direction: read as it comes, each chunk sent on once its delay is up,
// by a second thread, so that the chunks behind it are read meanwhile.
void DelayingProxy::carry(int from, int to, std::stop_token stop)
{
    // The sender uses this by reference, so it must be joined before the function returns.
    Held held;
    std::thread sender(
        [&held, to]
        {
            std::unique_lock lock(held.mutex);
            while (true)
            {
                held.ready.wait(lock,
                                [&] { return !held.chunks.empty() || held.ended || held.stopped; });
                if (held.stopped)
                    return;
                // Awake, not stopped and nothing queued means the source has ended and all its
                // bytes are out. Only the write side is shut, as the other direction may still be
                // carrying an answer.
                if (held.chunks.empty())
                {
                    ::shutdown(to, SHUT_WR);
                    return;
                }
                auto [due, bytes] = std::move(held.chunks.front());
                held.chunks.pop_front();
                // The lock is dropped for the sleep and the send, so the reader can go on
                // queueing.
                lock.unlock();
                // Due times are fixed when a chunk is read, so delays do not pile up: with 500 us,
                // chunks read at 0 and 100 us are due at 500 and 600.
                std::this_thread::sleep_until(due);
                for (std::size_t sent = 0; sent < bytes.size();)
                {
                    const ssize_t count =
                        ::send(to, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
                    if (count <= 0)
                        return;
                    sent += static_cast<std::size_t>(count);
                }
                lock.lock();
            }
        });
    char buffer[65536];
    bool ended = false;
    while (!ended && readable(from, stop))
    {
        const ssize_t count = ::recv(from, buffer, sizeof(buffer), 0);
        ended = count <= 0;
        std::lock_guard lock(held.mutex);
        if (!ended)
            held.chunks.emplace_back(Clock::now() + std::chrono::microseconds(delayUs_),
                                     std::string(buffer, static_cast<std::size_t>(count)));
        held.ended = ended;
        held.ready.notify_one();
    }
    {
        std::lock_guard lock(held.mutex);
        // The loop ends either on the source's end or on a stop request, and only the second
        // discards the queue.
        held.stopped = !ended;
        held.ready.notify_one();
    }
    sender.join();
}

} // namespace servertest

/*
 * Drives many non-blocking loopback connections from one thread with epoll, either busy or idle.
 * In driveLoad each connection connects, sends one request, reads until the server closes and is
 * then replaced from the same source address until the time is up. IdleHolder does its work in its
 * own thread and shows its counts through atomics. Both keep their state by descriptor, and an
 * entry is erased before its successor opens, because the new socket may get the same number.
 */
#include "LoadDriver.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <unordered_map>

namespace servertest
{

namespace
{

using Clock = std::chrono::steady_clock;

// A non-blocking connection under way from `local` to 127.0.0.1:port; -1
// when it cannot even start.
int startConnection(const std::string& local, int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // The port is chosen at connect, per destination: many more exchanges
    // before the source ports run out.
    const int on = 1;
    ::setsockopt(fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &on, sizeof(on));
    // The port stays 0 here: bind fixes only the source address.
    sockaddr_in from{};
    from.sin_family = AF_INET;
    ::inet_pton(AF_INET, local.c_str(), &from.sin_addr);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // EINPROGRESS is the usual answer of a non-blocking connect. Whether it succeeded is learned
    // later, once the socket turns writable.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof(from)) != 0 ||
        (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof(to)) != 0 && errno != EINPROGRESS))
    {
        ::close(fd);
        return -1;
    }
    return fd;
}

// One connection from its connect to its close. The clock starts before the request is sent, so a
// latency includes the time to connect.
struct Exchange
{
    std::string local;
    Clock::time_point start;
    // Points into the caller's list of requests, which has to outlive the run.
    const std::string* request = nullptr;
    std::size_t received = 0;
    bool sent = false;
};

} // namespace

LoadFigures driveLoad(int port, const std::string& request, int connections, double seconds,
                      int addresses)
{
    // The temporary list lives until the call returns, which the exchanges' pointers into it rely
    // on.
    return driveLoad(port, std::vector<std::string>{request}, connections, seconds, addresses);
}

LoadFigures driveLoad(int port, const std::vector<std::string>& requests, int connections,
                      double seconds, int addresses)
{
    LoadFigures figures;
    // Counts exchanges over all connections: with three requests, the fourth exchange takes the
    // first again. The list must not be empty, as its size is the divisor.
    std::size_t next = 0;
    const int poller = ::epoll_create1(EPOLL_CLOEXEC);
    std::unordered_map<int, Exchange> open;
    std::vector<double> latencies;
    const auto begin = [&](const std::string& local)
    {
        const int fd = startConnection(local, port);
        if (fd < 0)
        {
            ++figures.failed;
            return false;
        }
        epoll_event event{};
        // Writable is how epoll reports that a connect is over, whether it succeeded or failed.
        event.events = EPOLLOUT;
        event.data.fd = fd;
        ::epoll_ctl(poller, EPOLL_CTL_ADD, fd, &event);
        open[fd] = Exchange{local, Clock::now(), &requests[next++ % requests.size()]};
        return true;
    };
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration<double>(seconds);
    for (int i = 0; i < connections; ++i)
        begin("127.0.0." + std::to_string(10 + i % addresses));
    char chunk[8192];
    epoll_event events[256];
    // The wait below lasts at most 50 ms, so the end time is noticed even when the server is
    // silent.
    while (Clock::now() < end && !open.empty())
    {
        const int ready = ::epoll_wait(poller, events, 256, 50);
        for (int i = 0; i < ready; ++i)
        {
            const int fd = events[i].data.fd;
            Exchange& exchange = open[fd];
            bool finished = false;
            bool good = false;
            if (!exchange.sent)
            {
                int error = 0;
                socklen_t size = sizeof(error);
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size);
                const std::string& request = *exchange.request;
                // The request has to go out in a single send; a partial one counts as a failure.
                exchange.sent =
                    error == 0 && ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
                                      static_cast<ssize_t>(request.size());
                finished = !exchange.sent;
                // From here only reading is watched. An idle socket is nearly always writable, so
                // EPOLLOUT would wake every wait.
                epoll_event event{};
                event.events = EPOLLIN;
                event.data.fd = fd;
                ::epoll_ctl(poller, EPOLL_CTL_MOD, fd, &event);
            }
            else
                while (true)
                {
                    const ssize_t count = ::recv(fd, chunk, sizeof(chunk), 0);
                    if (count > 0)
                    {
                        exchange.received += static_cast<std::size_t>(count);
                        continue;
                    }
                    if (count < 0 && (errno == EAGAIN || errno == EINTR))
                        break;
                    finished = true;
                    // The server's close marks the end of the answer. A reset, or a close before
                    // the first byte, is a failure.
                    good = count == 0 && exchange.received > 0;
                    break;
                }
            if (!finished)
                continue;
            if (good)
                latencies.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - exchange.start)
                        .count());
            else
                ++figures.failed;
            // Copied because the erase destroys the exchange that holds it.
            const std::string local = exchange.local;
            ::close(fd);
            open.erase(fd);
            begin(local);
        }
    }
    // Exchanges still open now are closed uncounted, neither done nor failed.
    figures.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (const auto& [fd, exchange] : open)
        ::close(fd);
    ::close(poller);
    figures.done = static_cast<long long>(latencies.size());
    std::sort(latencies.begin(), latencies.end());
    if (!latencies.empty())
    {
        // With 200 latencies these are elements 100 and 198 of the sorted list; with a single one
        // both are element 0.
        figures.p50Ms = latencies[latencies.size() / 2];
        figures.p99Ms = latencies[latencies.size() * 99 / 100];
    }
    return figures;
}

IdleHolder::IdleHolder(int port, int count, int perAddress, bool reopen)
    : thread_([=, this] { run(port, count, perAddress, reopen); })
{
}

IdleHolder::~IdleHolder()
{
    stop_ = true;
    thread_.join();
}

void IdleHolder::run(int port, int count, int perAddress, bool reopen)
{
    const int poller = ::epoll_create1(EPOLL_CLOEXEC);
    std::unordered_map<int, std::string> held;
    const auto hold = [&](const std::string& local)
    {
        const int fd = startConnection(local, port);
        if (fd < 0)
            return;
        epoll_event event{};
        // These connections send nothing and expect nothing, so any event on one is taken as the
        // server closing it, without a read.
        event.events = EPOLLIN | EPOLLRDHUP;
        event.data.fd = fd;
        ::epoll_ctl(poller, EPOLL_CTL_ADD, fd, &event);
        held[fd] = local;
        // Counts a connection as soon as its connect has started, not when it is established.
        ++open_;
    };
    for (int i = 0; i < count && !stop_; ++i)
    {
        const int address = i / perAddress;
        hold("127.1." + std::to_string(address / 250) + "." + std::to_string(1 + address % 250));
    }
    epoll_event events[256];
    while (!stop_)
    {
        const int ready = ::epoll_wait(poller, events, 256, 20);
        for (int i = 0; i < ready; ++i)
        {
            const int fd = events[i].data.fd;
            // Kept past the erase so that the successor comes from the same address and the number
            // to each address holds.
            const std::string local = held[fd];
            ::close(fd);
            held.erase(fd);
            --open_;
            ++closed_;
            if (reopen)
                hold(local);
        }
    }
    for (const auto& [fd, local] : held)
        ::close(fd);
    ::close(poller);
}

} // namespace servertest

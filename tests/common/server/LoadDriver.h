// A load generator for the web benchmarks: one thread, one epoll, a fixed
// number of connections kept busy, each a whole "Connection: close"
// exchange after another, spread over loopback source addresses as many
// clients would be. And a holder of idle connections that reopens each one
// the server closes.
#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace servertest
{

struct LoadFigures
{
    long long done = 0;
    long long failed = 0;
    double seconds = 0;
    double p50Ms = 0;
    double p99Ms = 0;
    double perSecond() const { return seconds > 0 ? static_cast<double>(done) / seconds : 0; }
};

// `connections` at once to 127.0.0.1:port from 127.0.0.(10 + i % addresses)
// for `seconds`; an exchange fails when it ends without a byte.
LoadFigures driveLoad(int port, const std::string& request, int connections, double seconds,
                      int addresses = 20);
// The same with the requests taken in turn, one an exchange.
LoadFigures driveLoad(int port, const std::vector<std::string>& requests, int connections,
                      double seconds, int addresses = 20);

// `count` connections to 127.0.0.1:port that send nothing, from
// 127.1.X.Y, `perAddress` to each, reopened whenever the server closes one.
class IdleHolder
{
public:
    IdleHolder(int port, int count, int perAddress, bool reopen);
    ~IdleHolder();
    IdleHolder(const IdleHolder&) = delete;
    IdleHolder& operator=(const IdleHolder&) = delete;

    // How many are open now, and how many the server has closed so far.
    int open() const { return open_.load(); }
    long long closedByServer() const { return closed_.load(); }

private:
    void run(int port, int count, int perAddress, bool reopen);

    std::atomic<bool> stop_{false};
    std::atomic<int> open_{0};
    std::atomic<long long> closed_{0};
    std::thread thread_;
};

} // namespace servertest

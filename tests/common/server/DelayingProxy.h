// A database elsewhere on the network, for the benchmarks: a TCP proxy on
// a free loopback port to another local port that holds every byte a fixed
// time before passing it on, each way, as a link with that latency would
// (without changing the machine's own loopback device).
#pragma once

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace servertest
{

class DelayingProxy
{
public:
    DelayingProxy(int targetPort, int delayUs);
    // Stops every connection it carries.
    ~DelayingProxy();
    DelayingProxy(const DelayingProxy&) = delete;
    DelayingProxy& operator=(const DelayingProxy&) = delete;

    // Its port; 0 when it could not listen.
    int port() const { return port_; }
    // A libpq URL with its port in place of the one it names.
    std::string through(const std::string& url) const;
    // The port a "postgresql://user@host:port/db" URL names; 0 for none.
    static int portOf(const std::string& url);

private:
    void accepting(std::stop_token stop);
    void carry(int from, int to, std::stop_token stop);

    int targetPort_;
    int delayUs_;
    int listener_ = -1;
    int port_ = 0;
    std::mutex mutex_;
    std::vector<std::jthread> carriers_;
    std::vector<int> sockets_;
    std::jthread acceptor_;
};

} // namespace servertest

// What the web listener and the matchmaking listener share: a listening
// socket on the loop, and the admission of each new connection. Those past
// their own deadlines make room first; only then, past the per-address or
// the overall limit, the connection idle longest; a process out of
// descriptors does the same.
#pragma once

#include "PeerAdmission.h"
#include "PollLoop.h"

#include <cstdint>
#include <string>

namespace server
{

class Listener
{
public:
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    // Binds to the dotted address and port (0: a free port).
    bool listen(const std::string& address, int port, std::string& error);
    // Serves on a listener opened already (openListener), taking it over.
    void listenOn(int fd, int port);
    int port() const { return port_; }
    // One turn of the loop, waiting at most `waitMs`.
    void step(int waitMs) { loop_.turn(waitMs); }

protected:
    Listener(PollLoop& loop, std::size_t most) : loop_(loop), most_(most) {}
    ~Listener();

    // A connection admitted and watched: the part's own record of it.
    virtual void opened(int fd, long long now) = 0;
    virtual void onReady(int fd, std::uint32_t events) = 0;
    // Closes a connection the part holds, with its record.
    virtual void closePeer(int fd) = 0;
    // Closes what is past its deadline.
    virtual void expire(long long now) = 0;
    // The descriptor out of the table and the loop, and closed.
    void forget(int fd);

    PollLoop& loop_;
    PeerTable peers_;

private:
    void accept();
    void admit(int fd, std::uint32_t address, long long now);

    std::size_t most_;
    int listener_ = -1;
    int port_ = 0;
};

} // namespace server

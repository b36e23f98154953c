// The matchmaking service of the reference server: it introduces players
// and nothing more. A host registers a session (a name and the text that
// tells others how to reach it), others list the sessions; the rooms and the
// matches then run between the devices. One TCP link per device, frames of
// one length byte and the body.
#pragma once

#include "AccountStore.h"

#include <csignal>
#include <map>
#include <string>
#include <vector>

namespace server
{

// The links and sessions, without sockets: bytes in, bytes out.
class MatchmakingService
{
public:
    // A link silent this long is dropped, and with it the session it hosts.
    static constexpr long long kSilenceMs = 30000;
    // A frame whose body has not come whole this long after its length byte
    // marks a stuck link.
    static constexpr long long kFrameTimeoutMs = 10000;
    static constexpr int kMostSessions = 64;
    static constexpr int kMostListed = 10;

    explicit MatchmakingService(const AccountStore& store) : store_(store) {}

    void open(int id, long long now);
    // Takes the bytes received on the link; false when the link must close
    // once its pending output is written.
    bool receive(int id, const char* bytes, std::size_t count, long long now);
    // The bytes to write on the link, taken.
    std::string takeOutput(int id);
    // The link is gone: the session it hosts goes with it.
    void close(int id);
    // The links silent or stuck beyond their time-outs.
    std::vector<int> expired(long long now) const;

    std::size_t sessionCount() const { return sessions_.size(); }

private:
    struct Link
    {
        std::string in;
        std::string out;
        long long heard = 0;
        long long frameSince = 0;
        bool haveFirst = false;
        int number = 0;
        bool established = false;
        bool loggedIn = false;
        std::string player;
        bool closing = false;
    };
    struct Session
    {
        int host = -1;
        std::string name;
        std::string data;
        int players = 1;
        bool started = false;
    };

    // One frame's body; false when the link must close.
    bool handle(int id, Link& link, const std::string& body);
    void request(int id, Link& link, const std::string& body);
    // The session list's layout for at most `count` rows from the `first`.
    std::string sessionList(std::size_t count, int first) const;
    void withdraw(int host);
    Session* hosted(int id);

    const AccountStore& store_;
    std::map<int, Link> links_;
    std::vector<Session> sessions_;
};

// The service on a listening socket.
class MatchmakingServer
{
public:
    static constexpr std::size_t kMostLinks = 64;

    explicit MatchmakingServer(const AccountStore& store) : service_(store) {}
    ~MatchmakingServer();
    MatchmakingServer(const MatchmakingServer&) = delete;
    MatchmakingServer& operator=(const MatchmakingServer&) = delete;

    bool listen(const std::string& address, int port, std::string& error);
    int port() const { return port_; }
    // One poll of the listener and the links, waiting at most `waitMs`.
    void step(int waitMs);

private:
    void accept(long long now);
    void closeLink(int fd);

    MatchmakingService service_;
    int listener_ = -1;
    int port_ = 0;
    std::vector<int> links_;
    std::map<int, std::string> pending_;
    std::vector<int> closing_;
};

} // namespace server

// The matchmaking service of the reference server: it introduces players
// and nothing more. A host registers a session (a name and the text that
// tells others how to reach it), others list the sessions; the rooms and the
// matches then run between the devices. One TCP link per device, frames of
// one length byte and the body.
#pragma once

#include "AccountStore.h"
#include "Listener.h"
#include "PollLoop.h"
#include "SessionList.h"

#include <csignal>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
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
    // A link that has not logged in this long after it opened is dropped:
    // idle sockets cannot hold the service.
    static constexpr long long kLoginDeadlineMs = 5000;
    static constexpr int kMostSessions = 64;
    static constexpr int kMostListed = 10;

    // The sessions go to `sessions` (a list of its own when null).
    explicit MatchmakingService(AccountStore& store, SessionList* sessions = nullptr)
        : store_(store), ownSessions_(sessions == nullptr ? new MemorySessionList : nullptr),
          sessions_(sessions != nullptr ? *sessions : *ownSessions_)
    {
    }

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
    // The nearest time one of the links expires, or kNoDeadline.
    long long nextDeadline() const;

    std::size_t sessionCount() const { return sessions_.size(); }
    // The session list's upkeep when due.
    void upkeep(long long now);

private:
    struct Link
    {
        std::string in;
        std::string out;
        long long opened = 0;
        long long heard = 0;
        long long frameSince = 0;
        bool haveFirst = false;
        int number = 0;
        bool established = false;
        bool loggedIn = false;
        std::string player;
        int players = 1;
        bool hosting = false;
        bool closing = false;
        long long deadline = 0;
    };
    bool take(int id, Link& link, const char* bytes, std::size_t count, long long now);
    // One frame's body; false when the link must close.
    bool handle(int id, Link& link, const std::string& body);
    static long long deadlineOf(const Link& link);
    void reschedule(int id, Link& link);
    void endSession(Link& link, const char* how);
    void request(int id, Link& link, const std::string& body);
    // The session list's layout for at most `count` rows from the `first`.
    // False when the list could not be read.
    bool sessionList(std::size_t count, int first, std::string& body) const;

    AccountStore& store_;
    std::unique_ptr<SessionList> ownSessions_;
    SessionList& sessions_;
    std::map<int, Link> links_;
    // Each link's deadline, nearest first.
    std::set<std::pair<long long, int>> deadlines_;
};

// The service on a listening socket.
class MatchmakingServer : public Listener
{
public:
    static constexpr std::size_t kMostLinks = 10000;
    // A link that sends requests and never reads the replies is dropped
    // once this much output waits for it.
    static constexpr std::size_t kMostPendingOutput = 65536;

    MatchmakingServer(PollLoop& loop, AccountStore& store, SessionList* sessions = nullptr,
                      std::size_t mostLinks = kMostLinks);
    ~MatchmakingServer();

    std::size_t linkCount() const { return sockets_.size(); }

private:
    struct Socket
    {
        std::uint64_t serial = 0;
        // Replies released at the end of a turn, not yet written.
        std::string pending;
        bool closing = false;
        bool due = false;
    };

    void opened(int fd, long long now) override;
    void onReady(int fd, std::uint32_t events) override;
    void closePeer(int fd) override;
    void expire(long long now) override;
    void sendReplies();
    // Writes what is pending; false when the link is done.
    bool flush(int fd, Socket& socket);

    MatchmakingService service_;
    std::uint64_t serials_ = 0;
    std::unordered_map<int, Socket> sockets_;
    // The links that received in this turn: their replies go at its end.
    std::vector<std::pair<int, std::uint64_t>> due_;
};

} // namespace server

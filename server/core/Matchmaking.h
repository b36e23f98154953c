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
#include <functional>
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
    // A link waiting on the store or the list holds this much input at most
    // (frames that came meanwhile); past it the link is dropped.
    static constexpr std::size_t kMostHeldInput = 16384;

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
    // A link's reply that the store or the list gave later, from the loop
    // (outside receive): its output to take, and whether it stays open.
    std::function<void(int id, bool open)> onAnswer;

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
        // Tells the link from a later one under the same id.
        std::uint64_t serial = 0;
        // A request of it waits on the store or the list: its later frames
        // wait for that answer, so that replies keep the requests' order.
        bool waiting = false;
        // Its frames are being taken now.
        bool taking = false;
        // A session of it may be on the list.
        bool listed = false;
    };
    // What a waiting request does on its link once answered.
    using Finish = std::function<void(Link& link)>;
    using Resume = std::function<void(const Finish& finish)>;
    // The link marked as waiting; the function given back runs `finish` on
    // it if it is still there (else nobody is told), then takes its frames
    // that came meanwhile.
    Resume wait(int id, Link& link);
    void resume(int id, Link& link);
    // Takes the complete frames of the link's input while it waits on
    // nothing; false when the link must close.
    bool take(int id, Link& link, long long now);
    // One frame's body; false when the link must close.
    bool handle(int id, Link& link, const std::string& body);
    static long long deadlineOf(const Link& link);
    void reschedule(int id, Link& link);
    void endSession(Link& link, const char* how);
    void request(int id, Link& link, const std::string& body);
    // The session list's layout for the rows read.
    static std::string sessionList(std::size_t total, const std::vector<ListedSession>& rows);

    AccountStore& store_;
    std::unique_ptr<SessionList> ownSessions_;
    SessionList& sessions_;
    std::map<int, Link> links_;
    // Each link's deadline, nearest first.
    std::set<std::pair<long long, int>> deadlines_;
    std::uint64_t serials_ = 0;
    // Answers that come after the service went find nothing to do.
    std::shared_ptr<MatchmakingService*> self_ = std::make_shared<MatchmakingService*>(this);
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
    // A reply the service made later: written at the turn's end.
    void answered(int fd, bool open);
    // Writes what is pending; false when the link is done.
    bool flush(int fd, Socket& socket);

    MatchmakingService service_;
    std::uint64_t serials_ = 0;
    std::unordered_map<int, Socket> sockets_;
    // The links that received in this turn: their replies go at its end.
    std::vector<std::pair<int, std::uint64_t>> due_;
};

} // namespace server

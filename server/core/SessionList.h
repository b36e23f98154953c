// The matchmaking sessions' list: the sessions the hosts registered, in the
// order they came. In memory for one process; in the shared database when
// several processes serve one player base (a session hosted through one is
// listed through all).
#pragma once

#include "PollLoop.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace server
{

struct ListedSession
{
    std::string name;
    std::string data;
    int players = 1;
};

class SessionList
{
public:
    // What a change tells once it is done (whether it was kept), and what a
    // read gives: at once for a list in memory; for a list kept elsewhere,
    // from the loop once serveOn gave it the loop. A list answers in the
    // order it was asked. `then` may be empty for a change nobody waits on.
    using Done = std::function<void(bool done)>;
    // `count` sessions not started from the `first`; `total` is how many
    // are. `read` false when the list could not be read: never an empty
    // list then.
    using Read = std::function<void(bool read, std::size_t total, std::vector<ListedSession> rows)>;

    virtual ~SessionList() = default;

    // Not done when the host has a session or the list holds `most` of this
    // process's already.
    virtual void add(int host, const std::string& name, const std::string& data, std::size_t most,
                     Done then) = 0;
    virtual void remove(int host, Done then) = 0;
    virtual void setPlayers(int host, int players, Done then) = 0;
    // A started session is no longer listed.
    virtual void start(int host, Done then) = 0;
    virtual void open(std::size_t first, std::size_t count, Read then) = 0;
    // The sessions this process hosts.
    virtual std::size_t size() = 0;
    // A list kept elsewhere answers from the loop from now on.
    virtual void serveOn(PollLoop&) {}
    // Work due now and then (a shared list's sign of life), and when next.
    virtual long long nextUpkeep() const { return kNoDeadline; }
    virtual void upkeep(long long) {}
};

class MemorySessionList : public SessionList
{
public:
    void add(int host, const std::string& name, const std::string& data, std::size_t most,
             Done then) override;
    void remove(int host, Done then) override;
    void setPlayers(int host, int players, Done then) override;
    void start(int host, Done then) override;
    void open(std::size_t first, std::size_t count, Read then) override;
    std::size_t size() override { return sessions_.size(); }

private:
    struct Session
    {
        int host = -1;
        ListedSession listed;
        bool started = false;
    };
    Session* find(int host);

    std::vector<Session> sessions_;
};

} // namespace server

// The matchmaking sessions' list: the sessions the hosts registered, in the
// order they came. In memory for one process; in the shared database when
// several processes serve one player base (a session hosted through one is
// listed through all).
#pragma once

#include "PollLoop.h"

#include <cstddef>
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
    virtual ~SessionList() = default;

    // False when the host has a session or the list holds `most` already.
    virtual bool add(int host, const std::string& name, const std::string& data,
                     std::size_t most) = 0;
    virtual bool hosts(int host) = 0;
    virtual void remove(int host) = 0;
    virtual void setPlayers(int host, int players) = 0;
    // A started session is no longer listed.
    virtual void start(int host) = 0;
    // `count` sessions not started from the `first`; `total` is how many are.
    // False when the list could not be read: never an empty list then.
    virtual bool open(std::size_t first, std::size_t count, std::size_t& total,
                      std::vector<ListedSession>& rows) = 0;
    // The sessions this process hosts.
    virtual std::size_t size() = 0;
    // Work due now and then (a shared list's sign of life), and when next.
    virtual long long nextUpkeep() const { return kNoDeadline; }
    virtual void upkeep(long long) {}
};

class MemorySessionList : public SessionList
{
public:
    bool add(int host, const std::string& name, const std::string& data, std::size_t most) override;
    bool hosts(int host) override;
    void remove(int host) override;
    void setPlayers(int host, int players) override;
    void start(int host) override;
    bool open(std::size_t first, std::size_t count, std::size_t& total,
              std::vector<ListedSession>& rows) override;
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

/*
 * Keeps a process's matchmaking sessions in a vector, in the order they came and at most one per
 * host, and calls each callback before the method returns. Changes find their session by walking
 * the vector. A started session keeps its entry, and so its place under the limit, until it is
 * removed; only the paged read passes it over.
 */
#include "SessionList.h"

#include <algorithm>

namespace server
{

MemorySessionList::Session* MemorySessionList::find(int host)
{
    for (Session& session : sessions_)
        if (session.host == host)
            return &session;
    return nullptr;
}

void MemorySessionList::add(int host, const std::string& name, const std::string& data,
                            std::size_t most, Done then)
{
    const bool room = find(host) == nullptr && sessions_.size() < most;
    if (room)
    {
        Session session;
        session.host = host;
        session.listed.name = name;
        session.listed.data = data;
        sessions_.push_back(session);
    }
    if (then)
        then(room);
}

void MemorySessionList::remove(int host, Done then)
{
    sessions_.erase(std::remove_if(sessions_.begin(), sessions_.end(),
                                   [host](const Session& s) { return s.host == host; }),
                    sessions_.end());
    // True also for a host that had no session.
    if (then)
        then(true);
}

void MemorySessionList::setPlayers(int host, int players, Done then)
{
    Session* session = find(host);
    if (session != nullptr)
        session->listed.players = players;
    if (then)
        then(session != nullptr);
}

void MemorySessionList::start(int host, Done then)
{
    Session* session = find(host);
    if (session != nullptr)
        session->started = true;
    if (then)
        then(session != nullptr);
}

void MemorySessionList::open(std::size_t first, std::size_t count, Read then)
{
    std::vector<ListedSession> rows;
    std::size_t total = 0;
    for (const Session& session : sessions_)
    {
        if (session.started)
            continue;
        // Places count open sessions only: with A started and B and C open, `first` 1 and `count`
        // 1 give C and a total of 2.
        if (total >= first && rows.size() < count)
            rows.push_back(session.listed);
        ++total;
    }
    then(true, total, std::move(rows));
}

} // namespace server

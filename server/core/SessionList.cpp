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

bool MemorySessionList::add(int host, const std::string& name, const std::string& data,
                            std::size_t most)
{
    if (find(host) != nullptr || sessions_.size() >= most)
        return false;
    Session session;
    session.host = host;
    session.listed.name = name;
    session.listed.data = data;
    sessions_.push_back(session);
    return true;
}

bool MemorySessionList::hosts(int host)
{
    return find(host) != nullptr;
}

void MemorySessionList::remove(int host)
{
    sessions_.erase(std::remove_if(sessions_.begin(), sessions_.end(),
                                   [host](const Session& s) { return s.host == host; }),
                    sessions_.end());
}

void MemorySessionList::setPlayers(int host, int players)
{
    if (Session* session = find(host))
        session->listed.players = players;
}

void MemorySessionList::start(int host)
{
    if (Session* session = find(host))
        session->started = true;
}

bool MemorySessionList::open(std::size_t first, std::size_t count, std::size_t& total,
                             std::vector<ListedSession>& rows)
{
    rows.clear();
    total = 0;
    for (const Session& session : sessions_)
    {
        if (session.started)
            continue;
        if (total >= first && rows.size() < count)
            rows.push_back(session.listed);
        ++total;
    }
    return true;
}

} // namespace server

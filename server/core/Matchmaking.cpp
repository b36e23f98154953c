#include "Matchmaking.h"

#include "HttpServer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace server
{

namespace
{

// A reader over one frame's body that fails, rather than reads past it.
class Body
{
public:
    explicit Body(const std::string& bytes) : bytes_(bytes) {}
    bool byte(unsigned char& value)
    {
        if (at_ >= bytes_.size())
            return false;
        value = static_cast<unsigned char>(bytes_[at_++]);
        return true;
    }
    bool integer(int& value)
    {
        if (bytes_.size() - at_ < 4)
            return false;
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = (v << 8) | static_cast<unsigned char>(bytes_[at_++]);
        value = static_cast<int>(v);
        return true;
    }
    bool text(std::string& value)
    {
        unsigned char length = 0;
        if (!byte(length) || length == 0 || bytes_.size() - at_ < length)
            return false;
        value = bytes_.substr(at_, length);
        at_ += length;
        return true;
    }

private:
    const std::string& bytes_;
    std::size_t at_ = 0;
};

void frame(std::string& out, const std::string& body)
{
    out.push_back(static_cast<char>(body.size()));
    out += body;
}

void addText(std::string& body, const std::string& text)
{
    const std::size_t length = std::min<std::size_t>(text.size(), 255);
    if (length == 0)
        return;
    body.push_back(static_cast<char>(length));
    body.append(text, 0, length);
}

void addInt(std::string& body, int value)
{
    const auto v = static_cast<std::uint32_t>(value);
    for (int shift = 24; shift >= 0; shift -= 8)
        body.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// A login text "GAMEID-KEY": the key, or empty when the text is not of that
// form.
std::string keyOf(const std::string& login)
{
    const std::size_t dash = login.find('-');
    if (dash == 0 || dash == std::string::npos || dash > 10)
        return {};
    for (std::size_t i = 0; i < dash; ++i)
        if (login[i] < '0' || login[i] > '9')
            return {};
    return login.substr(dash + 1);
}

} // namespace

void MatchmakingService::open(int id, long long now)
{
    links_[id] = Link{};
    links_[id].opened = now;
    links_[id].heard = now;
}

bool MatchmakingService::receive(int id, const char* bytes, std::size_t count, long long now)
{
    auto found = links_.find(id);
    if (found == links_.end())
        return false;
    Link& link = found->second;
    link.heard = now;
    if (link.in.empty())
        link.frameSince = now;
    link.in.append(bytes, count);
    while (!link.in.empty())
    {
        const std::size_t length = static_cast<unsigned char>(link.in[0]);
        if (link.in.size() < length + 1)
            return !link.closing;
        const std::string body = link.in.substr(1, length);
        link.in.erase(0, length + 1);
        link.frameSince = now;
        if (!handle(id, link, body))
            link.closing = true;
        if (link.closing)
        {
            link.in.clear();
            return false;
        }
    }
    return true;
}

std::string MatchmakingService::takeOutput(int id)
{
    auto found = links_.find(id);
    if (found == links_.end())
        return {};
    std::string out;
    out.swap(found->second.out);
    return out;
}

void MatchmakingService::close(int id)
{
    sessions_.remove(id);
    links_.erase(id);
}

long long MatchmakingService::deadlineOf(const Link& link)
{
    long long deadline = link.loggedIn ? link.heard + kSilenceMs : link.opened + kLoginDeadlineMs;
    if (!link.in.empty())
        deadline = std::min(deadline, link.frameSince + kFrameTimeoutMs);
    return deadline;
}

std::vector<int> MatchmakingService::expired(long long now) const
{
    std::vector<int> ids;
    for (const auto& [id, link] : links_)
        if (now > deadlineOf(link))
            ids.push_back(id);
    return ids;
}

long long MatchmakingService::nextDeadline() const
{
    long long nearest = Pollable::kNoDeadline;
    for (const auto& [id, link] : links_)
        nearest = std::min(nearest, deadlineOf(link) + 1);
    return std::min(nearest, sessions_.nextUpkeep());
}

void MatchmakingService::upkeep(long long now)
{
    if (now >= sessions_.nextUpkeep())
        sessions_.upkeep(now);
}

bool MatchmakingService::handle(int id, Link& link, const std::string& body)
{
    Body reader(body);
    unsigned char first = 0;
    unsigned char second = 0;
    if (!reader.byte(first) || !reader.byte(second))
        return true;
    if (first == 's')
    {
        int number = 0;
        if (second == 'w' && reader.integer(number))
        {
            link.haveFirst = true;
            link.number = number;
        }
        else if (second == 'r' && reader.integer(number))
        {
            link.established = link.haveFirst && number == link.number;
            frame(link.out, link.established ? "ss" : "se");
            return link.established;
        }
        else if (second == 'x')
        {
            frame(link.out, "sx");
            return false;
        }
        return true;
    }
    if (first != 'g' || !link.established)
        return true;
    if (second == 'r')
        request(id, link, body);
    return true;
}

void MatchmakingService::request(int id, Link& link, const std::string& body)
{
    Body reader(body);
    unsigned char skip = 0;
    unsigned char kind = 0;
    reader.byte(skip);
    reader.byte(skip);
    if (!reader.byte(kind))
        return;
    std::string answer = {'g', 'r', static_cast<char>(kind)};
    auto reply = [&](bool success)
    {
        answer.push_back(success ? 's' : 'f');
        frame(link.out, answer);
    };
    const bool hosting = sessions_.hosts(id);
    switch (kind)
    {
    case 'i':
    {
        std::string login;
        std::optional<Account> account;
        if (reader.text(login))
            account = store_.byKey(keyOf(login));
        link.loggedIn = account.has_value();
        if (account)
            link.player = account->name;
        reply(link.loggedIn);
        return;
    }
    case 'c':
    {
        std::string name;
        std::string data;
        const bool ok = link.loggedIn && !hosting && reader.text(name) && reader.text(data) &&
                        sessions_.add(id, name, data, kMostSessions);
        reply(ok);
        return;
    }
    case 'l':
    {
        unsigned char count = 0;
        int from = 0;
        if (!link.loggedIn || !reader.byte(count) || !reader.integer(from))
        {
            reply(false);
            return;
        }
        // Rows that would not fit into one frame are left out.
        std::size_t rows = std::min<std::size_t>(count, kMostListed);
        std::string list;
        bool listed = sessionList(rows, from, list);
        while (listed && answer.size() + 1 + list.size() > 255 && rows > 0)
            listed = sessionList(--rows, from, list);
        // A list that could not be read is a failure, not an empty list.
        if (!listed)
        {
            reply(false);
            return;
        }
        answer.push_back('s');
        frame(link.out, answer + list);
        return;
    }
    case 'q':
    case 'f':
        reply(hosting);
        sessions_.remove(id);
        return;
    case 's':
        if (hosting)
            sessions_.start(id);
        reply(hosting);
        return;
    case 'e':
    {
        unsigned char players = 0;
        if (hosting && reader.byte(players))
            sessions_.setPlayers(id, players);
        return;
    }
    default:
        return;
    }
}

bool MatchmakingService::sessionList(std::size_t count, int first, std::string& body) const
{
    std::size_t total = 0;
    std::vector<ListedSession> rows;
    if (!sessions_.open(first < 0 ? 0 : static_cast<std::size_t>(first), count, total, rows))
        return false;
    body.clear();
    body.push_back(static_cast<char>(rows.size()));
    if (rows.empty())
        return true;
    addInt(body, static_cast<int>(total));
    for (const ListedSession& row : rows)
    {
        addText(body, row.name);
        body.push_back(static_cast<char>(row.players));
    }
    for (const ListedSession& row : rows)
        addText(body, row.data);
    return true;
}

// --- sockets ------------------------------------------------------------------

MatchmakingServer::~MatchmakingServer()
{
    for (const Peer& link : links_)
        ::close(link.fd);
    if (listener_ >= 0)
        ::close(listener_);
}

bool MatchmakingServer::listen(const std::string& address, int port, std::string& error)
{
    return openListener(address, port, listener_, port_, error);
}

void MatchmakingServer::accept(long long now)
{
    while (true)
    {
        std::uint32_t address = 0;
        bool outOfFiles = false;
        const int fd = acceptPeer(listener_, address, outOfFiles);
        if (fd < 0)
        {
            if (!outOfFiles || links_.empty())
                return;
            // Out of descriptors: the link idle longest makes room.
            closeLink(idleLongest(links_));
            continue;
        }
        const int victim = roomFor(links_, address, most_);
        if (victim >= 0)
            closeLink(victim);
        links_.push_back({fd, address, now});
        service_.open(fd, now);
    }
}

void MatchmakingServer::closeLink(int fd)
{
    service_.close(fd);
    pending_.erase(fd);
    closing_.erase(std::remove(closing_.begin(), closing_.end(), fd), closing_.end());
    ::close(fd);
    links_.erase(std::remove_if(links_.begin(), links_.end(),
                                [fd](const Peer& link) { return link.fd == fd; }),
                 links_.end());
}

void MatchmakingServer::step(int waitMs)
{
    pollOnce({this}, waitMs);
}

void MatchmakingServer::watch(std::vector<pollfd>& entries, long long& deadline)
{
    entries.push_back({listener_, POLLIN, 0});
    for (const Peer& link : links_)
        entries.push_back(
            {link.fd, static_cast<short>(POLLIN | (pending_.count(link.fd) != 0 ? POLLOUT : 0)),
             0});
    deadline = std::min(deadline, service_.nextDeadline());
}

bool MatchmakingServer::serveLink(int fd, short events, long long now)
{
    if ((events & (POLLERR | POLLNVAL)) != 0)
        return false;
    const bool closing = std::find(closing_.begin(), closing_.end(), fd) != closing_.end();
    if ((events & (POLLIN | POLLHUP)) != 0 && !closing)
    {
        char chunk[1024];
        const ssize_t count = ::recv(fd, chunk, sizeof(chunk), 0);
        if (count == 0 || (count < 0 && errno != EAGAIN && errno != EINTR))
            return false;
        if (count > 0)
        {
            for (Peer& link : links_)
                if (link.fd == fd)
                    link.active = now;
            if (!service_.receive(fd, chunk, static_cast<std::size_t>(count), now))
                closing_.push_back(fd);
        }
    }
    std::string& out = pending_[fd];
    out += service_.takeOutput(fd);
    while (!out.empty())
    {
        const ssize_t sent = ::send(fd, out.data(), out.size(), MSG_NOSIGNAL);
        if (sent <= 0)
        {
            if (sent == 0 || (errno != EAGAIN && errno != EINTR))
                return false;
            break;
        }
        out.erase(0, static_cast<std::size_t>(sent));
    }
    // A peer that never reads cannot make the server hold its replies
    // without end.
    if (out.size() > kMostPendingOutput)
    {
        std::printf("tennis-server: matchmaking link dropped: it reads no replies\n");
        return false;
    }
    if (!out.empty())
        return true;
    pending_.erase(fd);
    return std::find(closing_.begin(), closing_.end(), fd) == closing_.end();
}

void MatchmakingServer::serve(const pollfd* entries, std::size_t count, long long now)
{
    std::vector<int> done;
    for (std::size_t i = 1; i < count; ++i)
        if (entries[i].revents != 0 && !serveLink(entries[i].fd, entries[i].revents, now))
            done.push_back(entries[i].fd);
    for (int fd : service_.expired(now))
        done.push_back(fd);
    service_.upkeep(now);
    for (int fd : done)
        if (std::any_of(links_.begin(), links_.end(), [fd](const Peer& l) { return l.fd == fd; }))
            closeLink(fd);
    if (count > 0 && (entries[0].revents & POLLIN))
        accept(now);
}

} // namespace server

#include "Matchmaking.h"

#include "HttpServer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdint>
#include <cstdio>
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
    withdraw(id);
    links_.erase(id);
}

std::vector<int> MatchmakingService::expired(long long now) const
{
    std::vector<int> ids;
    for (const auto& [id, link] : links_)
        if (now - link.heard > kSilenceMs ||
            (!link.in.empty() && now - link.frameSince > kFrameTimeoutMs))
            ids.push_back(id);
    return ids;
}

MatchmakingService::Session* MatchmakingService::hosted(int id)
{
    for (Session& session : sessions_)
        if (session.host == id)
            return &session;
    return nullptr;
}

void MatchmakingService::withdraw(int host)
{
    sessions_.erase(std::remove_if(sessions_.begin(), sessions_.end(),
                                   [host](const Session& s) { return s.host == host; }),
                    sessions_.end());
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
    Session* own = hosted(id);
    switch (kind)
    {
    case 'i':
    {
        std::string login;
        const Account* account = nullptr;
        if (reader.text(login))
        {
            const std::string key = keyOf(login);
            account = key.empty() ? nullptr : store_.byKey(key);
        }
        link.loggedIn = account != nullptr;
        if (account != nullptr)
            link.player = account->name;
        reply(link.loggedIn);
        return;
    }
    case 'c':
    {
        std::string name;
        std::string data;
        const bool ok = link.loggedIn && own == nullptr && reader.text(name) && reader.text(data) &&
                        sessions_.size() < kMostSessions;
        if (ok)
        {
            Session session;
            session.host = id;
            session.name = name;
            session.data = data;
            sessions_.push_back(session);
        }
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
        answer.push_back('s');
        // Rows that would not fit into one frame are left out.
        std::size_t rows = std::min<std::size_t>(count, kMostListed);
        std::string list = sessionList(rows, from);
        while (answer.size() + list.size() > 255 && rows > 0)
            list = sessionList(--rows, from);
        frame(link.out, answer + list);
        return;
    }
    case 'q':
    case 'f':
        reply(own != nullptr);
        withdraw(id);
        return;
    case 's':
        if (own != nullptr)
            own->started = true;
        reply(own != nullptr);
        return;
    case 'e':
    {
        unsigned char players = 0;
        if (own != nullptr && reader.byte(players))
            own->players = players;
        return;
    }
    default:
        return;
    }
}

std::string MatchmakingService::sessionList(std::size_t count, int first) const
{
    std::vector<const Session*> open;
    for (const Session& session : sessions_)
        if (!session.started)
            open.push_back(&session);
    const std::size_t from = first < 0 ? 0 : static_cast<std::size_t>(first);
    std::vector<const Session*> rows;
    for (std::size_t i = from; i < open.size() && rows.size() < count; ++i)
        rows.push_back(open[i]);
    std::string body;
    body.push_back(static_cast<char>(rows.size()));
    if (rows.empty())
        return body;
    addInt(body, static_cast<int>(open.size()));
    for (const Session* row : rows)
    {
        addText(body, row->name);
        body.push_back(static_cast<char>(row->players));
    }
    for (const Session* row : rows)
        addText(body, row->data);
    return body;
}

// --- sockets ------------------------------------------------------------------

MatchmakingServer::~MatchmakingServer()
{
    for (int fd : links_)
        ::close(fd);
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
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        if (links_.size() >= kMostLinks)
        {
            ::close(fd);
            continue;
        }
        links_.push_back(fd);
        service_.open(fd, now);
    }
}

void MatchmakingServer::closeLink(int fd)
{
    service_.close(fd);
    pending_.erase(fd);
    ::close(fd);
    links_.erase(std::remove(links_.begin(), links_.end(), fd), links_.end());
}

void MatchmakingServer::step(int waitMs)
{
    std::vector<pollfd> entries;
    entries.push_back({listener_, POLLIN, 0});
    for (int fd : links_)
        entries.push_back(
            {fd, static_cast<short>(POLLIN | (pending_.count(fd) != 0 ? POLLOUT : 0)), 0});
    const int ready = ::poll(entries.data(), entries.size(), waitMs);
    if (ready < 0 && errno != EINTR)
        return;
    const long long now = nowMs();
    std::vector<int> done;
    for (std::size_t i = 1; ready > 0 && i < entries.size(); ++i)
    {
        const int fd = entries[i].fd;
        const short events = entries[i].revents;
        bool open = (events & (POLLERR | POLLNVAL)) == 0;
        if (open && (events & (POLLIN | POLLHUP)) != 0 &&
            std::find(closing_.begin(), closing_.end(), fd) == closing_.end())
        {
            char chunk[1024];
            const ssize_t count = ::recv(fd, chunk, sizeof(chunk), 0);
            if (count == 0 || (count < 0 && errno != EAGAIN && errno != EINTR))
                open = false;
            else if (count > 0 &&
                     !service_.receive(fd, chunk, static_cast<std::size_t>(count), now))
                closing_.push_back(fd);
        }
        if (open)
        {
            std::string& out = pending_[fd];
            out += service_.takeOutput(fd);
            while (!out.empty())
            {
                const ssize_t sent = ::send(fd, out.data(), out.size(), MSG_NOSIGNAL);
                if (sent <= 0)
                {
                    open = sent < 0 && (errno == EAGAIN || errno == EINTR);
                    break;
                }
                out.erase(0, static_cast<std::size_t>(sent));
            }
            if (out.empty())
            {
                pending_.erase(fd);
                if (std::find(closing_.begin(), closing_.end(), fd) != closing_.end())
                    open = false;
            }
        }
        if (!open)
            done.push_back(fd);
    }
    for (int fd : service_.expired(now))
        done.push_back(fd);
    for (int fd : done)
    {
        if (std::find(links_.begin(), links_.end(), fd) == links_.end())
            continue;
        closing_.erase(std::remove(closing_.begin(), closing_.end(), fd), closing_.end());
        closeLink(fd);
    }
    if (ready > 0 && (entries[0].revents & POLLIN))
        accept(now);
}

} // namespace server

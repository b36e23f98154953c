/*
 * Turns the frames of each TCP link into logins and session-list requests, and sends framed
 * replies back. Bytes read in onReady pass through receive, take, handle and request; replies
 * gather in the link's `out`, move to the socket's `pending` in sendReplies and leave through
 * flush. A request that needs the store or the list marks its link as waiting, and the answer's
 * callback later resumes it, from its held frames on. Service and sockets share the descriptor as
 * the link's id, and serials tell a link from a later one under the same number. A link's place in
 * `deadlines_` must change together with its own `deadline`.
 */
#include "Matchmaking.h"

#include "HttpServer.h"
#include "LogWriter.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <sys/epoll.h>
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
        // `at_` never passes the size, so the subtraction cannot wrap. The bytes come highest
        // first: 00 00 01 02 gives 258, FF FF FF FF gives -1.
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
        // An empty text counts as a failure, like one cut short. The length byte stays consumed
        // either way, so callers stop reading after a failure.
        if (!byte(length) || length == 0 || bytes_.size() - at_ < length)
            return false;
        value = bytes_.substr(at_, length);
        at_ += length;
        return true;
    }

private:
    // A reference, not a copy: the frame's body must outlive its reader.
    const std::string& bytes_;
    std::size_t at_ = 0;
};

// The length goes out as one byte, so a body may have at most 255 bytes; 256 would be written as 0
// and the peer would lose the frames' bounds. The fixed replies have two or four bytes, and the
// session list is shortened before it comes here.
void frame(std::string& out, const std::string& body)
{
    out.push_back(static_cast<char>(body.size()));
    out += body;
}

void addText(std::string& body, const std::string& text)
{
    // A longer text is cut to what its length byte can tell. An empty one adds nothing, not even a
    // zero length.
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
    // The first dash splits the text, so the key may hold dashes itself. One to ten digits must
    // stand before it: "12-AB-C" gives "AB-C", while "-AB" and "1x-AB" give an empty key. The
    // number is checked for its form and then left out.
    const std::size_t dash = login.find('-');
    if (dash == 0 || dash == std::string::npos || dash > 10)
        return {};
    for (std::size_t i = 0; i < dash; ++i)
        if (login[i] < '0' || login[i] > '9')
            return {};
    return login.substr(dash + 1);
}

// A peer's text for a log line: its control characters cannot forge lines.
std::string loggable(const std::string& text)
{
    std::string clean;
    for (const char c : text)
        clean += c >= ' ' && c <= '~' ? c : '?';
    return clean;
}

} // namespace

void MatchmakingService::open(int id, long long now)
{
    // A link still known under this id is ended first, with its session and its deadline, so that
    // the new one starts from the defaults.
    close(id);
    Link& link = links_[id];
    link.serial = ++serials_;
    link.opened = now;
    link.heard = now;
    reschedule(id, link);
}

void MatchmakingService::reschedule(int id, Link& link)
{
    // The set is searched by the old deadline, so the erase must come before the field changes;
    // otherwise the old entry would stay and expire the link too early.
    deadlines_.erase({link.deadline, id});
    link.deadline = deadlineOf(link);
    deadlines_.insert({link.deadline, id});
}

bool MatchmakingService::receive(int id, const char* bytes, std::size_t count, long long now)
{
    auto found = links_.find(id);
    if (found == links_.end())
        return false;
    Link& link = found->second;
    link.heard = now;
    // The frame's clock starts with its first byte only. Bytes that continue a partial frame do
    // not restart it, so a frame sent in drips still times out.
    if (link.in.empty())
        link.frameSince = now;
    link.in.append(bytes, count);
    const bool open = take(id, link, now);
    // After take, since the deadline depends on what input is left and on whether the link now
    // waits.
    reschedule(id, link);
    return open;
}

bool MatchmakingService::take(int id, Link& link, long long now)
{
    // While this is set, an answer given inside handle only clears `waiting` and lets this loop go
    // on, instead of entering take again through resume.
    link.taking = true;
    while (!link.in.empty() && !link.waiting && !link.closing)
    {
        const std::size_t length = static_cast<unsigned char>(link.in[0]);
        // The length byte does not count itself: 03 'g' 'r' 'q' is whole at four bytes. The body
        // is taken out of the input before it is handled, so `in` then holds later frames only.
        if (link.in.size() < length + 1)
            break;
        const std::string body = link.in.substr(1, length);
        link.in.erase(0, length + 1);
        link.frameSince = now;
        if (!handle(id, link, body))
            link.closing = true;
    }
    link.taking = false;
    // A peer that keeps sending while its request waits cannot make the
    // server hold its frames without end.
    if (!link.closing && link.in.size() > kMostHeldInput)
    {
        logLine("tennis-server: matchmaking link dropped: it sent too much while it waited\n");
        link.closing = true;
    }
    // No further frame is handled, and with the input empty the frame time-out no longer applies
    // while the last reply goes out.
    if (link.closing)
        link.in.clear();
    return !link.closing;
}

MatchmakingService::Resume MatchmakingService::wait(int id, Link& link)
{
    link.waiting = true;
    // The callback may outlive both the link and the service, so it holds an id, a serial and a
    // weak pointer, and looks the link up again when the answer comes.
    const std::weak_ptr<MatchmakingService*> alive = self_;
    return [alive, id, serial = link.serial](const Finish& finish)
    {
        const auto service = alive.lock();
        if (!service)
            return;
        MatchmakingService& self = **service;
        const auto found = self.links_.find(id);
        // A link that closed before its answer hears nothing, nor does a
        // later one under its id.
        if (found == self.links_.end() || found->second.serial != serial)
            return;
        Link& link = found->second;
        link.waiting = false;
        // The reply is written before held frames are taken, which keeps replies in the requests'
        // order.
        finish(link);
        // An answer given at once is taken on by the frames' loop itself.
        if (!link.taking)
            self.resume(id, link);
    };
}

void MatchmakingService::resume(int id, Link& link)
{
    const long long now = nowMs();
    // The time the link waited on the server is not its own.
    link.frameSince = now;
    const bool open = take(id, link, now);
    // The end of the wait changes which deadline holds. `heard` stays as it was: the server's
    // answer does not count as a sign of life from the peer.
    reschedule(id, link);
    if (onAnswer)
        onAnswer(id, open);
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
    const auto found = links_.find(id);
    if (found == links_.end())
        return;
    if (found->second.hosting)
        endSession(found->second, "its host's link closed");
    // `listed` is set when the request to add goes out, `hosting` only when it succeeds. A link
    // that closes between the two therefore still has its session removed.
    if (found->second.listed)
        sessions_.remove(id, {});
    // Needs the link's own deadline, so it comes before the link is erased.
    deadlines_.erase({found->second.deadline, id});
    links_.erase(found);
}

void MatchmakingService::endSession(Link& link, const char* how)
{
    // Changes the link's state only; taking the session off the list is the caller's part.
    link.hosting = false;
    logLine("tennis-server: session of %s ended: %s\n", loggable(link.player).c_str(), how);
}

long long MatchmakingService::deadlineOf(const Link& link)
{
    // A login that waits on the store is the server's delay, not the
    // link's: the link is then held to the silence's deadline only.
    long long deadline =
        link.loggedIn || link.waiting ? link.heard + kSilenceMs : link.opened + kLoginDeadlineMs;
    // Frames held while a request waits are not stuck.
    if (!link.in.empty() && !link.waiting)
        deadline = std::min(deadline, link.frameSince + kFrameTimeoutMs);
    return deadline;
}

std::vector<int> MatchmakingService::expired(long long now) const
{
    std::vector<int> ids;
    // A link expires after its deadline, not at it: 6000 is over at 6001, which is why
    // nextDeadline adds one. The ids are returned as a copy, since closing links changes the set.
    for (auto at = deadlines_.begin(); at != deadlines_.end() && now > at->first; ++at)
        ids.push_back(at->second);
    return ids;
}

long long MatchmakingService::nextDeadline() const
{
    const long long nearest = deadlines_.empty() ? kNoDeadline : deadlines_.begin()->first + 1;
    return std::min(nearest, sessions_.nextUpkeep());
}

void MatchmakingService::upkeep(long long now)
{
    if (now >= sessions_.nextUpkeep())
        sessions_.upkeep(now);
}

// The greeting is "sw" with a number, then "sr" with the same one: 7 and 7 give "ss", while 7 and
// 8, or "sr" alone, give "se" and the link closes. Frames too short or unknown are passed over
// without a reply and leave the link open.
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
    // A reply repeats the request's kind and adds 's' or 'f': a login that succeeds is answered
    // "gris". The lambda holds its own copy, because it is called after this method has returned.
    const std::string answer = {'g', 'r', static_cast<char>(kind)};
    const auto reply = [answer](Link& to, bool success)
    { frame(to.out, answer + (success ? 's' : 'f')); };
    const bool hosting = link.hosting;
    switch (kind)
    {
    case 'i':
    {
        std::string login;
        if (!reader.text(login))
        {
            // A login without a text also undoes an earlier one, and the link's deadline counts
            // from its opening again.
            link.loggedIn = false;
            return reply(link, false);
        }
        // Answered once the store has read the key's account.
        store_.accountOfKey(keyOf(login),
                            [resume = wait(id, link), reply](Lookup account)
                            {
                                resume(
                                    [&](Link& to)
                                    {
                                        to.loggedIn = account.has_value();
                                        if (account)
                                            to.player = account->name;
                                        reply(to, to.loggedIn);
                                    });
                            });
        return;
    }
    case 'c':
    {
        std::string name;
        std::string data;
        // One link hosts one session at a time, as the list knows sessions by the link's id.
        if (!link.loggedIn || hosting || !reader.text(name) || !reader.text(data))
            return reply(link, false);
        link.listed = true;
        sessions_.add(id, name, data, kMostSessions,
                      [resume = wait(id, link), reply, name](bool added)
                      {
                          resume(
                              [&](Link& to)
                              {
                                  if (added)
                                  {
                                      // The host is the first player, the count that later 'e'
                                      // frames are compared with.
                                      to.players = 1;
                                      to.hosting = true;
                                      logLine("tennis-server: session \"%s\" hosted by %s\n",
                                              loggable(name).c_str(), loggable(to.player).c_str());
                                  }
                                  reply(to, added);
                              });
                      });
        return;
    }
    case 'l':
    {
        unsigned char count = 0;
        int from = 0;
        if (!link.loggedIn || !reader.byte(count) || !reader.integer(from))
            return reply(link, false);
        // A negative start counts as 0 and the count is capped: 50 rows from -3 become 10 rows
        // from 0.
        sessions_.open(from < 0 ? 0 : static_cast<std::size_t>(from),
                       std::min<std::size_t>(count, kMostListed),
                       [resume = wait(id, link), answer](bool read, std::size_t total,
                                                         std::vector<ListedSession> rows)
                       {
                           resume(
                               [&](Link& to)
                               {
                                   // A list that could not be read is a failure, not
                                   // an empty list.
                                   if (!read)
                                       return frame(to.out, answer + 'f');
                                   // Rows that would not fit into one frame are left out.
                                   std::string list = sessionList(total, rows);
                                   // Three bytes of `answer` and the 's' leave 251 for the list.
                                   // With names of 20 bytes and data of 50, a row takes 73 and the
                                   // head 5, so three rows (224) fit and a fourth (297) does not.
                                   // `total` is sent unchanged.
                                   while (answer.size() + 1 + list.size() > 255 && !rows.empty())
                                   {
                                       rows.pop_back();
                                       list = sessionList(total, rows);
                                   }
                                   frame(to.out, answer + 's' + list);
                               });
                       });
        return;
    }
    case 'q':
    case 'f':
        sessions_.remove(id,
                         [this, resume = wait(id, link), reply, kind](bool)
                         {
                             resume(
                                 [&](Link& to)
                                 {
                                     // Success means that the link was hosting when the answer
                                     // came, whatever the list reported. `this` is used only
                                     // inside `resume`, which runs it only while the service
                                     // lives.
                                     const bool was = to.hosting;
                                     if (was)
                                         endSession(to, kind == 'q' ? "withdrawn" : "finished");
                                     reply(to, was);
                                 });
                         });
        return;
    case 's':
        if (!hosting)
            return reply(link, false);
        // The link goes on hosting after the start, so player counts and the final 'f' are still
        // accepted.
        sessions_.start(id,
                        [resume = wait(id, link), reply](bool)
                        {
                            resume(
                                [&](Link& to)
                                {
                                    logLine("tennis-server: session of %s started\n",
                                            loggable(to.player).c_str());
                                    reply(to, true);
                                });
                        });
        return;
    case 'e':
    {
        unsigned char players = 0;
        if (!hosting || !reader.byte(players))
            return;
        if (players != link.players)
            logLine("tennis-server: a player %s the session of %s (%d players)\n",
                    players > link.players ? "joined" : "left", loggable(link.player).c_str(),
                    players);
        link.players = players;
        // No reply; the link's next request goes after the change.
        sessions_.setPlayers(id, players,
                             [resume = wait(id, link)](bool) { resume([](Link&) {}); });
        return;
    }
    default:
        return;
    }
}

std::string MatchmakingService::sessionList(std::size_t total,
                                            const std::vector<ListedSession>& rows)
{
    // An empty list is the single byte 0, without a total. One row "A" with 2 players and data
    // "xy", of 1 in total, is 01, 00 00 00 01, 01 'A' 02, 02 'x' 'y'. The data follow all the
    // names in the same order, so the position alone pairs them.
    std::string body;
    body.push_back(static_cast<char>(rows.size()));
    if (rows.empty())
        return body;
    addInt(body, static_cast<int>(total));
    for (const ListedSession& row : rows)
    {
        addText(body, row.name);
        body.push_back(static_cast<char>(row.players));
    }
    for (const ListedSession& row : rows)
        addText(body, row.data);
    return body;
}

// --- sockets ------------------------------------------------------------------

MatchmakingServer::MatchmakingServer(PollLoop& loop, AccountStore& store, SessionList* sessions,
                                     std::size_t mostLinks)
    : Listener(loop, mostLinks), service_(store, sessions)
{
    loop_.addDeadlines([this] { return service_.nextDeadline(); },
                       [this](long long now) { expire(now); });
    loop_.atReplies([this] { sendReplies(); });
    service_.onAnswer = [this](int fd, bool open) { answered(fd, open); };
}

MatchmakingServer::~MatchmakingServer()
{
    // closePeer erases the entry, so each round takes the first one afresh. It must happen here:
    // the base class's destructor can no longer reach this override.
    while (!sockets_.empty())
        closePeer(sockets_.begin()->first);
}

void MatchmakingServer::opened(int fd, long long now)
{
    sockets_[fd].serial = ++serials_;
    service_.open(fd, now);
}

void MatchmakingServer::closePeer(int fd)
{
    // Erasing first makes a repeated call do nothing, and answers set off by the service's close
    // no longer find this socket.
    if (sockets_.erase(fd) == 0)
        return;
    service_.close(fd);
    forget(fd);
}

void MatchmakingServer::onReady(int fd, std::uint32_t events)
{
    const auto found = sockets_.find(fd);
    if (found == sockets_.end())
        return;
    Socket& socket = found->second;
    if ((events & EPOLLERR) != 0)
    {
        closePeer(fd);
        return;
    }
    if ((events & (EPOLLIN | EPOLLHUP)) != 0 && !socket.closing)
    {
        char chunk[1024];
        const ssize_t count = ::recv(fd, chunk, sizeof(chunk), 0);
        // Zero is the peer's orderly end. EAGAIN and EINTR only mean that nothing was read this
        // time.
        if (count == 0 || (count < 0 && errno != EAGAIN && errno != EINTR))
        {
            closePeer(fd);
            return;
        }
        if (count > 0)
        {
            const long long now = nowMs();
            peers_.touch(fd, now);
            // Not closed at once: the last reply, such as "se" or "sx", must still go out, and
            // flush ends the link after it.
            if (!service_.receive(fd, chunk, static_cast<std::size_t>(count), now))
                socket.closing = true;
            if (!socket.due)
                due_.emplace_back(fd, socket.serial);
            socket.due = true;
        }
    }
    if ((events & (EPOLLOUT | EPOLLHUP)) != 0 && !flush(fd, socket))
        closePeer(fd);
}

// Never closes the link itself, because `socket` refers into the map that closePeer erases from;
// the caller does it on false.
bool MatchmakingServer::flush(int fd, Socket& socket)
{
    std::string& out = socket.pending;
    while (!out.empty())
    {
        // MSG_NOSIGNAL makes a vanished peer an error here; without it SIGPIPE could end the
        // process.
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
        logLine("tennis-server: matchmaking link dropped: it reads no replies\n");
        return false;
    }
    if (out.empty() && socket.closing)
        return false;
    // A closing link is no longer read. EPOLLOUT is asked for only while output is left, since a
    // socket with room in its buffer counts as writable.
    std::uint32_t events = 0;
    if (!socket.closing)
        events |= EPOLLIN;
    if (!out.empty())
        events |= EPOLLOUT;
    loop_.change(fd, events);
    return true;
}

void MatchmakingServer::sendReplies()
{
    // A link closed here may fail what other links wait on, whose answers
    // then go in this turn too.
    while (!due_.empty())
    {
        std::vector<std::pair<int, std::uint64_t>> due;
        // Swapped out because closing a link can add to `due_`, which would break the iteration;
        // the outer loop takes up what was added. The serial skips an entry whose descriptor has
        // since gone to a new link.
        due.swap(due_);
        for (const auto& [fd, serial] : due)
        {
            const auto found = sockets_.find(fd);
            if (found == sockets_.end() || found->second.serial != serial)
                continue;
            Socket& socket = found->second;
            socket.due = false;
            socket.pending += service_.takeOutput(fd);
            if (!flush(fd, socket))
                closePeer(fd);
        }
    }
}

void MatchmakingServer::answered(int fd, bool open)
{
    const auto found = sockets_.find(fd);
    if (found == sockets_.end())
        return;
    Socket& socket = found->second;
    if (!open)
        socket.closing = true;
    // Only queued, not written here: the answer may come while another link is being closed.
    if (!socket.due)
        due_.emplace_back(fd, socket.serial);
    socket.due = true;
}

void MatchmakingServer::expire(long long now)
{
    // The ids are a copy made before the first close; closePeer passes over one that is gone by
    // then.
    for (const int fd : service_.expired(now))
        closePeer(fd);
    service_.upkeep(now);
}

} // namespace server

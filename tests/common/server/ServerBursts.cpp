/*
 * Puts load on a server through loopback sockets and sorts or times what comes back. A burst runs
 * in stages: the connections are opened first, then the requests are written, then one poll loop
 * gathers replies until the peers have closed or the wait is over, and classify turns each reply
 * into part of the outcome. accountsUnlikeAnswers takes that outcome and asks about the same
 * names, so its count and prefix must be those of the burst. The other measurements make their
 * exchanges one after another, except the last, which runs a server of its own and times its stop.
 */
#include "ServerBursts.h"

#include "Elapsed.h"
#include "ServerLoopback.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace servertest
{

namespace
{

std::string registration(const std::string& name)
{
    return webRequest("f|11|i|1|u|" + name + "|p|Burst-pw-1|e|a@b.org|c|DE|ef|0|");
}

struct Pending
{
    std::string name;
    // -1 marks a connection that failed or is finished, so it is neither polled nor closed again.
    int fd = -1;
    std::string reply;
    // Milliseconds from the start of sending until the close was seen; stays -1 when no close was
    // seen.
    long long answeredMs = -1;
};

// Reads what the connection has; true once the server closed it.
bool readAll(Pending& pending)
{
    char chunk[2048];
    while (true)
    {
        // The socket is non-blocking, so this drains what has arrived and then fails with EAGAIN
        // instead of waiting.
        const ssize_t count = ::recv(pending.fd, chunk, sizeof(chunk), 0);
        if (count > 0)
        {
            pending.reply.append(chunk, static_cast<std::size_t>(count));
            continue;
        }
        // Zero is an orderly close, and an error such as a reset ends the connection too. The
        // three excepted errors only mean "not now": the caller polls again.
        return count == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
    }
}

void classify(const Pending& pending, BurstOutcome& outcome)
{
    const std::string line = replyLine(pending.reply);
    // The whole line has to match, name included, so an acknowledgement of a different name counts
    // as other.
    if (line == "f|11|r|s|u|" + pending.name + "|")
        outcome.acknowledged.push_back(pending.name);
    else if (line == "f|11|r|e|22|")
        ++outcome.tryLater;
    else if (line.empty())
        ++outcome.unanswered;
    else
        ++outcome.other;
}

} // namespace

BurstOutcome registrationBurst(int port, int count, const std::string& prefix, int waitMs)
{
    std::vector<Pending> burst(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        burst[i].name = prefix + std::to_string(i);
        const std::string local = "127.0.0." + std::to_string(10 + i % 240);
        burst[i].fd = connectFrom(local.c_str(), port);
    }
    // Connecting is already done here, so it uses up none of waitMs, while the sending below does.
    const auto start = std::chrono::steady_clock::now();
    for (Pending& pending : burst)
        if (pending.fd >= 0 && !sendAll(pending.fd, registration(pending.name)))
        {
            ::close(pending.fd);
            pending.fd = -1;
        }
    BurstOutcome outcome;
    // Has to fall by one with each connection closed below, or the loop would run on to the
    // deadline with nothing left to poll.
    std::size_t open = static_cast<std::size_t>(
        std::count_if(burst.begin(), burst.end(), [](const Pending& p) { return p.fd >= 0; }));
    // Each poll waits 50 ms at most, so the deadline is looked at again even while no reply
    // arrives.
    while (open > 0 && testsupport::elapsedMs(start) < waitMs)
    {
        std::vector<pollfd> waiting;
        // of[i] owns waiting[i]. Both lists are rebuilt each round to leave out closed
        // connections; the pointers hold because burst is not resized.
        std::vector<Pending*> of;
        for (Pending& pending : burst)
            if (pending.fd >= 0)
            {
                waiting.push_back({pending.fd, POLLIN, 0});
                of.push_back(&pending);
            }
        ::poll(waiting.data(), waiting.size(), 50);
        for (std::size_t i = 0; i < waiting.size(); ++i)
        {
            // Any event will do, not just POLLIN: poll also reports POLLHUP and POLLERR unasked,
            // and readAll then finds out whether the connection ended.
            if (waiting[i].revents == 0 || !readAll(*of[i]))
                continue;
            of[i]->answeredMs = testsupport::elapsedMs(start);
            ::close(of[i]->fd);
            of[i]->fd = -1;
            --open;
        }
    }
    for (Pending& pending : burst)
    {
        if (pending.fd >= 0)
            ::close(pending.fd);
        classify(pending, outcome);
        // A reply on a connection that was not seen to close has answeredMs -1, which max ignores
        // because slowestMs starts at 0.
        if (!replyLine(pending.reply).empty())
            outcome.slowestMs = std::max(outcome.slowestMs, pending.answeredMs);
    }
    return outcome;
}

bool accountExists(int port, const std::string& name)
{
    return replyLine(httpExchange("127.0.0.1", port, webRequest("f|53|i|1|u|" + name + "|")))
               .rfind("f|53|r|s|", 0) == 0;
}

std::vector<std::string> accountsUnlikeAnswers(int port, int count, const std::string& prefix,
                                               const BurstOutcome& outcome)
{
    std::vector<std::string> unlike;
    for (int i = 0; i < count; ++i)
    {
        const std::string name = prefix + std::to_string(i);
        const bool acknowledged =
            std::find(outcome.acknowledged.begin(), outcome.acknowledged.end(), name) !=
            outcome.acknowledged.end();
        // A lookup that got no answer reads as "does not exist", so an acknowledged name is listed
        // then as well.
        if (accountExists(port, name) != acknowledged)
            unlike.push_back(name);
    }
    return unlike;
}

int unknownLoginsWithOutputUnread(testsupport::ServerProcess& server, int count)
{
    const std::string unknown = webRequest("f|15|i|1|u|nobody|p|pw|");
    const auto start = std::chrono::steady_clock::now();
    auto lastByte = start;
    int answered = 0;
    // A server that stalls costs each exchange its time-out: bounded in time
    // as well as in count.
    for (int i = 0; i < count && testsupport::elapsedMs(start) < 60000; ++i)
    {
        if (replyLine(httpExchange("127.0.0.1", server.port(), unknown)).rfind("f|15|r|e|", 0) == 0)
            ++answered;
        // The output is read only between exchanges, so a slow exchange stretches the gap beyond a
        // second.
        if (testsupport::elapsedMs(lastByte) >= 1000)
        {
            server.readSome(1);
            lastByte = std::chrono::steady_clock::now();
        }
    }
    return answered;
}

long long slowestBoardRead(int port, int reads)
{
    const std::string board = webRequest("f|12|i|1|u|nokey|p|10|t|0|");
    long long slowest = 0;
    for (int i = 0; i < reads; ++i)
    {
        const auto start = std::chrono::steady_clock::now();
        if (replyLine(httpExchange("127.0.0.1", port, board)).rfind("f|12|r|s|n|", 0) != 0)
            return -1;
        // The exchange reads until the server closes, so the time runs from connecting to that
        // close, not just to the first byte.
        slowest =
            std::max<long long>(slowest, std::chrono::duration_cast<std::chrono::microseconds>(
                                             std::chrono::steady_clock::now() - start)
                                             .count());
    }
    return slowest;
}

long long stopDuringHashing(const std::string& dataDir, int registrations, int delayMs)
{
    ServerProcess server(dataDir);
    if (server.port() == 0)
        return -1;
    std::vector<int> connections;
    for (int i = 0; i < registrations; ++i)
    {
        const std::string local = "127.0.0." + std::to_string(10 + i % 240);
        const int fd = connectFrom(local.c_str(), server.port());
        if (fd >= 0 && sendAll(fd, registration("stop" + std::to_string(i))))
            connections.push_back(fd);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    const auto start = std::chrono::steady_clock::now();
    const int status = server.stop();
    const long long spent = testsupport::elapsedMs(start);
    // Closed only after the stop was timed, so these clients are still connected while the server
    // shuts down.
    for (const int fd : connections)
        ::close(fd);
    return status == 0 ? spent : -1;
}

} // namespace servertest

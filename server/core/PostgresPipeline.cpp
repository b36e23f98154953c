/*
 * Runs one libpq connection in pipeline mode on the event loop, without blocking it except in
 * settle. The state goes from down to connecting to ready, and lost brings it back to down from
 * anywhere. Every statement and sync point sent adds an entry to waiting_, and collect matches
 * results to entries purely by order, so the two must never get out of step. Statements gather
 * during a turn, endTurn closes them with a sync point, and answers reach their callbacks from
 * collect, or as null from lost.
 */
#include "PostgresPipeline.h"

#include "LogWriter.h"
#include "PollLoop.h"

#include <libpq-fe.h>
#include <poll.h>
#include <sys/epoll.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace server
{

namespace
{

// The name is the statement's position in statements_: the third is "p2". established and send
// both derive it here, so they agree as long as the list keeps its order.
std::string statementName(std::size_t index)
{
    std::string name(1, 'p');
    name += std::to_string(index);
    return name;
}

std::string errorOf(pg_conn* connection)
{
    std::string error = connection != nullptr ? PQerrorMessage(connection) : "out of memory";
    // libpq ends its messages with a newline; the log formats add their own.
    while (!error.empty() && error.back() == '\n')
        error.pop_back();
    return error;
}

} // namespace

PostgresPipeline::PostgresPipeline(PollLoop& loop, std::string url,
                                   std::vector<const char*> statements, std::string role)
    : loop_(loop), url_(std::move(url)), statements_(std::move(statements)), role_(std::move(role))
{
    // The owner, and this connection with it, may go before the loop: the
    // hooks then find nothing to do, and the closed socket leaves epoll.
    const std::weak_ptr<PostgresPipeline*> alive = self_;
    loop_.atTurnEnd(
        [alive]
        {
            if (const auto pipeline = alive.lock())
                (*pipeline)->endTurn();
        });
    // A database that takes the connection but never answers is given up
    // on after a while, as one that refuses it.
    loop_.addDeadlines(
        [alive]
        {
            const auto pipeline = alive.lock();
            // Outside connecting, kNoDeadline keeps a stale connectBy_ from cutting the loop's
            // waits short.
            return pipeline && (*pipeline)->state_ == State::kConnecting ? (*pipeline)->connectBy_
                                                                         : kNoDeadline;
        },
        [alive](long long now)
        {
            const auto pipeline = alive.lock();
            if (pipeline && (*pipeline)->state_ == State::kConnecting &&
                now >= (*pipeline)->connectBy_)
                (*pipeline)->lost("no answer in time");
        });
    // Opened at once, so that it is there for the first requests.
    reachable();
}

PostgresPipeline::~PostgresPipeline()
{
    // Callbacks still waiting are not called here, unlike in lost. Results already received belong
    // to this object and are freed; PQclear takes null for the rest.
    for (Waiting& waiting : waiting_)
        PQclear(waiting.result);
    PQfinish(connection_);
}

bool PostgresPipeline::ready()
{
    return reachable() && state_ == State::kReady;
}

// True also while still connecting; ready is the stricter test. Calling either one may start a new
// attempt, as there is no separate retry timer.
bool PostgresPipeline::reachable()
{
    if (state_ != State::kDown)
        return true;
    if (detached_)
        return false;
    const long long now = nowMs();
    if (now < nextTry_)
        return false;
    // Set before the attempt, so one that fails at once also holds off the next for kRetryMs.
    nextTry_ = now + kRetryMs;
    return startConnecting();
}

bool PostgresPipeline::startConnecting()
{
    // Named after its role in the database's list of connections.
    const std::string name = "tennis-server " + role_;
    const char* keys[] = {"dbname", "fallback_application_name", nullptr};
    const char* values[] = {url_.c_str(), name.c_str(), nullptr};
    // The last argument, 1, lets libpq expand "dbname" as a whole connection string or URL. The
    // fallback name applies only when that string sets no application name.
    connection_ = PQconnectStartParams(keys, values, 1);
    if (connection_ == nullptr || PQstatus(connection_) == CONNECTION_BAD)
    {
        lost("cannot connect");
        return false;
    }
    PQsetNoticeProcessor(connection_, logDatabaseNotice, nullptr);
    state_ = State::kConnecting;
    connectBy_ = nowMs() + kConnectMs;
    // libpq asks that a fresh connection first be waited on for writing, before the first
    // PQconnectPoll.
    if (!watch(EPOLLOUT))
    {
        lost("cannot watch its socket");
        return false;
    }
    return true;
}

bool PostgresPipeline::watch(std::uint32_t events)
{
    // libpq may move to another socket as it tries the host's addresses.
    const int fd = PQsocket(connection_);
    if (fd < 0)
        return false;
    if (fd == fd_)
        return loop_.change(fd_, events);
    // The old entry goes before fd_ is overwritten; afterwards its number would be forgotten here
    // but still be registered in the loop.
    if (fd_ >= 0)
        loop_.remove(fd_);
    fd_ = fd;
    return loop_.add(fd_, events, [this](std::uint32_t ready) { this->ready(ready); });
}

void PostgresPipeline::established()
{
    // Non-blocking mode comes first, so that sending a long run of statements cannot stall the
    // loop on a full socket.
    if (PQsetnonblocking(connection_, 1) != 0 || PQenterPipelineMode(connection_) != 1)
        return lost("cannot enter pipeline mode");
    state_ = State::kReady;
    // The preparations go first, in the turn's round trip.
    for (std::size_t i = 0; i < statements_.size(); ++i)
    {
        if (PQsendPrepare(connection_, statementName(i).c_str(), statements_[i], 0, nullptr) != 1)
            return lost("cannot prepare its statements");
        // Each preparation gets an entry without a callback, because its result comes back in the
        // same stream and has to be consumed in order.
        waiting_.push_back({nullptr, nullptr, true, false});
    }
    // The preparations need a sync point like other statements; endTurn adds it in this same turn.
    unsynced_ = !statements_.empty();
    writing_ = false;
    if (!watch(EPOLLIN))
        return lost("cannot watch its socket");
    flush();
}

// Takes the outcome of a libpq send and records the callback. On failure the entry is not added,
// so this `then` is never called and false is the caller's only answer, while lost gives null to
// those queued earlier.
bool PostgresPipeline::queued(bool sent, Then then)
{
    // The database sends each statement's rows as soon as they are made,
    // not all the turn's at its sync point.
    if (!sent || PQsendFlushRequest(connection_) != 1)
    {
        lost("cannot send");
        return false;
    }
    waiting_.push_back({std::move(then)});
    unsynced_ = true;
    return true;
}

bool PostgresPipeline::send(const char* sql, const std::vector<std::string>& values, Then then)
{
    // This compares pointers, not text: `sql` must be the very pointer given to the constructor.
    // An equal string at another address may not be found, and then nothing is sent.
    const auto statement = std::find(statements_.begin(), statements_.end(), sql);
    if (statement == statements_.end() || !ready())
        return false;
    std::vector<const char*> pointers;
    // The pointers borrow from `values` only for the call below, as libpq copies them into its
    // buffer. An empty string goes out as an empty text, not as NULL.
    for (const std::string& value : values)
        pointers.push_back(value.c_str());
    const std::string name =
        statementName(static_cast<std::size_t>(statement - statements_.begin()));
    return queued(PQsendQueryPrepared(connection_, name.c_str(), static_cast<int>(pointers.size()),
                                      pointers.data(), nullptr, nullptr, 0) == 1,
                  std::move(then));
}

bool PostgresPipeline::command(const char* sql, Then then)
{
    if (!ready())
        return false;
    // Pipeline mode refuses PQsendQuery, so even a command without parameters goes through the
    // extended protocol, which allows one statement per call.
    return queued(PQsendQueryParams(connection_, sql, 0, nullptr, nullptr, nullptr, nullptr, 0) ==
                      1,
                  std::move(then));
}

// Gives the caller a sync point of its own, with a callback that gets the sync result, or null if
// the connection is lost first. It clears unsynced_, so endTurn adds no second one and does not
// flush; push has the loop send whatever remains.
bool PostgresPipeline::sync(Then then)
{
    if (state_ != State::kReady)
        return false;
    if (PQpipelineSync(connection_) != 1)
    {
        lost("cannot send");
        return false;
    }
    unsynced_ = false;
    waiting_.push_back({std::move(then), nullptr, false, true});
    return true;
}

void PostgresPipeline::push()
{
    if (state_ == State::kReady)
        flush();
}

// Finishes the outstanding work outside the loop, polling the socket itself until `deadline`. It
// detaches the connection for good: reachable will not reconnect, and flush and lost no longer
// touch the loop. True means every entry was answered and the connection still stands, not that
// every statement succeeded.
bool PostgresPipeline::settle(long long deadline)
{
    detached_ = true;
    if (state_ != State::kReady)
        return false;
    if (unsynced_)
    {
        unsynced_ = false;
        if (PQpipelineSync(connection_) != 1)
        {
            lost("cannot send");
            return false;
        }
        waiting_.push_back({nullptr, nullptr, false, true});
    }
    while (state_ == State::kReady && !waiting_.empty())
    {
        // Worked out anew each round, so many small answers cannot stretch the wait past the
        // deadline.
        const long long left = deadline - nowMs();
        const int unsent = PQflush(connection_);
        if (left <= 0 || unsent < 0)
            return false;
        // Writability is polled only while bytes remain unsent; otherwise poll would return at
        // once, over and over. After EINTR `revents` is still 0 and the round is simply repeated.
        pollfd ready{fd_, static_cast<short>(unsent == 1 ? POLLIN | POLLOUT : POLLIN), 0};
        if (::poll(&ready, 1, static_cast<int>(left)) < 0 && errno != EINTR)
            return false;
        if ((ready.revents & (POLLIN | POLLHUP | POLLERR)) != 0 &&
            (PQconsumeInput(connection_) != 1 || !collect()))
            lost("lost");
    }
    return state_ == State::kReady;
}

void PostgresPipeline::endTurn()
{
    // The owner's hook runs before the check, so statements it sends still fall under this turn's
    // sync point.
    if (onTurnEnd)
        onTurnEnd();
    if (!unsynced_ || state_ != State::kReady)
        return;
    // One sync point for the turn's statements: the database answers them
    // in one go, and the loop sends them in one write.
    unsynced_ = false;
    if (PQpipelineSync(connection_) != 1)
        return lost("cannot send");
    waiting_.push_back({nullptr, nullptr, false, true});
    flush();
}

void PostgresPipeline::flush()
{
    const int left = PQflush(connection_);
    if (left < 0)
        return lost("cannot send");
    // PQflush returns 1 while bytes remain. EPOLLOUT is watched only then, as a socket with room
    // to write would otherwise wake every turn.
    const bool writing = left == 1;
    if (writing != writing_ && !detached_)
        loop_.change(fd_, writing ? EPOLLIN | EPOLLOUT : EPOLLIN);
    writing_ = writing;
}

void PostgresPipeline::ready(std::uint32_t events)
{
    if (state_ == State::kConnecting)
    {
        const PostgresPollingStatusType polling = PQconnectPoll(connection_);
        if (polling == PGRES_POLLING_OK)
            return established();
        if (polling == PGRES_POLLING_FAILED)
            return lost("cannot connect");
        // libpq names the direction it needs next, and the socket may have changed, so the watch
        // is renewed after each step.
        if (!watch(polling == PGRES_POLLING_READING ? EPOLLIN : EPOLLOUT))
            lost("cannot watch its socket");
        return;
    }
    if (state_ != State::kReady)
        return;
    if ((events & (EPOLLIN | EPOLLHUP | EPOLLERR)) != 0 &&
        (PQconsumeInput(connection_) != 1 || !collect()))
        return lost("lost");
    // The state is checked again because a callback run by collect may have lost the connection.
    if (state_ == State::kReady && (events & EPOLLOUT) != 0)
        flush();
}

// Hands out the answers that can be read without blocking, and stops when PQisBusy says more input
// is needed. False means that the stream or a preparation failed and the caller must call lost. If
// a callback has already lost the connection it returns true, so lost does not run twice.
bool PostgresPipeline::collect()
{
    while (state_ == State::kReady && !waiting_.empty() && PQisBusy(connection_) == 0)
    {
        PGresult* result = PQgetResult(connection_);
        Waiting& front = waiting_.front();
        if (front.sync)
        {
            const bool synced = PQresultStatus(result) == PGRES_PIPELINE_SYNC;
            if (!synced)
            {
                PQclear(result);
                return false;
            }
            // The callback is moved out and the entry removed first, since the callback may send
            // more or end in lost, both of which change waiting_. The result is freed after the
            // call, so a callback must not keep it.
            Then then = std::move(front.then);
            waiting_.pop_front();
            if (then)
                then(result);
            PQclear(result);
            continue;
        }
        // A statement yields its result and then a null that ends it, so its entry stays in front
        // for two rounds. A sync point has no such null and is finished above in one.
        if (result != nullptr)
        {
            // The first result is the statement's; a statement has one.
            if (front.result == nullptr)
                front.result = result;
            else
                PQclear(result);
            continue;
        }
        // The statement's end: its answer.
        Waiting done = std::move(front);
        waiting_.pop_front();
        const ExecStatusType status = PQresultStatus(done.result);
        const bool good = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
        // What a failure before it skipped says nothing of its own.
        if (!good && status != PGRES_PIPELINE_ABORTED)
            logError("tennis-server: database: the %s: %s", role_.c_str(),
                     done.result != nullptr ? PQresultErrorMessage(done.result)
                                            : PQerrorMessage(connection_));
        // Without its prepared statements the connection is of no use, so one failed or skipped
        // preparation gives it up.
        if (done.preparation && !good)
        {
            PQclear(done.result);
            return false;
        }
        if (done.then)
            done.then(done.result);
        PQclear(done.result);
    }
    // A callback that sent may have found the connection gone.
    return state_ != State::kReady || PQstatus(connection_) == CONNECTION_OK;
}

// Drops the connection and fails everything queued on it. All fields are reset before any callback
// runs, because a callback may send again and so start a new connection from here.
void PostgresPipeline::lost(const char* why)
{
    if (connection_ != nullptr)
        logError("tennis-server: database: the %s connection: %s: %s\n", role_.c_str(), why,
                 errorOf(connection_).c_str());
    // Must precede PQfinish, which closes the socket and frees its number for reuse.
    if (fd_ >= 0 && !detached_)
        loop_.remove(fd_);
    PQfinish(connection_);
    connection_ = nullptr;
    state_ = State::kDown;
    fd_ = -1;
    writing_ = false;
    unsynced_ = false;
    std::deque<Waiting> failed;
    // Swapped out first, so entries that callbacks add for a new connection are not failed with
    // the old ones.
    failed.swap(waiting_);
    for (Waiting& waiting : failed)
    {
        // A result that came without its ending null is discarded; the callback gets null, as if
        // nothing had arrived.
        PQclear(waiting.result);
        if (waiting.then)
            waiting.then(nullptr);
    }
}

} // namespace server

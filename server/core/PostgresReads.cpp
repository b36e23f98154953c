#include "PostgresReads.h"

#include "LogWriter.h"
#include "PollLoop.h"

#include <libpq-fe.h>
#include <sys/epoll.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace server
{

namespace
{

std::string statementName(std::size_t index)
{
    std::string name(1, 'r');
    name += std::to_string(index);
    return name;
}

} // namespace

PostgresReads::PostgresReads(PollLoop& loop, std::string url, std::vector<const char*> statements)
    : loop_(loop), url_(std::move(url)), statements_(std::move(statements))
{
    // The store, and these reads with it, may go before the loop: the hook
    // then finds nothing to do, and the closed socket leaves epoll alone.
    loop_.atTurnEnd(
        [alive = std::weak_ptr<PostgresReads*>(self_)]
        {
            if (const auto reads = alive.lock())
                (*reads)->endTurn();
        });
    // Opened at once, so that a database that refuses it is heard of at the
    // start; the first read tries again otherwise.
    usable();
}

PostgresReads::~PostgresReads()
{
    for (Waiting& waiting : waiting_)
        PQclear(waiting.result);
    PQfinish(connection_);
}

bool PostgresReads::connect()
{
    const char* keys[] = {"dbname", "connect_timeout", nullptr};
    const char* values[] = {url_.c_str(), "3", nullptr};
    connection_ = PQconnectdbParams(keys, values, 1);
    PQsetNoticeProcessor(connection_, logDatabaseNotice, nullptr);
    bool good = PQstatus(connection_) == CONNECTION_OK;
    for (std::size_t i = 0; good && i < statements_.size(); ++i)
    {
        PGresult* prepared =
            PQprepare(connection_, statementName(i).c_str(), statements_[i], 0, nullptr);
        good = PQresultStatus(prepared) == PGRES_COMMAND_OK;
        PQclear(prepared);
    }
    good = good && PQsetnonblocking(connection_, 1) == 0 && PQenterPipelineMode(connection_) == 1;
    fd_ = good ? PQsocket(connection_) : -1;
    good = good && fd_ >= 0 &&
           loop_.add(fd_, EPOLLIN, [this](std::uint32_t events) { ready(events); });
    if (good)
        return true;
    logError("tennis-server: database: the reads' connection: %s", PQerrorMessage(connection_));
    PQfinish(connection_);
    connection_ = nullptr;
    fd_ = -1;
    return false;
}

bool PostgresReads::usable()
{
    if (connection_ != nullptr)
        return true;
    const long long now = nowMs();
    if (now < nextTry_)
        return false;
    nextTry_ = now + kRetryMs;
    return connect();
}

bool PostgresReads::send(const char* sql, const std::vector<std::string>& values, Then then)
{
    const auto statement = std::find(statements_.begin(), statements_.end(), sql);
    if (statement == statements_.end() || !usable())
        return false;
    std::vector<const char*> pointers;
    for (const std::string& value : values)
        pointers.push_back(value.c_str());
    const std::string name =
        statementName(static_cast<std::size_t>(statement - statements_.begin()));
    // The database sends each read's rows as soon as they are made, not
    // all the turn's at its sync point.
    if (PQsendQueryPrepared(connection_, name.c_str(), static_cast<int>(pointers.size()),
                            pointers.data(), nullptr, nullptr, 0) != 1 ||
        PQsendFlushRequest(connection_) != 1)
    {
        lost();
        return false;
    }
    waiting_.push_back({std::move(then)});
    unsynced_ = true;
    return true;
}

void PostgresReads::endTurn()
{
    if (!unsynced_ || connection_ == nullptr)
        return;
    // One sync point for the turn's reads: the database answers them in
    // one go, and the loop sends them in one write.
    unsynced_ = false;
    if (PQpipelineSync(connection_) != 1)
        return lost();
    waiting_.push_back({nullptr, nullptr, true});
    flush();
}

void PostgresReads::flush()
{
    const int left = PQflush(connection_);
    if (left < 0)
        return lost();
    const bool writing = left == 1;
    if (writing != writing_)
        loop_.change(fd_, writing ? EPOLLIN | EPOLLOUT : EPOLLIN);
    writing_ = writing;
}

void PostgresReads::ready(std::uint32_t events)
{
    if ((events & (EPOLLIN | EPOLLHUP | EPOLLERR)) != 0 &&
        (PQconsumeInput(connection_) != 1 || !collect()))
        return lost();
    if (connection_ != nullptr && (events & EPOLLOUT) != 0)
        flush();
}

bool PostgresReads::collect()
{
    while (!waiting_.empty() && PQisBusy(connection_) == 0)
    {
        PGresult* result = PQgetResult(connection_);
        Waiting& front = waiting_.front();
        if (front.sync)
        {
            const bool synced = PQresultStatus(result) == PGRES_PIPELINE_SYNC;
            PQclear(result);
            if (!synced)
                return false;
            waiting_.pop_front();
            continue;
        }
        if (result != nullptr)
        {
            // The first result is the read's; a read has one.
            if (front.result == nullptr)
                front.result = result;
            else
                PQclear(result);
            continue;
        }
        // The read's end: its answer.
        Waiting done = std::move(front);
        waiting_.pop_front();
        const bool good = PQresultStatus(done.result) == PGRES_TUPLES_OK;
        if (!good)
            logError("tennis-server: database: %s", done.result != nullptr
                                                        ? PQresultErrorMessage(done.result)
                                                        : PQerrorMessage(connection_));
        done.then(good ? done.result : nullptr);
        PQclear(done.result);
    }
    return PQstatus(connection_) == CONNECTION_OK;
}

void PostgresReads::lost()
{
    logError("tennis-server: database: the reads' connection was lost\n");
    if (fd_ >= 0)
        loop_.remove(fd_);
    PQfinish(connection_);
    connection_ = nullptr;
    fd_ = -1;
    writing_ = false;
    unsynced_ = false;
    std::deque<Waiting> failed;
    failed.swap(waiting_);
    for (Waiting& waiting : failed)
    {
        PQclear(waiting.result);
        if (waiting.then)
            waiting.then(nullptr);
    }
}

} // namespace server

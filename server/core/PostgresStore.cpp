#include "PostgresStore.h"

#include "HttpServer.h"
#include "LogWriter.h"
#include "PostgresPipeline.h"
#include "StoreQueries.h"
#include "StoreSchema.h"

#include <libpq-fe.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>

namespace server
{

namespace
{

// One statement's result, cleared on scope exit; not good when the
// statement failed or the database could not be reached.
class Result
{
public:
    Result(PostgresLink& link, const char* sql, const std::vector<std::string>& values)
        : result_(link.run(sql, values))
    {
        const ExecStatusType status = PQresultStatus(result_);
        good_ = result_ != nullptr && (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK);
    }
    ~Result() { PQclear(result_); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;

    bool good() const { return good_; }
    int rows() const { return good_ ? PQntuples(result_) : 0; }
    std::string text(int row, int column) const
    {
        return std::string(PQgetvalue(result_, row, column),
                           static_cast<std::size_t>(PQgetlength(result_, row, column)));
    }
    long long integer(int row, int column) const
    {
        return std::strtoll(PQgetvalue(result_, row, column), nullptr, 10);
    }
    // Rows the statement changed.
    long long changed() const
    {
        return good_ ? std::strtoll(PQcmdTuples(result_), nullptr, 10) : 0;
    }

private:
    PGresult* result_ = nullptr;
    bool good_ = false;
};

Account accountOf(const Result& result, int row)
{
    Account account;
    account.name = result.text(row, 0);
    account.passwordHash = result.text(row, 1);
    account.email = result.text(row, 2);
    account.country = result.text(row, 3);
    account.emailFlag = static_cast<int>(result.integer(row, 4));
    account.score = static_cast<int>(result.integer(row, 5));
    return account;
}

// The account of a one-row lookup's result (kFind's columns), none, or a
// failure (also when the connection went: null); or of the row `row` of
// several.
Lookup lookupOf(const pg_result* result, int row = -1)
{
    if (PQresultStatus(result) != PGRES_TUPLES_OK)
        return Lookup::failure();
    if (row < 0 && PQntuples(result) != 1)
        return Lookup();
    row = std::max(row, 0);
    const auto text = [result, row](int column)
    {
        return std::string(PQgetvalue(result, row, column),
                           static_cast<std::size_t>(PQgetlength(result, row, column)));
    };
    Account account;
    account.name = text(0);
    account.passwordHash = text(1);
    account.email = text(2);
    account.country = text(3);
    account.emailFlag = static_cast<int>(std::strtol(PQgetvalue(result, row, 4), nullptr, 10));
    account.score = static_cast<int>(std::strtol(PQgetvalue(result, row, 5), nullptr, 10));
    return Lookup(std::move(account));
}

// Whether a statement failed for another transaction's locks (a deadlock
// or a serialization failure): worth sending again.
bool metLocks(const pg_result* result)
{
    const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    return state != nullptr &&
           (std::strcmp(state, "40P01") == 0 || std::strcmp(state, "40001") == 0);
}

// Whether what waits for `connection` can be sent now: while it is being
// opened it waits; while the database is away it fails, every one given
// to `fail` (taken from `waiting` first, so that a failure that asks again
// waits for the next turn).
template <typename Waiting, typename Fail>
bool sendable(PostgresPipeline& connection, Waiting& waiting, Fail fail)
{
    if (connection.ready())
        return true;
    if (connection.reachable())
        return false;
    Waiting failed;
    failed.swap(waiting);
    for (auto& one : failed)
        fail(one);
    return false;
}

// SQL of our own without values, possibly several statements.
bool plainCommand(pg_conn* connection, const char* sql)
{
    PGresult* result = PQexec(connection, sql);
    // The COMMIT of a transaction that failed part-way succeeds as a
    // ROLLBACK: that is no commit.
    const bool good =
        (PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK) &&
        (std::strcmp(sql, "COMMIT") != 0 || std::strcmp(PQcmdStatus(result), "COMMIT") == 0);
    if (!good)
        logError("tennis-server: database: %s", PQerrorMessage(connection));
    PQclear(result);
    return good;
}

// The work of opening (SQL of our own, possibly several statements, with
// at most one value), cancelled once `stopAsked` says so: a wait for
// another process's upgrade or a long one of our own would otherwise hold
// a stop until its end. The database undoes what was cancelled.
bool startUpCommand(pg_conn* connection, const char* sql, const StopAsked& stopAsked,
                    const char* value = nullptr)
{
    const int sent = value != nullptr ? PQsendQueryParams(connection, sql, 1, nullptr, &value,
                                                          nullptr, nullptr, 0)
                                      : PQsendQuery(connection, sql);
    bool good = sent == 1;
    bool cancelled = false;
    while (sent == 1)
    {
        while (PQisBusy(connection) == 1)
        {
            if (!cancelled && stopAsked && stopAsked())
            {
                char why[256];
                PGcancel* cancel = PQgetCancel(connection);
                PQcancel(cancel, why, sizeof(why));
                PQfreeCancel(cancel);
                cancelled = true;
            }
            pollfd readable{PQsocket(connection), POLLIN, 0};
            ::poll(&readable, 1, 50);
            if (PQconsumeInput(connection) == 0)
                break;
        }
        PGresult* result = PQgetResult(connection);
        if (result == nullptr)
            break;
        good = good && (PQresultStatus(result) == PGRES_COMMAND_OK ||
                        PQresultStatus(result) == PGRES_TUPLES_OK);
        PQclear(result);
    }
    if (!good && !cancelled)
        logError("tennis-server: database: %s", PQerrorMessage(connection));
    return good && !cancelled;
}

// The start-up connection's name in the database's list of connections.
constexpr const char* kApplicationName = "tennis-server";

// An arbitrary number that names the schema's lock among the database's.
constexpr const char* kSchemaLock = "71402611";

std::string errorOf(pg_conn* connection)
{
    std::string error = PQerrorMessage(connection);
    while (!error.empty() && error.back() == '\n')
        error.pop_back();
    return error;
}

} // namespace

PostgresLink::~PostgresLink()
{
    PQfinish(connection_);
}

bool PostgresLink::connect(std::string& error, const StopAsked& stopAsked)
{
    PQfinish(connection_);
    prepared_.clear();
    queued_.clear();
    const char* keys[] = {"dbname", "fallback_application_name", nullptr};
    const char* values[] = {url_.c_str(), kApplicationName, nullptr};
    connection_ = PQconnectStartParams(keys, values, 1);
    PQsetNoticeProcessor(connection_, logDatabaseNotice, nullptr);
    // A database host that does not answer costs a few seconds, not the
    // system's connect time-out; a stop at start-up ends the wait at once.
    const long long deadline = nowMs() + kConnectMs;
    PostgresPollingStatusType polling = PGRES_POLLING_WRITING;
    while (PQstatus(connection_) != CONNECTION_BAD && polling != PGRES_POLLING_OK &&
           polling != PGRES_POLLING_FAILED)
    {
        const long long left = deadline - nowMs();
        if (left <= 0 || (stopAsked && stopAsked()))
        {
            error = left <= 0 ? "no answer within " + std::to_string(kConnectMs / 1000) + " s"
                              : "stopped";
            return false;
        }
        pollfd ready{PQsocket(connection_),
                     static_cast<short>(polling == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        if (ready.fd < 0 || ::poll(&ready, 1, static_cast<int>(std::min(left, 50LL))) > 0)
            polling = PQconnectPoll(connection_);
    }
    if (PQstatus(connection_) != CONNECTION_OK)
    {
        // libpq's message names the host and the failure, never the password.
        error = errorOf(connection_);
        return false;
    }
    plainCommand(connection_, "SET client_min_messages = warning");
    return true;
}

bool PostgresLink::open(const std::string& url, std::string& error, const StopAsked& stopAsked)
{
    url_ = url;
    if (!connect(error, stopAsked))
        return false;
    if (!startUpCommand(connection_, "SELECT pg_advisory_lock($1)", stopAsked, kSchemaLock) ||
        !plainCommand(connection_,
                      "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)"))
    {
        error = "cannot read the database's schema version";
        return false;
    }
    PGresult* current = PQexec(connection_, "SELECT MAX(version) FROM schema_version");
    const bool read = PQresultStatus(current) == PGRES_TUPLES_OK && PQntuples(current) == 1;
    const int at = read ? std::atoi(PQgetvalue(current, 0, 0)) : 0;
    PQclear(current);
    bool good = read && at <= kSchemaSteps.back().version;
    if (!good)
        error = "the database's schema is newer than this server's";
    for (const SchemaStep& step : kSchemaSteps)
    {
        if (!good || step.version <= at)
            continue;
        const std::string sql = std::string("BEGIN;") + step.postgresFirst + step.sql +
                                "INSERT INTO schema_version (version) VALUES (" +
                                std::to_string(step.version) + ");COMMIT;";
        good = startUpCommand(connection_, sql.c_str(), stopAsked);
        if (!good)
        {
            plainCommand(connection_, "ROLLBACK");
            error = "cannot bring the database to schema " + std::to_string(step.version);
        }
    }
    if (good && !refreshStatistics(at < kSchemaSteps.back().version, stopAsked))
    {
        good = false;
        error = "cannot bring the database's planner statistics up to date";
    }
    startUpCommand(connection_, "SELECT pg_advisory_unlock($1)", {}, kSchemaLock);
    return good;
}

// The planner's statistics after a bulk change (an upgrade that built the
// counts, an operator's load of many accounts) still describe the tables
// before it: its plans of the leaderboard then leave the indexes for
// bitmap scans and read the table behind an index-only scan, and a read
// costs more at a million accounts than at five hundred. Stale when the
// planner's row estimate of the accounts is far from their count kept
// beside them (by autovacuum's own measure of a change worth an ANALYZE);
// VACUUM also marks the pages all-visible for those scans.
bool PostgresLink::refreshStatistics(bool upgraded, const StopAsked& stopAsked)
{
    static constexpr const char* kStale =
        "SELECT 1 FROM pg_class t, counters c WHERE t.oid = 'accounts'::regclass"
        " AND c.name = 'accounts' AND abs(c.value - greatest(t.reltuples, 0)) >"
        " 50 + greatest(t.reltuples, 0) / 10";
    PGresult* stale = PQexec(connection_, kStale);
    const bool read = PQresultStatus(stale) == PGRES_TUPLES_OK;
    const bool bulk = read && PQntuples(stale) == 1;
    PQclear(stale);
    if (!read)
        return false;
    if (!upgraded && !bulk)
        return true;
    logLine("tennis-server: database: bringing the planner's statistics up to date\n");
    return startUpCommand(connection_, "VACUUM (ANALYZE) accounts, score_counts, account_keys",
                          stopAsked);
}

bool PostgresLink::inTransaction() const
{
    const PGTransactionStatusType status = PQtransactionStatus(connection_);
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
}

bool PostgresLink::usable()
{
    if (PQstatus(connection_) == CONNECTION_OK)
        return true;
    const long long now = nowMs();
    if (now < nextTry_)
        return false;
    std::string error;
    if (connect(error))
    {
        logLine("tennis-server: database: connected again\n");
        backOff_ = 0;
        return true;
    }
    backOff_ = backOff_ == 0 ? kFirstBackOffMs : std::min(backOff_ * 2, kLongestBackOffMs);
    nextTry_ = now + backOff_;
    logError("tennis-server: database: cannot reach it: %s\n", error.c_str());
    return false;
}

void PostgresLink::lost(bool wasInTransaction)
{
    logError("tennis-server: database: the connection was lost\n");
    if (wasInTransaction && onLost)
        onLost();
}

std::string PostgresLink::statementName(const char* sql, bool& prepare)
{
    const auto found = prepared_.find(sql);
    prepare = found == prepared_.end();
    if (!prepare)
        return found->second;
    std::string made(1, 's');
    made += std::to_string(prepared_.size());
    return made;
}

void PostgresLink::dropQueued()
{
    // They opened a transaction that never reached the database: it is
    // gone as a lost one is.
    queued_.clear();
    if (onLost)
        onLost();
}

void PostgresLink::queue(const char* sql, std::vector<std::string> values)
{
    queued_.push_back({{}, sql, std::move(values)});
}

PGresult* PostgresLink::pipelined(Queued last)
{
    std::vector<Queued> items;
    items.swap(queued_);
    items.push_back(std::move(last));
    // What the database answers, in order: a preparation (with the name it
    // makes) or a statement.
    struct Answer
    {
        const char* prepares = nullptr;
        std::string name;
    };
    std::vector<Answer> answers;
    bool sent = PQenterPipelineMode(connection_) == 1;
    for (const Queued& item : items)
    {
        if (!sent)
            break;
        if (item.sql == nullptr)
        {
            sent = PQsendQueryParams(connection_, item.plain.c_str(), 0, nullptr, nullptr, nullptr,
                                     nullptr, 0) == 1;
            answers.push_back({});
            continue;
        }
        bool prepare = false;
        std::string name = statementName(item.sql, prepare);
        if (prepare)
        {
            sent = PQsendPrepare(connection_, name.c_str(), item.sql, 0, nullptr) == 1;
            answers.push_back({item.sql, name});
            // Named now, so that a second use in this pipeline finds it.
            prepared_.emplace(item.sql, name);
        }
        std::vector<const char*> pointers;
        for (const std::string& value : item.values)
            pointers.push_back(value.c_str());
        sent = sent &&
               PQsendQueryPrepared(connection_, name.c_str(), static_cast<int>(pointers.size()),
                                   pointers.data(), nullptr, nullptr, 0) == 1;
        answers.push_back({});
    }
    sent = sent && PQpipelineSync(connection_) == 1;
    ++roundTrips_;
    PGresult* result = nullptr;
    bool failed = false;
    for (std::size_t i = 0; sent && i < answers.size(); ++i)
    {
        PGresult* answer = PQgetResult(connection_);
        if (answer == nullptr)
        {
            sent = false;
            break;
        }
        // Its end.
        while (PGresult* more = PQgetResult(connection_))
            PQclear(more);
        const ExecStatusType status = PQresultStatus(answer);
        const bool good = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
        if (!good && answers[i].prepares != nullptr)
            prepared_.erase(answers[i].prepares);
        if (!good && status != PGRES_PIPELINE_ABORTED)
        {
            const char* state = PQresultErrorField(answer, PG_DIAG_SQLSTATE);
            // A deadlock or a serialization failure: the write may be tried again.
            if (state != nullptr &&
                (std::strcmp(state, "40P01") == 0 || std::strcmp(state, "40001") == 0))
                conflicted_ = true;
            logError("tennis-server: database: %s", PQresultErrorMessage(answer));
        }
        failed = failed || !good;
        if (i + 1 < answers.size())
            PQclear(answer);
        else
            result = answer;
    }
    if (sent)
    {
        PGresult* sync = PQgetResult(connection_);
        sent = PQresultStatus(sync) == PGRES_PIPELINE_SYNC;
        PQclear(sync);
    }
    if (!sent || PQexitPipelineMode(connection_) != 1)
    {
        PQclear(result);
        for (const Answer& answer : answers)
            if (answer.prepares != nullptr)
                prepared_.erase(answer.prepares);
        logError("tennis-server: database: %s", PQerrorMessage(connection_));
        // The pipeline's state is unknown: the connection is opened again.
        PQfinish(connection_);
        connection_ = nullptr;
        return nullptr;
    }
    if (failed && PQresultStatus(result) != PGRES_FATAL_ERROR &&
        PQresultStatus(result) != PGRES_PIPELINE_ABORTED)
    {
        // What came before failed: so does the whole.
        PQclear(result);
        result = PQmakeEmptyPGresult(connection_, PGRES_PIPELINE_ABORTED);
    }
    return result;
}

PGresult* PostgresLink::run(const char* sql, const std::vector<std::string>& values)
{
    if (!queued_.empty())
    {
        if (!usable())
        {
            dropQueued();
            return nullptr;
        }
        PGresult* result = pipelined({{}, sql, values});
        if (result == nullptr)
            lost(true);
        return result;
    }
    std::vector<const char*> pointers;
    for (const std::string& value : values)
        pointers.push_back(value.c_str());
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        if (!usable())
            return nullptr;
        const bool wasInTransaction = inTransaction();
        auto name = prepared_.find(sql);
        if (name == prepared_.end())
        {
            std::string made(1, 's');
            made += std::to_string(prepared_.size());
            ++roundTrips_;
            PGresult* prepared = PQprepare(connection_, made.c_str(), sql, 0, nullptr);
            const bool good = PQresultStatus(prepared) == PGRES_COMMAND_OK;
            PQclear(prepared);
            if (good)
                name = prepared_.emplace(sql, made).first;
        }
        ++roundTrips_;
        PGresult* result = name == prepared_.end()
                               ? nullptr
                               : PQexecPrepared(connection_, name->second.c_str(),
                                                static_cast<int>(pointers.size()), pointers.data(),
                                                nullptr, nullptr, 0);
        const ExecStatusType status = PQresultStatus(result);
        if (result != nullptr && (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK))
            return result;
        if (PQstatus(connection_) != CONNECTION_BAD)
        {
            const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
            // A deadlock or a serialization failure: the write may be tried again.
            if (state != nullptr &&
                (std::strcmp(state, "40P01") == 0 || std::strcmp(state, "40001") == 0))
                conflicted_ = true;
            logError("tennis-server: database: %s\n", errorOf(connection_).c_str());
            return result;
        }
        PQclear(result);
        lost(wasInTransaction);
        // Inside a transaction the statement went with it: no second try.
        if (wasInTransaction)
            return nullptr;
    }
    return nullptr;
}

bool PostgresLink::runBy(const char* sql, const std::vector<std::string>& values,
                         long long deadline)
{
    // No new connection at the end: only the one there is.
    if (!queued_.empty() || PQstatus(connection_) != CONNECTION_OK)
        return false;
    std::vector<const char*> pointers;
    for (const std::string& value : values)
        pointers.push_back(value.c_str());
    if (PQsendQueryParams(connection_, sql, static_cast<int>(pointers.size()), nullptr,
                          pointers.data(), nullptr, nullptr, 0) != 1)
        return false;
    while (PQisBusy(connection_) == 1)
    {
        const long long left = deadline - nowMs();
        pollfd readable{PQsocket(connection_), POLLIN, 0};
        if (left <= 0 || ::poll(&readable, 1, static_cast<int>(left)) < 0 ||
            PQconsumeInput(connection_) != 1)
        {
            // What it was waiting for is left to the database; the
            // connection is of no more use.
            logError("tennis-server: database: no answer at the end; gave up on it\n");
            PQfinish(connection_);
            connection_ = nullptr;
            return false;
        }
    }
    bool good = true;
    while (PGresult* result = PQgetResult(connection_))
    {
        good = good && PQresultStatus(result) == PGRES_COMMAND_OK;
        PQclear(result);
    }
    return good;
}

bool PostgresLink::command(const char* sql)
{
    const bool commit = std::strcmp(sql, "COMMIT") == 0;
    const bool rollback = std::strcmp(sql, "ROLLBACK") == 0;
    if (!commit && !rollback)
    {
        // Opening a transaction or a savepoint, or leaving one: sent with
        // the next statement, whose failure then shows.
        queued_.push_back({sql, nullptr, {}});
        return true;
    }
    if (!queued_.empty())
    {
        if (!usable())
        {
            dropQueued();
            return false;
        }
        PGresult* result = pipelined({sql, nullptr, {}});
        if (result == nullptr)
        {
            lost(true);
            return false;
        }
        // The COMMIT of a transaction that failed part-way succeeds as a
        // ROLLBACK: that is no commit.
        const bool good = PQresultStatus(result) == PGRES_COMMAND_OK &&
                          (!commit || std::strcmp(PQcmdStatus(result), "COMMIT") == 0);
        PQclear(result);
        // A ROLLBACK skipped for what failed before it is sent alone.
        if (rollback && !good && inTransaction())
            return plainCommand(connection_, sql);
        return good;
    }
    if (!usable())
        return false;
    const bool wasInTransaction = inTransaction();
    ++roundTrips_;
    if (plainCommand(connection_, sql))
        return true;
    if (PQstatus(connection_) == CONNECTION_BAD)
        lost(wasInTransaction);
    return false;
}

PostgresStore::PostgresStore(std::shared_ptr<PostgresLink> link) : link_(std::move(link))
{
    link_->onLost = [this] { turnLost(); };
}

PostgresStore::~PostgresStore()
{
    endTurns();
    link_->onLost = nullptr;
}

bool PostgresStore::execute(const char* sql)
{
    return link_->command(sql);
}

Lookup PostgresStore::lookup(const char* sql, const std::string& value)
{
    Result result(*link_, sql, {value});
    if (!result.good())
        return Lookup::failure();
    return result.rows() == 1 ? Lookup(accountOf(result, 0)) : Lookup();
}

Lookup PostgresStore::find(const std::string& name)
{
    return lookup(query::kFind, name);
}

Lookup PostgresStore::findByKeyHash(const std::string& hash)
{
    return lookup(query::kFindByKeyHash, hash);
}

bool PostgresStore::applyCounts(const CountChanges& changes)
{
    if (changes.empty())
        return true;
    // Array literals "{a,b,...}", built by appending (GCC 12 warns falsely
    // on a literal plus a temporary string).
    std::string levels, buckets, by;
    for (const auto& [at, change] : changes)
    {
        const char separator = levels.empty() ? '{' : ',';
        levels.append(1, separator).append(std::to_string(at.first));
        buckets.append(1, separator).append(std::to_string(at.second));
        by.append(1, separator).append(std::to_string(change));
    }
    levels += '}';
    buckets += '}';
    by += '}';
    // With the commit that follows: no round trip of their own.
    link_->queue(query::kChangeCounts, {levels, buckets, by});
    return true;
}

// The account inserted and the count raised, in one write.
AccountStore::Added PostgresStore::insertAccount(const Account& account)
{
    Write write(*this);
    if (!write.begun())
        return Added::kFailed;
    Result room(*link_, query::kTakeRoom, {std::to_string(mostAccounts())});
    if (!room.good())
        return Added::kFailed;
    if (room.changed() != 1)
        return Added::kFull;
    Result insert(*link_, query::kInsert,
                  {account.name, account.passwordHash, account.email, account.country,
                   std::to_string(account.emailFlag), std::to_string(account.score)});
    if (!insert.good())
        return Added::kFailed;
    if (insert.changed() != 1)
        return Added::kTaken;
    write.count(kNoScore, account.score);
    return write.done() ? Added::kAdded : Added::kFailed;
}

AccountStore::Added PostgresStore::addAccount(const Account& account)
{
    return retried([&] { return insertAccount(account); });
}

bool PostgresStore::setPasswordHash(const std::string& name, const std::string& hash)
{
    return retried(
        [&]
        {
            Write write(*this);
            return write.begun() &&
                   Result(*link_, query::kSetPasswordHash, {hash, name}).changed() == 1 &&
                   write.done();
        });
}

bool PostgresStore::replaceScore(const std::string& name, int score)
{
    Write write(*this);
    if (!write.begun())
        return false;
    Result replaced(*link_, query::kReplaceScore, {std::to_string(score), name});
    if (replaced.rows() != 1)
        return false;
    write.count(static_cast<int>(replaced.integer(0, 0)), score);
    return write.done();
}

bool PostgresStore::setScore(const std::string& name, int score)
{
    return retried([&] { return replaceScore(name, score); });
}

Lookup PostgresStore::setScoreOfKey(const std::string& key, int score)
{
    const std::string hash = keyHash(key);
    return retried(
        [&]
        {
            Write write(*this);
            if (!write.begun())
                return Lookup::failure();
            Result replaced(*link_, query::kReplaceScoreOfKey, {hash, std::to_string(score)});
            if (!replaced.good())
                return Lookup::failure();
            if (replaced.rows() != 1)
                return Lookup();
            Account account;
            account.name = replaced.text(0, 0);
            account.score = static_cast<int>(replaced.integer(0, 1));
            write.count(account.score, score);
            return write.done() ? Lookup(std::move(account)) : Lookup::failure();
        });
}

long PostgresStore::rankOf(const Account& account)
{
    if (account.score == kNoScore)
        return kUnranked;
    std::vector<std::string> bounds;
    for (const long long bound : query::betterScoreBounds(account.score))
        bounds.push_back(std::to_string(bound));
    Result better(*link_, query::kBetterScores, bounds);
    Result ties(*link_, query::kTiesAhead, {std::to_string(account.score), account.name});
    if (better.rows() != 1 || ties.rows() != 1)
        return kRankFailed;
    return static_cast<long>(better.integer(0, 0) + pendingAhead(account.score) +
                             ties.integer(0, 0));
}

bool PostgresStore::rows(const char* sql, const std::vector<std::string>& values,
                         std::vector<Account>& found)
{
    Result result(*link_, sql, values);
    for (int row = 0; row < result.rows(); ++row)
        found.push_back(accountOf(result, row));
    return result.good();
}

bool PostgresStore::rankedAfter(const Account* from, std::size_t count, std::vector<Account>& found)
{
    const auto wanted = [&] { return std::to_string(count - found.size()); };
    if (from == nullptr)
        return rows(query::kTop, {wanted()}, found);
    const std::string score = std::to_string(from->score);
    if (!rows(query::kSameScoreAfter, {score, from->name, wanted()}, found))
        return false;
    return found.size() >= count || rows(query::kLowerScores, {score, wanted()}, found);
}

bool PostgresStore::rankedBefore(const Account& from, std::size_t count,
                                 std::vector<Account>& found)
{
    const auto wanted = [&] { return std::to_string(count - found.size()); };
    const std::string score = std::to_string(from.score);
    if (!rows(query::kSameScoreBefore, {score, from.name, wanted()}, found))
        return false;
    return found.size() >= count || rows(query::kHigherScores, {score, wanted()}, found);
}

bool PostgresStore::partsOf(const pg_result* result, BoardParts& read)
{
    if (PQresultStatus(result) != PGRES_TUPLES_OK)
        return false;
    const auto integer = [result](int row, int column)
    { return std::strtoll(PQgetvalue(result, row, column), nullptr, 10); };
    for (int row = 0; row < PQntuples(result); ++row)
        read.add(integer(row, 0),
                 std::string(PQgetvalue(result, row, 1),
                             static_cast<std::size_t>(PQgetlength(result, row, 1))),
                 integer(row, 2), integer(row, 3));
    return true;
}

Board PostgresStore::boardOf(const pg_result* result, bool aroundPlayer, std::size_t count,
                             Lookup& player, bool withPending)
{
    BoardParts read;
    if (!partsOf(result, read))
    {
        player = Lookup::failure();
        return Board::failure();
    }
    Board board = boardOfParts(read, aroundPlayer, count, withPending);
    player = std::move(read.player);
    return board;
}

Board PostgresStore::boardOfKey(const std::string& key, bool aroundPlayer, std::size_t count,
                                Lookup& player)
{
    PGresult* result =
        link_->run(aroundPlayer ? query::kBoardAroundKey : query::kBoardOfKey, {keyHash(key)});
    const Board board = boardOf(result, aroundPlayer, count, player, true);
    PQclear(result);
    return board;
}

void PostgresStore::serveOn(PollLoop& loop)
{
    reads_ = std::make_unique<PostgresPipeline>(
        loop, link_->url(),
        std::vector<const char*>{query::kBoardOfKey, query::kBoardAroundKey, query::kFind,
                                 query::kFindByKeyHash, query::kTop},
        "reads");
    reads_->onTurnEnd = [this] { sendReads(); };
    uploads_ = std::make_unique<PostgresPipeline>(
        loop, link_->url(), std::vector<const char*>{query::kReplaceScoresOfKeys}, "uploads");
    serveSolo(loop, keys_, query::kPutKey, "keys");
    serveSolo(loop, hashes_, query::kSetPasswordHash, "password hashes");
    signUps_ = std::make_unique<PostgresPipeline>(
        loop, link_->url(), std::vector<const char*>{query::kTakeRoom, query::kInsert}, "sign-ups");
    signUps_->onTurnEnd = [this] { sendSignUp(); };
    uploads_->onTurnEnd = [this]
    {
        // Told at the turn's end, after whatever else the turn answered: a
        // turn's many answers never go ahead of a read's.
        tellUploads();
        sendUploads();
        tellUploads();
    };
}

void PostgresStore::createAccount(const Account& account, AccountAdded then,
                                  std::function<bool()> wanted)
{
    if (signUps_ == nullptr)
        return AccountStore::createAccount(account, std::move(then), std::move(wanted));
    signingUp_.push_back({account, std::move(then), std::move(wanted)});
}

void PostgresStore::sendSignUp()
{
    if (signUpInFlight_ || signingUp_.empty())
        return;
    if (!signUps_->ready())
    {
        // While it connects the accounts wait; a database away fails them.
        if (signUps_->reachable())
            return;
        std::deque<SignUp> failed;
        failed.swap(signingUp_);
        for (SignUp& signUp : failed)
            signUp.then(Added::kFailed);
        return;
    }
    SignUp& signUp = signingUp_.front();
    if (signUp.wanted && !signUp.wanted())
        return finishSignUp(Added::kFailed);
    const Account& account = signUp.account;
    signUp.room = -1;
    signUpConflicted_ = false;
    signUpInFlight_ = true;
    // The commit waits for the results: an account the store has no room
    // for, or a name taken, is rolled back. The turn's sync point after
    // them ends what a failure skipped, so that the ROLLBACK is read.
    const bool sent =
        signUps_->command("BEGIN", nullptr) &&
        signUps_->send(query::kTakeRoom, {std::to_string(mostAccounts())},
                       [this](const pg_result* result)
                       {
                           signUpConflicted_ = signUpConflicted_ || metLocks(result);
                           if (PQresultStatus(result) == PGRES_COMMAND_OK)
                               signingUp_.front().room = std::strtoll(
                                   PQcmdTuples(const_cast<pg_result*>(result)), nullptr, 10);
                       }) &&
        signUps_->send(query::kInsert,
                       {account.name, account.passwordHash, account.email, account.country,
                        std::to_string(account.emailFlag), std::to_string(account.score)},
                       [this](const pg_result* result) { tookSignUp(result); });
    if (!sent)
        finishSignUp(Added::kFailed);
}

void PostgresStore::tookSignUp(const pg_result* insert)
{
    if (insert == nullptr)
        return finishSignUp(Added::kFailed);
    signUpConflicted_ = signUpConflicted_ || metLocks(insert);
    const long long room = signingUp_.front().room;
    const bool good = room >= 0 && PQresultStatus(insert) == PGRES_COMMAND_OK;
    const long long inserted =
        good ? std::strtoll(PQcmdTuples(const_cast<pg_result*>(insert)), nullptr, 10) : 0;
    // A player answered meanwhile (at the deadline) never hears of it.
    const SignUp& signUp = signingUp_.front();
    const bool wanted = !signUp.wanted || signUp.wanted();
    if (!good || room != 1 || inserted != 1 || !wanted)
    {
        signUps_->command("ROLLBACK", nullptr);
        signUps_->push();
        return finishSignUp(!good || !wanted ? Added::kFailed
                            : room != 1      ? Added::kFull
                                             : Added::kTaken,
                            !good && wanted && signUpConflicted_);
    }
    // A new account has no score: the counts do not change.
    const bool sent = signUps_->command(
        "COMMIT",
        [this](const pg_result* commit)
        {
            // The COMMIT of a transaction that failed
            // part-way succeeds as a ROLLBACK.
            const bool committed =
                PQresultStatus(commit) == PGRES_COMMAND_OK &&
                std::strcmp(PQcmdStatus(const_cast<pg_result*>(commit)), "COMMIT") == 0;
            finishSignUp(committed ? Added::kAdded : Added::kFailed,
                         !committed && metLocks(commit));
        });
    if (!sent)
        return finishSignUp(Added::kFailed);
    signUps_->push();
}

void PostgresStore::finishSignUp(Added added, bool again)
{
    signUpInFlight_ = false;
    if (signingUp_.empty())
        return;
    SignUp& signUp = signingUp_.front();
    if (again && signUp.tries < kMostTries)
    {
        logTallied("accounts tried again: they met another server's writes",
                   "tennis-server: database: a write met another server's; tried again\n");
        ++signUp.tries;
        return;
    }
    SignUp done = std::move(signUp);
    signingUp_.pop_front();
    done.then(added);
}

void PostgresStore::read(const char* sql, std::vector<std::string> values,
                         std::function<void(const pg_result*)> then)
{
    waitingReads_.push_back({sql, std::move(values), std::move(then)});
    sendReads();
}

void PostgresStore::sendReads()
{
    if (waitingReads_.empty())
        return;
    // Never a wait on the loop for a connection of their own.
    if (!sendable(*reads_, waitingReads_, [](Read& failed) { failed.then(nullptr); }))
        return;
    std::deque<Read> reads;
    reads.swap(waitingReads_);
    for (Read& one : reads)
        if (!reads_->send(one.sql, one.values, one.then))
            one.then(nullptr);
    // On their way at once: the database reads while the loop serves the
    // rest of the turn, whatever else it holds.
    reads_->push();
}

void PostgresStore::findAccount(const std::string& name, Found then)
{
    if (reads_ == nullptr)
        return AccountStore::findAccount(name, std::move(then));
    read(query::kFind, {name}, [then](const pg_result* result) { then(lookupOf(result)); });
}

void PostgresStore::accountOfKey(const std::string& key, Found then)
{
    if (reads_ == nullptr || key.empty())
        return AccountStore::accountOfKey(key, std::move(then));
    read(query::kFindByKeyHash, {keyHash(key)},
         [then](const pg_result* result) { then(lookupOf(result)); });
}

void PostgresStore::issueKey(const std::string& name, KeyMade then)
{
    if (keys_.connection == nullptr)
        return AccountStore::issueKey(name, std::move(then));
    std::string key = randomKey();
    std::string hash = key.empty() ? std::string() : keyHash(key);
    if (hash.empty())
        return then(std::string());
    keys_.asked.push_back({query::kPutKey,
                           {name, std::move(hash)},
                           [key = std::move(key), then = std::move(then)](bool kept)
                           { then(kept ? key : std::string()); }});
}

void PostgresStore::replacePasswordHash(const std::string& name, const std::string& hash,
                                        std::function<void(bool kept)> then)
{
    if (hashes_.connection == nullptr)
        return AccountStore::replacePasswordHash(name, hash, std::move(then));
    hashes_.asked.push_back({query::kSetPasswordHash, {hash, name}, std::move(then)});
}

void PostgresStore::serveSolo(PollLoop& loop, SoloWrites& writes, const char* sql, const char* role)
{
    writes.connection =
        std::make_unique<PostgresPipeline>(loop, link_->url(), std::vector<const char*>{sql}, role);
    writes.connection->onTurnEnd = [this, &writes] { sendSolo(writes); };
}

void PostgresStore::sendSolo(SoloWrites& writes)
{
    if (writes.asked.empty())
        return;
    PostgresPipeline& connection = *writes.connection;
    if (!sendable(connection, writes.asked, [](SoloWrite& failed) { failed.then(false); }))
        return;
    std::vector<SoloWrite> asked;
    asked.swap(writes.asked);
    for (SoloWrite& one : asked)
    {
        auto write = std::make_shared<SoloWrite>(std::move(one));
        const bool sent =
            connection.send(write->sql, write->values,
                            [write](const pg_result* result)
                            {
                                write->kept =
                                    PQresultStatus(result) == PGRES_COMMAND_OK &&
                                    std::strcmp(PQcmdTuples(const_cast<pg_result*>(result)), "1") ==
                                        0;
                                write->conflicted = metLocks(result);
                            }) &&
            connection.sync([this, &writes, write](const pg_result* sync)
                            { finishSolo(writes, write, sync); });
        if (!sent)
            finishSolo(writes, write, nullptr);
    }
    connection.push();
}

void PostgresStore::finishSolo(SoloWrites& writes, std::shared_ptr<SoloWrite> write,
                               const pg_result* sync)
{
    // The sync point is read back once the statement's transaction is
    // committed: only then is the write kept.
    if (sync != nullptr && write->kept)
        return write->then(true);
    if (sync != nullptr && write->conflicted && write->tries < kMostTries)
    {
        logTallied("writes tried again: they met another server's",
                   "tennis-server: database: a write met another server's; tried again\n");
        ++write->tries;
        write->kept = false;
        write->conflicted = false;
        writes.asked.push_back(std::move(*write));
        return;
    }
    write->then(false);
}

void PostgresStore::uploadScore(const std::string& key, int score, ScoreSet then)
{
    if (uploads_ == nullptr)
        return AccountStore::uploadScore(key, score, std::move(then));
    gathered_.push_back({keyHash(key), score, std::move(then)});
}

void PostgresStore::tellUploads()
{
    std::vector<std::pair<ScoreSet, Lookup>> told;
    told.swap(told_);
    for (auto& [then, account] : told)
        then(std::move(account));
}

void PostgresStore::sendUploads()
{
    if (!sending_.empty() || gathered_.empty())
        return;
    if (!uploads_->ready())
    {
        // While it connects the uploads wait; a database away fails them.
        if (!uploads_->reachable())
        {
            sending_.swap(gathered_);
            finishUploads(nullptr);
        }
        return;
    }
    sending_.swap(gathered_);
    // One entry an account: its last score of the turn.
    std::unordered_map<std::string, int> last;
    std::vector<const std::string*> order;
    for (const Upload& upload : sending_)
    {
        const auto [at, made] = last.insert_or_assign(upload.hash, upload.score);
        if (made)
            order.push_back(&at->first);
    }
    // Array literals "{a,b,...}": the hashes are hex digits.
    std::string hashes, scores;
    for (const std::string* hash : order)
    {
        const char separator = hashes.empty() ? '{' : ',';
        hashes.append(1, separator).append(*hash);
        scores.append(1, separator).append(std::to_string(last[*hash]));
    }
    hashes += '}';
    scores += '}';
    changed_.clear();
    conflicted_ = false;
    const bool sent =
        (!rollBackFirst_ || uploads_->command("ROLLBACK", nullptr)) &&
        uploads_->command("BEGIN", nullptr) &&
        uploads_->send(query::kReplaceScoresOfKeys, {hashes, scores},
                       [this](const pg_result* result) { tookUploads(result); }) &&
        uploads_->command("COMMIT", [this](const pg_result* result) { finishUploads(result); });
    rollBackFirst_ = false;
    if (!sent)
        finishUploads(nullptr);
}

void PostgresStore::tookUploads(const pg_result* result)
{
    if (PQresultStatus(result) != PGRES_TUPLES_OK)
    {
        // A deadlock or a serialization failure: the turn may go again.
        conflicted_ = metLocks(result);
        return;
    }
    for (int row = 0; row < PQntuples(result); ++row)
    {
        Account account;
        account.name = std::string(PQgetvalue(result, row, 1),
                                   static_cast<std::size_t>(PQgetlength(result, row, 1)));
        account.score = static_cast<int>(std::strtol(PQgetvalue(result, row, 2), nullptr, 10));
        changed_[PQgetvalue(result, row, 0)] = std::move(account);
    }
}

void PostgresStore::finishUploads(const pg_result* commit)
{
    // The COMMIT of a transaction that failed part-way succeeds as a
    // ROLLBACK; one skipped for what failed before it leaves it open.
    const bool committed = PQresultStatus(commit) == PGRES_COMMAND_OK &&
                           std::strcmp(PQcmdStatus(const_cast<pg_result*>(commit)), "COMMIT") == 0;
    rollBackFirst_ = PQresultStatus(commit) == PGRES_PIPELINE_ABORTED;
    std::vector<Upload> done;
    done.swap(sending_);
    if (done.empty())
        return;
    std::vector<Upload> again;
    if (!committed && conflicted_)
        logTallied("score turns tried again: they met another server's writes",
                   "tennis-server: database: a write met another server's; tried again\n");
    else if (!committed)
        logTallied("turns of score uploads not kept",
                   "tennis-server: database: a turn of %zu score uploads was not kept\n",
                   done.size());
    for (Upload& upload : done)
    {
        if (!committed && conflicted_ && upload.tries < kMostTries)
        {
            ++upload.tries;
            again.push_back(std::move(upload));
            continue;
        }
        const auto found = changed_.find(upload.hash);
        told_.emplace_back(std::move(upload.then), !committed ? Lookup::failure()
                                                   : found == changed_.end()
                                                       ? Lookup()
                                                       : Lookup(found->second));
    }
    conflicted_ = false;
    // Ahead of what gathered meanwhile, as they came.
    gathered_.insert(gathered_.begin(), std::make_move_iterator(again.begin()),
                     std::make_move_iterator(again.end()));
}

void PostgresStore::readBoard(const std::string& key, bool aroundPlayer, std::size_t count,
                              BoardRead then)
{
    if (reads_ == nullptr)
        return AccountStore::readBoard(key, aroundPlayer, count, std::move(then));
    // The reads' connection sees what is committed, so the counts still
    // pending in this turn are not added.
    const auto board = [this, aroundPlayer, count, then](const pg_result* result)
    {
        BoardParts parts;
        if (!partsOf(result, parts))
            return then(Lookup::failure(), Board::failure());
        if (!aroundPlayer || !parts.player || parts.own >= 0)
        {
            Board shown = boardOfParts(parts, aroundPlayer, count, false);
            return then(std::move(parts.player), std::move(shown));
        }
        // Unranked: the top of the table, read as the board was.
        read(query::kTop, {std::to_string(count)},
             [player = std::move(parts.player), then](const pg_result* top)
             {
                 Board shown;
                 shown.good = PQresultStatus(top) == PGRES_TUPLES_OK;
                 shown.own = shown.good ? kUnranked : kRankFailed;
                 for (int row = 0; shown.good && row < PQntuples(top); ++row)
                     shown.rows.push_back(*lookupOf(top, row));
                 then(player, std::move(shown));
             });
    };
    read(aroundPlayer ? query::kBoardAroundKey : query::kBoardOfKey, {keyHash(key)}, board);
}

std::size_t PostgresStore::size()
{
    Result count(*link_, query::kSize, {});
    return count.rows() == 1 ? static_cast<std::size_t>(count.integer(0, 0)) : 0;
}

bool PostgresStore::putKey(const std::string& name, const std::string& hash)
{
    return retried(
        [&]
        {
            Write write(*this);
            return write.begun() && Result(*link_, query::kPutKey, {name, hash}).good() &&
                   write.done();
        });
}

// --- the sessions' list ---------------------------------------------------------

namespace
{

// Statements are kept by their text's address: each one a constant.
constexpr const char* kSignOfLife =
    "INSERT INTO servers (id, seen) VALUES ($1, EXTRACT(EPOCH FROM now())) "
    "ON CONFLICT (id) DO UPDATE SET seen = excluded.seen";
// What processes that stopped without a word left behind.
constexpr const char* kPurgeSessions =
    "DELETE FROM sessions WHERE server IN (SELECT id FROM servers WHERE seen < "
    "EXTRACT(EPOCH FROM now()) - $1)";
// A process killed without a word leaves its row: it ages out too.
constexpr const char* kPurgeServers =
    "DELETE FROM servers WHERE seen < EXTRACT(EPOCH FROM now()) - $1";
constexpr const char* kAddSession =
    "INSERT INTO sessions (server, host, name, data, players, started, created)"
    " VALUES ($1, $2, $3, $4, 1, 0, EXTRACT(EPOCH FROM clock_timestamp()))";
constexpr const char* kRemoveSession = "DELETE FROM sessions WHERE server = $1 AND host = $2";
// A process's end: its sessions and its row.
constexpr const char* kEndSessions = "DELETE FROM sessions WHERE server = $1";
constexpr const char* kEndServer = "DELETE FROM servers WHERE id = $1";
constexpr const char* kSetPlayers =
    "UPDATE sessions SET players = $3 WHERE server = $1 AND host = $2";
constexpr const char* kStartSession =
    "UPDATE sessions SET started = 1 WHERE server = $1 AND host = $2";
#define TENNIS_LIVE_SESSIONS                                                                       \
    " FROM sessions s JOIN servers v ON v.id = s.server WHERE s.started = 0"                       \
    " AND v.seen >= EXTRACT(EPOCH FROM now()) - $1"
// A page of the listed sessions, each row with how many are listed: one
// statement, one view of the list.
constexpr const char* kOpenSessions =
    "WITH live AS (SELECT s.name, s.data, s.players, s.created, s.server, "
    "s.host" TENNIS_LIVE_SESSIONS
    ") SELECT name, data, players, (SELECT COUNT(*) FROM live) FROM live"
    " ORDER BY created, server, host LIMIT $2 OFFSET $3";
#undef TENNIS_LIVE_SESSIONS

} // namespace

PostgresSessionList::PostgresSessionList(std::shared_ptr<PostgresLink> link)
    : link_(std::move(link))
{
    unsigned char bytes[8];
    RAND_bytes(bytes, sizeof(bytes));
    static const char digits[] = "0123456789abcdef";
    for (const unsigned char byte : bytes)
    {
        server_.push_back(digits[byte >> 4]);
        server_.push_back(digits[byte & 15]);
    }
    upkeep(nowMs());
}

PostgresSessionList::~PostgresSessionList()
{
    // Within a second: sessions a database that does not answer keeps age
    // out as those of a process that crashed.
    const long long by = nowMs() + kMostEndMs;
    if (list_ != nullptr)
    {
        // After what is still on its way there (a sign of life, a session
        // added), on the same connection, so that nothing comes back after.
        list_->detach();
        if (list_->send(kEndSessions, {server_}, nullptr) &&
            list_->send(kEndServer, {server_}, nullptr) && list_->sync(nullptr))
        {
            if (!list_->settle(by))
                logError("tennis-server: database: no answer at the end; gave up on it\n");
            return;
        }
        // Nothing was on its way: the store's connection does it.
    }
    if (link_->runBy(kEndSessions, {server_}, by))
        link_->runBy(kEndServer, {server_}, by);
}

void PostgresSessionList::serveOn(PollLoop& loop)
{
    list_ = std::make_unique<PostgresPipeline>(
        loop, link_->url(),
        std::vector<const char*>{kSignOfLife, kPurgeSessions, kPurgeServers, kAddSession,
                                 kRemoveSession, kSetPlayers, kStartSession, kOpenSessions,
                                 kEndSessions, kEndServer},
        "session list");
    list_->onTurnEnd = [this] { sendAsked(); };
}

PostgresSessionList::Answer PostgresSessionList::answerOf(const pg_result* result)
{
    Answer answer;
    const ExecStatusType status = PQresultStatus(result);
    answer.good = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    for (int row = 0; answer.good && row < PQntuples(result); ++row)
    {
        std::vector<std::string>& values = answer.rows.emplace_back();
        for (int column = 0; column < PQnfields(result); ++column)
            values.emplace_back(PQgetvalue(result, row, column),
                                static_cast<std::size_t>(PQgetlength(result, row, column)));
    }
    return answer;
}

void PostgresSessionList::ask(const char* sql, std::vector<std::string> values, Answered then)
{
    if (list_ == nullptr)
    {
        PGresult* result = link_->run(sql, values);
        Answer answer = answerOf(result);
        PQclear(result);
        return then(std::move(answer));
    }
    asked_.push_back({sql, std::move(values), std::move(then)});
    sendAsked();
}

void PostgresSessionList::sendAsked()
{
    if (asked_.empty())
        return;
    if (!sendable(*list_, asked_, [](Asked& failed) { failed.then({}); }))
        return;
    std::deque<Asked> asked;
    asked.swap(asked_);
    for (Asked& one : asked)
    {
        // Each its own transaction, ended by its own sync point: a change is
        // told once it is committed, and a statement that fails undoes no
        // other.
        auto answer = std::make_shared<Answer>();
        Answered then = std::move(one.then);
        const bool sent =
            list_->send(one.sql, one.values,
                        [answer](const pg_result* result) { *answer = answerOf(result); }) &&
            list_->sync(
                [answer, then](const pg_result* sync)
                {
                    if (sync == nullptr)
                        answer->good = false;
                    then(std::move(*answer));
                });
        if (!sent)
            then({});
    }
    list_->push();
}

void PostgresSessionList::upkeep(long long now)
{
    nextSignOfLife_ = now + kSignOfLifeMs;
    // One at a time: a database that does not answer gathers none.
    if (upkeepInFlight_)
        return;
    upkeepInFlight_ = true;
    const std::string gone = std::to_string(kStaleSeconds * 3);
    ask(kSignOfLife, {server_}, [](Answer) {});
    ask(kPurgeSessions, {gone}, [](Answer) {});
    ask(kPurgeServers, {gone}, [this](Answer) { upkeepInFlight_ = false; });
}

void PostgresSessionList::add(int host, const std::string& name, const std::string& data,
                              std::size_t most, Done then)
{
    // The bound holds for the sessions of this process, as for one alone.
    // Those on their way count: links that ask at once cannot pass it.
    if (hosted_.count(host) != 0 || hosted_.size() + adding_ >= most)
        return then(false);
    ++adding_;
    ask(kAddSession, {server_, std::to_string(host), name, data},
        [this, host, then](Answer answer)
        {
            --adding_;
            if (answer.good)
                hosted_.insert(host);
            then(answer.good);
        });
}

void PostgresSessionList::remove(int host, Done then)
{
    hosted_.erase(host);
    ask(kRemoveSession, {server_, std::to_string(host)},
        [then](Answer answer)
        {
            if (then)
                then(answer.good);
        });
}

void PostgresSessionList::setPlayers(int host, int players, Done then)
{
    ask(kSetPlayers, {server_, std::to_string(host), std::to_string(players)},
        [then](Answer answer)
        {
            if (then)
                then(answer.good);
        });
}

void PostgresSessionList::start(int host, Done then)
{
    ask(kStartSession, {server_, std::to_string(host)},
        [then](Answer answer)
        {
            if (then)
                then(answer.good);
        });
}

void PostgresSessionList::open(std::size_t first, std::size_t count, Read then)
{
    ask(kOpenSessions,
        {std::to_string(kStaleSeconds), std::to_string(count), std::to_string(first)},
        [then](Answer answer)
        {
            std::vector<ListedSession> rows;
            if (!answer.good)
                return then(false, 0, std::move(rows));
            // An empty page says nothing of how many there are: none is
            // told then.
            std::size_t total = 0;
            for (const std::vector<std::string>& row : answer.rows)
            {
                rows.push_back(
                    {row[0], row[1], static_cast<int>(std::strtol(row[2].c_str(), nullptr, 10))});
                total = std::strtoull(row[3].c_str(), nullptr, 10);
            }
            then(true, total, std::move(rows));
        });
}

} // namespace server

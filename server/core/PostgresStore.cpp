#include "PostgresStore.h"

#include "HttpServer.h"
#include "StoreSchema.h"

#include <libpq-fe.h>
#include <openssl/rand.h>

#include <cstdio>
#include <cstdlib>

namespace server
{

namespace
{

// One statement's result, cleared on scope exit.
class Result
{
public:
    Result(pg_conn* connection, const char* sql, const std::vector<std::string>& values)
    {
        std::vector<const char*> pointers;
        for (const std::string& value : values)
            pointers.push_back(value.c_str());
        result_ = PQexecParams(connection, sql, static_cast<int>(pointers.size()), nullptr,
                               pointers.data(), nullptr, nullptr, 0);
        const ExecStatusType status = PQresultStatus(result_);
        good_ = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
        if (!good_)
            std::fprintf(stderr, "tennis-server: database: %s", PQerrorMessage(connection));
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
    long long changed() const { return std::strtoll(PQcmdTuples(result_), nullptr, 10); }

private:
    PGresult* result_ = nullptr;
    bool good_ = false;
};

constexpr const char* kAccountColumns = "name, password_hash, email, country, email_flag, score";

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

// SQL of our own without values, possibly several statements.
bool command(pg_conn* connection, const char* sql)
{
    PGresult* result = PQexec(connection, sql);
    const bool good =
        PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
    if (!good)
        std::fprintf(stderr, "tennis-server: database: %s", PQerrorMessage(connection));
    PQclear(result);
    return good;
}

// An arbitrary number that names the schema's lock among the database's.
constexpr const char* kSchemaLock = "71402611";

} // namespace

PostgresLink::~PostgresLink()
{
    PQfinish(connection_);
}

bool PostgresLink::open(const std::string& url, std::string& error)
{
    connection_ = PQconnectdb(url.c_str());
    if (PQstatus(connection_) != CONNECTION_OK)
    {
        // libpq's message names the host and the failure, never the password.
        error = PQerrorMessage(connection_);
        while (!error.empty() && error.back() == '\n')
            error.pop_back();
        return false;
    }
    command(connection_, "SET client_min_messages = warning");
    if (!Result(connection_, "SELECT pg_advisory_lock($1)", {kSchemaLock}).good() ||
        !command(connection_,
                 "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)"))
    {
        error = "cannot read the database's schema version";
        return false;
    }
    Result current(connection_, "SELECT MAX(version) FROM schema_version", {});
    const int at = current.rows() == 1 ? static_cast<int>(current.integer(0, 0)) : 0;
    bool good = current.good() && at <= kSchemaSteps.back().version;
    if (!good)
        error = "the database's schema is newer than this server's";
    for (const SchemaStep& step : kSchemaSteps)
    {
        if (!good || step.version <= at)
            continue;
        const std::string sql = std::string("BEGIN;") + step.sql +
                                "INSERT INTO schema_version (version) VALUES (" +
                                std::to_string(step.version) + ");COMMIT;";
        good = command(connection_, sql.c_str());
        if (!good)
        {
            command(connection_, "ROLLBACK");
            error = "cannot bring the database to schema " + std::to_string(step.version);
        }
    }
    Result(connection_, "SELECT pg_advisory_unlock($1)", {kSchemaLock});
    return good;
}

std::optional<Account> PostgresStore::find(const std::string& name)
{
    Result result(
        link_->connection(),
        (std::string("SELECT ") + kAccountColumns + " FROM accounts WHERE name = $1").c_str(),
        {name});
    if (result.rows() == 1)
        return accountOf(result, 0);
    return std::nullopt;
}

AccountStore::Added PostgresStore::addAccount(const Account& account)
{
    pg_conn* db = link_->connection();
    if (!command(db, "BEGIN"))
        return Added::kFailed;
    Result room(db, "UPDATE counters SET value = value + 1 WHERE name = 'accounts' AND value < $1",
                {std::to_string(mostAccounts())});
    Added added = !room.good()          ? Added::kFailed
                  : room.changed() != 1 ? Added::kFull
                                        : Added::kAdded;
    if (added == Added::kAdded)
    {
        Result insert(db,
                      "INSERT INTO accounts (name, password_hash, email, country, email_flag,"
                      " score) VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT (name) DO NOTHING",
                      {account.name, account.passwordHash, account.email, account.country,
                       std::to_string(account.emailFlag), std::to_string(account.score)});
        added = !insert.good() ? Added::kFailed : insert.changed() != 1 ? Added::kTaken : added;
    }
    if (added != Added::kAdded || !command(db, "COMMIT"))
    {
        command(db, "ROLLBACK");
        return added == Added::kAdded ? Added::kFailed : added;
    }
    return added;
}

bool PostgresStore::setScore(const std::string& name, int score)
{
    Result update(link_->connection(), "UPDATE accounts SET score = $1 WHERE name = $2",
                  {std::to_string(score), name});
    return update.good() && update.changed() == 1;
}

long PostgresStore::rankOf(const std::string& name)
{
    const std::optional<Account> account = find(name);
    if (!account || account->score == kNoScore)
        return -1;
    Result ahead(link_->connection(),
                 "SELECT COUNT(*) FROM accounts WHERE score <> -666666 AND (score > $1 OR "
                 "(score = $1 AND name COLLATE \"C\" < $2 COLLATE \"C\"))",
                 {std::to_string(account->score), name});
    return ahead.rows() == 1 ? static_cast<long>(ahead.integer(0, 0)) : -1;
}

std::size_t PostgresStore::rankedCount()
{
    Result count(link_->connection(), "SELECT COUNT(*) FROM accounts WHERE score <> -666666", {});
    return count.rows() == 1 ? static_cast<std::size_t>(count.integer(0, 0)) : 0;
}

std::vector<Account> PostgresStore::rankedRows(std::size_t first, std::size_t count)
{
    Result rows(link_->connection(),
                (std::string("SELECT ") + kAccountColumns +
                 " FROM accounts WHERE score <> -666666 ORDER BY score DESC, name COLLATE \"C\""
                 " LIMIT $1 OFFSET $2")
                    .c_str(),
                {std::to_string(count), std::to_string(first)});
    std::vector<Account> ranked;
    for (int row = 0; row < rows.rows(); ++row)
        ranked.push_back(accountOf(rows, row));
    return ranked;
}

std::size_t PostgresStore::size()
{
    Result count(link_->connection(), "SELECT value FROM counters WHERE name = 'accounts'", {});
    return count.rows() == 1 ? static_cast<std::size_t>(count.integer(0, 0)) : 0;
}

bool PostgresStore::putKey(const std::string& name, const std::string& hash)
{
    return Result(link_->connection(),
                  "INSERT INTO account_keys (name, key_hash) VALUES ($1, $2) "
                  "ON CONFLICT (name) DO UPDATE SET key_hash = excluded.key_hash",
                  {name, hash})
        .good();
}

std::optional<Account> PostgresStore::findByKeyHash(const std::string& hash)
{
    Result result(link_->connection(),
                  "SELECT a.name, a.password_hash, a.email, a.country, a.email_flag, a.score"
                  " FROM account_keys k JOIN accounts a ON a.name = k.name WHERE k.key_hash = $1",
                  {hash});
    if (result.rows() == 1)
        return accountOf(result, 0);
    return std::nullopt;
}

// --- the sessions' list ---------------------------------------------------------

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
    Result(link_->connection(), "DELETE FROM sessions WHERE server = $1", {server_});
    Result(link_->connection(), "DELETE FROM servers WHERE id = $1", {server_});
}

void PostgresSessionList::upkeep(long long now)
{
    pg_conn* db = link_->connection();
    Result(db,
           "INSERT INTO servers (id, seen) VALUES ($1, EXTRACT(EPOCH FROM now())) "
           "ON CONFLICT (id) DO UPDATE SET seen = excluded.seen",
           {server_});
    // What processes that stopped without a word left behind.
    Result(db,
           "DELETE FROM sessions WHERE server IN (SELECT id FROM servers WHERE seen < "
           "EXTRACT(EPOCH FROM now()) - $1)",
           {std::to_string(kStaleSeconds * 3)});
    nextSignOfLife_ = now + kSignOfLifeMs;
}

bool PostgresSessionList::add(int host, const std::string& name, const std::string& data,
                              std::size_t most)
{
    if (hosts(host))
        return false;
    // The bound holds for the sessions of this process, as for one alone.
    if (size() >= most)
        return false;
    return Result(link_->connection(),
                  "INSERT INTO sessions (server, host, name, data, players, started, created)"
                  " VALUES ($1, $2, $3, $4, 1, 0, EXTRACT(EPOCH FROM clock_timestamp()))",
                  {server_, std::to_string(host), name, data})
        .good();
}

bool PostgresSessionList::hosts(int host)
{
    return Result(link_->connection(), "SELECT 1 FROM sessions WHERE server = $1 AND host = $2",
                  {server_, std::to_string(host)})
               .rows() == 1;
}

void PostgresSessionList::remove(int host)
{
    Result(link_->connection(), "DELETE FROM sessions WHERE server = $1 AND host = $2",
           {server_, std::to_string(host)});
}

void PostgresSessionList::setPlayers(int host, int players)
{
    Result(link_->connection(), "UPDATE sessions SET players = $3 WHERE server = $1 AND host = $2",
           {server_, std::to_string(host), std::to_string(players)});
}

void PostgresSessionList::start(int host)
{
    Result(link_->connection(), "UPDATE sessions SET started = 1 WHERE server = $1 AND host = $2",
           {server_, std::to_string(host)});
}

std::vector<ListedSession> PostgresSessionList::open(std::size_t first, std::size_t count,
                                                     std::size_t& total)
{
    pg_conn* db = link_->connection();
    const char* live = "FROM sessions s JOIN servers v ON v.id = s.server WHERE s.started = 0"
                       " AND v.seen >= EXTRACT(EPOCH FROM now()) - $1";
    const std::string stale = std::to_string(kStaleSeconds);
    Result counted(db, (std::string("SELECT COUNT(*) ") + live).c_str(), {stale});
    total = counted.rows() == 1 ? static_cast<std::size_t>(counted.integer(0, 0)) : 0;
    Result rows(db,
                (std::string("SELECT s.name, s.data, s.players ") + live +
                 " ORDER BY s.created, s.server, s.host LIMIT $2 OFFSET $3")
                    .c_str(),
                {stale, std::to_string(count), std::to_string(first)});
    std::vector<ListedSession> listed;
    for (int row = 0; row < rows.rows(); ++row)
        listed.push_back(
            {rows.text(row, 0), rows.text(row, 1), static_cast<int>(rows.integer(row, 2))});
    return listed;
}

std::size_t PostgresSessionList::size()
{
    Result count(link_->connection(), "SELECT COUNT(*) FROM sessions WHERE server = $1", {server_});
    return count.rows() == 1 ? static_cast<std::size_t>(count.integer(0, 0)) : 0;
}

} // namespace server

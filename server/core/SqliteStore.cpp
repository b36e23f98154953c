#include "SqliteStore.h"

#include "LegacyAccounts.h"
#include "StoreSchema.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace server
{

namespace
{

// One prepared statement, its values bound by position, finalised on scope
// exit. Nothing the peers send is ever part of the SQL text.
class Statement
{
public:
    Statement(sqlite3* db, const char* sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK)
        {
            std::fprintf(stderr, "tennis-server: database: %s\n", sqlite3_errmsg(db));
            statement_ = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(const std::string& text)
    {
        if (statement_ != nullptr)
            sqlite3_bind_text(statement_, ++bound_, text.data(), static_cast<int>(text.size()),
                              SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(long long value)
    {
        if (statement_ != nullptr)
            sqlite3_bind_int64(statement_, ++bound_, value);
        return *this;
    }
    // True for a row; false at the end or on an error.
    bool row() { return statement_ != nullptr && sqlite3_step(statement_) == SQLITE_ROW; }
    // True when the statement ran to its end.
    bool run() { return statement_ != nullptr && sqlite3_step(statement_) == SQLITE_DONE; }
    std::string text(int column) const
    {
        const unsigned char* value = sqlite3_column_text(statement_, column);
        return value != nullptr
                   ? std::string(reinterpret_cast<const char*>(value),
                                 static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)))
                   : std::string();
    }
    long long integer(int column) const { return sqlite3_column_int64(statement_, column); }

private:
    sqlite3_stmt* statement_ = nullptr;
    int bound_ = 0;
};

constexpr const char* kAccountColumns = "name, password_hash, email, country, email_flag, score";

Account accountOf(const Statement& row)
{
    Account account;
    account.name = row.text(0);
    account.passwordHash = row.text(1);
    account.email = row.text(2);
    account.country = row.text(3);
    account.emailFlag = static_cast<int>(row.integer(4));
    account.score = static_cast<int>(row.integer(5));
    return account;
}

// The file made by us with mode 0600 before SQLite opens it: SQLite gives
// its journal files the database's mode.
bool makePrivateFile(const std::string& path, std::string& error)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 || ::fchmod(fd, 0600) != 0)
    {
        error = path + ": " + std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    struct stat status
    {
    };
    const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    ::close(fd);
    if (!regular)
        error = path + ": not a regular file";
    return regular;
}

// The account inserted and the count raised in the caller's transaction.
AccountStore::Added insertAccount(sqlite3* db, const Account& account, std::size_t most)
{
    Statement count(db, "UPDATE counters SET value = value + 1 WHERE name = 'accounts' AND "
                        "value < ?");
    if (!count.bind(static_cast<long long>(most)).run())
        return AccountStore::Added::kFailed;
    if (sqlite3_changes(db) != 1)
        return AccountStore::Added::kFull;
    Statement insert(db, "INSERT INTO accounts (name, password_hash, email, country, email_flag,"
                         " score) VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (name) DO NOTHING");
    if (!insert.bind(account.name)
             .bind(account.passwordHash)
             .bind(account.email)
             .bind(account.country)
             .bind(static_cast<long long>(account.emailFlag))
             .bind(static_cast<long long>(account.score))
             .run())
        return AccountStore::Added::kFailed;
    return sqlite3_changes(db) == 1 ? AccountStore::Added::kAdded : AccountStore::Added::kTaken;
}

} // namespace

SqliteStore::~SqliteStore()
{
    sqlite3_close(db_);
}

bool SqliteStore::execute(const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "tennis-server: database: %s\n", message != nullptr ? message : "?");
    sqlite3_free(message);
    return false;
}

bool SqliteStore::open(const std::string& folder, std::string& error)
{
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    {
        error = folder + ": " + std::strerror(errno);
        return false;
    }
    const std::string path = folder + "/" + kFileName;
    if (!makePrivateFile(path, error))
        return false;
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW,
                        nullptr) != SQLITE_OK)
    {
        error = path + ": " + (db_ != nullptr ? sqlite3_errmsg(db_) : "cannot open");
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    // WAL: a change is one append to the journal; FULL: it is on the disk
    // before the registration is answered.
    if (!execute("PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; PRAGMA foreign_keys = ON;"))
    {
        error = path + ": " + sqlite3_errmsg(db_);
        return false;
    }
    return migrate(error) && importLegacy(folder, error);
}

int SqliteStore::schemaVersion()
{
    Statement version(db_, "PRAGMA user_version");
    return version.row() ? static_cast<int>(version.integer(0)) : -1;
}

bool SqliteStore::migrate(std::string& error)
{
    const int at = schemaVersion();
    if (at < 0 || at > kSchemaSteps.back().version)
    {
        error = "the accounts database is of schema " + std::to_string(at) +
                ", newer than this server's";
        return false;
    }
    for (const SchemaStep& step : kSchemaSteps)
    {
        if (step.version <= at)
            continue;
        const std::string sql = std::string("BEGIN IMMEDIATE;") + step.sql +
                                "PRAGMA user_version = " + std::to_string(step.version) +
                                ";COMMIT;";
        if (!execute(sql.c_str()))
        {
            execute("ROLLBACK");
            error = "cannot bring the accounts database to schema " + std::to_string(step.version);
            return false;
        }
    }
    return true;
}

bool SqliteStore::importLegacy(const std::string& folder, std::string& error)
{
    const std::string path = folder + "/" + kLegacyFileName;
    struct stat status
    {
    };
    if (::lstat(path.c_str(), &status) != 0)
        return true;
    Statement done(db_, "SELECT accounts FROM imports WHERE file = ?");
    if (done.bind(kLegacyFileName).row())
        return true;
    std::vector<Account> accounts;
    if (!readLegacyAccounts(path, accounts, error))
        return false;
    if (!execute("BEGIN IMMEDIATE"))
        return false;
    std::size_t imported = 0;
    for (const Account& account : accounts)
    {
        const Added added = insertAccount(db_, account, mostAccounts());
        if (added == Added::kFailed)
        {
            execute("ROLLBACK");
            error = path + ": cannot import";
            return false;
        }
        imported += added == Added::kAdded ? 1 : 0;
    }
    Statement record(db_, "INSERT INTO imports (file, accounts) VALUES (?, ?)");
    if (!record.bind(kLegacyFileName).bind(static_cast<long long>(imported)).run() ||
        !execute("COMMIT"))
    {
        execute("ROLLBACK");
        error = path + ": cannot import";
        return false;
    }
    std::printf("tennis-server: imported %zu accounts of %s\n", imported, path.c_str());
    return true;
}

std::optional<Account> SqliteStore::find(const std::string& name)
{
    Statement query(
        db_, (std::string("SELECT ") + kAccountColumns + " FROM accounts WHERE name = ?").c_str());
    if (query.bind(name).row())
        return accountOf(query);
    return std::nullopt;
}

AccountStore::Added SqliteStore::addAccount(const Account& account)
{
    if (!execute("BEGIN IMMEDIATE"))
        return Added::kFailed;
    const Added added = insertAccount(db_, account, mostAccounts());
    if (added != Added::kAdded || !execute("COMMIT"))
    {
        execute("ROLLBACK");
        return added == Added::kAdded ? Added::kFailed : added;
    }
    return added;
}

bool SqliteStore::setScore(const std::string& name, int score)
{
    Statement update(db_, "UPDATE accounts SET score = ? WHERE name = ?");
    return update.bind(static_cast<long long>(score)).bind(name).run() && sqlite3_changes(db_) == 1;
}

long SqliteStore::rankOf(const std::string& name)
{
    const std::optional<Account> account = find(name);
    if (!account || account->score == kNoScore)
        return -1;
    Statement ahead(db_, "SELECT COUNT(*) FROM accounts WHERE score <> -666666 AND "
                         "(score > ?1 OR (score = ?1 AND name < ?2))");
    return ahead.bind(static_cast<long long>(account->score)).bind(name).row()
               ? static_cast<long>(ahead.integer(0))
               : -1;
}

std::size_t SqliteStore::rankedCount()
{
    Statement count(db_, "SELECT COUNT(*) FROM accounts WHERE score <> -666666");
    return count.row() ? static_cast<std::size_t>(count.integer(0)) : 0;
}

std::vector<Account> SqliteStore::rankedRows(std::size_t first, std::size_t count)
{
    Statement rows(db_, (std::string("SELECT ") + kAccountColumns +
                         " FROM accounts WHERE score <> -666666 ORDER BY score DESC, name"
                         " LIMIT ? OFFSET ?")
                            .c_str());
    rows.bind(static_cast<long long>(count)).bind(static_cast<long long>(first));
    std::vector<Account> ranked;
    while (rows.row())
        ranked.push_back(accountOf(rows));
    return ranked;
}

std::size_t SqliteStore::size()
{
    Statement count(db_, "SELECT value FROM counters WHERE name = 'accounts'");
    return count.row() ? static_cast<std::size_t>(count.integer(0)) : 0;
}

bool SqliteStore::putKey(const std::string& name, const std::string& hash)
{
    Statement put(db_, "INSERT INTO account_keys (name, key_hash) VALUES (?, ?) "
                       "ON CONFLICT (name) DO UPDATE SET key_hash = excluded.key_hash");
    return put.bind(name).bind(hash).run();
}

std::optional<Account> SqliteStore::findByKeyHash(const std::string& hash)
{
    Statement query(db_, "SELECT a.name, a.password_hash, a.email, a.country, a.email_flag,"
                         " a.score FROM account_keys k JOIN accounts a ON a.name = k.name"
                         " WHERE k.key_hash = ?");
    if (query.bind(hash).row())
        return accountOf(query);
    return std::nullopt;
}

} // namespace server

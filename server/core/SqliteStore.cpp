/*
 * Stores accounts, their key hashes and the counts behind the ranking over one SQLite connection.
 * Opening runs in a fixed order: private file, connection, integrity check, journal settings,
 * schema steps, then the import of the old accounts file. After that a call borrows a kept
 * statement through Statement, which binds, steps and resets it. A change runs inside a Write and
 * counts as made only once its done() returns true; an early return gives it up. Lookups tell a
 * failed read apart from a missing row.
 */
#include "SqliteStore.h"

#include "LegacyAccounts.h"
#include "LogWriter.h"
#include "StoreQueries.h"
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

void logFailure(sqlite3* db, int code)
{
    // An extended result code carries its primary code in the low byte: 779 (a corrupt index) &
    // 0xff is 11, SQLITE_CORRUPT.
    const int primary = code & 0xff;
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
        logError("tennis-server: database: the accounts database is damaged (%s)\n",
                 sqlite3_errmsg(db));
    else
        logError("tennis-server: database: %s\n", sqlite3_errmsg(db));
}

} // namespace

// A kept statement, its values bound by name ($1, $2...), reset for its
// next use on scope exit. Nothing the peers send is ever part of the SQL.
class SqliteStore::Statement
{
public:
    // The statement is null when it could not be prepared: binds then do nothing and the first
    // step fails, so callers check only the end of the chain. Two live objects of the same SQL
    // would share one sqlite3_stmt and disturb each other.
    Statement(SqliteStore& store, const char* sql) : db_(store.db_), statement_(store.prepared(sql))
    {
    }
    ~Statement()
    {
        if (statement_ != nullptr)
        {
            // A statement left on a row would keep its read transaction open. Resetting does not
            // drop the bound values, hence the second call.
            sqlite3_reset(statement_);
            sqlite3_clear_bindings(statement_);
        }
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(const std::string& text)
    {
        // SQLITE_TRANSIENT makes SQLite copy the text, so a temporary may be passed; the explicit
        // length keeps any zero byte inside it.
        if (const int at = next())
            sqlite3_bind_text(statement_, at, text.data(), static_cast<int>(text.size()),
                              SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(long long value)
    {
        if (const int at = next())
            sqlite3_bind_int64(statement_, at, value);
        return *this;
    }
    // True for a row; false at the end or on an error (then failed()).
    bool row() { return step() == SQLITE_ROW; }
    // True when the statement ran to its end.
    bool run() { return step() == SQLITE_DONE; }
    bool failed() const { return failed_; }
    std::string text(int column) const
    {
        // The text is asked for before its length: the first call may convert the value, and the
        // length is then that of the converted form. NULL reads as an empty string.
        const unsigned char* value = sqlite3_column_text(statement_, column);
        return value != nullptr
                   ? std::string(reinterpret_cast<const char*>(value),
                                 static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)))
                   : std::string();
    }
    long long integer(int column) const { return sqlite3_column_int64(statement_, column); }

private:
    // The index of the next parameter by its name: the first bind fills $1, the second $2,
    // wherever they stand in the SQL. It is 0, and the bind is skipped, when the statement has no
    // such parameter.
    int next()
    {
        if (statement_ == nullptr)
            return 0;
        // Built by appending: GCC 12 warns falsely on a literal plus a
        // temporary string.
        std::string name(1, '$');
        name += std::to_string(++bound_);
        return sqlite3_bind_parameter_index(statement_, name.c_str());
    }
    int step()
    {
        if (statement_ == nullptr)
        {
            // Not logged here, since prepared() already logged why there is no statement.
            failed_ = true;
            return SQLITE_ERROR;
        }
        const int code = sqlite3_step(statement_);
        if (code != SQLITE_ROW && code != SQLITE_DONE)
        {
            failed_ = true;
            logFailure(db_, code);
        }
        return code;
    }

    sqlite3* db_;
    sqlite3_stmt* statement_;
    // Only ever rises, so one object serves one set of values; a loop makes a new one each time
    // round.
    int bound_ = 0;
    bool failed_ = false;
};

namespace
{

// Reads by position: the order must stay that of the account columns in StoreQueries.h, including
// the list kFindByKeyHash spells out itself.
Account accountOf(const SqliteStore::Statement& row)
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
    // The mode given to open() applies only to a file it creates; fchmod brings an existing one to
    // 0600 as well. O_NOFOLLOW refuses a symbolic link in the file's place.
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
    // Asked of the descriptor, so the answer is about the very file opened. It is closed before
    // SQLite opens the file, because closing any descriptor of a file drops the process's POSIX
    // locks on it.
    const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    ::close(fd);
    if (!regular)
        error = path + ": not a regular file";
    return regular;
}

} // namespace

SqliteStore::~SqliteStore()
{
    // Runs while the connection and this class's overrides still exist. The statements go next, as
    // sqlite3_close refuses a connection that still has some.
    endTurns();
    for (const auto& [sql, statement] : prepared_)
        sqlite3_finalize(statement);
    sqlite3_close(db_);
}

sqlite3_stmt* SqliteStore::prepared(const char* sql)
{
    // The key is the pointer, not the text: `sql` must be a constant that lives as long as the
    // store, or a reused address would find another statement. A failed preparation is not kept,
    // so the next use tries again.
    const auto found = prepared_.find(sql);
    if (found != prepared_.end())
        return found->second;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
        SQLITE_OK)
    {
        logError("tennis-server: database: %s\n", sqlite3_errmsg(db_));
        sqlite3_finalize(statement);
        return nullptr;
    }
    prepared_[sql] = statement;
    return statement;
}

bool SqliteStore::beginTransaction()
{
    // Takes the write lock at once, so that a write never fails half-way
    // for want of it.
    return execute("BEGIN IMMEDIATE");
}

// Takes several statements in one string; the first to fail stops the rest, and a transaction
// begun in the string can then be left open.
bool SqliteStore::execute(const char* sql)
{
    char* message = nullptr;
    const int code = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
    sqlite3_free(message);
    if (code == SQLITE_OK)
        return true;
    logFailure(db_, code);
    return false;
}

// A damaged file is refused before anything is read from it or written to
// it: answering from it would pass lost accounts off as unknown names.
bool SqliteStore::check(const std::string& path, std::string& error)
{
    sqlite3_stmt* statement = nullptr;
    std::string found;
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &statement, nullptr) == SQLITE_OK)
    {
        int code;
        while ((code = sqlite3_step(statement)) == SQLITE_ROW)
        {
            const unsigned char* line = sqlite3_column_text(statement, 0);
            const std::string text = line != nullptr ? reinterpret_cast<const char*>(line) : "";
            // A sound file gives the single row "ok", a damaged one a row for each problem. Past
            // 400 bytes no further problem is added to the message.
            if (text != "ok" && found.size() < 400)
                found += (found.empty() ? "" : "; ") + text;
        }
        // A check that broke off before naming a problem must not pass as a sound file, which an
        // empty `found` would mean.
        if (code != SQLITE_DONE && found.empty())
            found = sqlite3_errmsg(db_);
    }
    else
        found = sqlite3_errmsg(db_);
    sqlite3_finalize(statement);
    if (found.empty())
        return true;
    error = path + " is damaged (" + found +
            "). Stop the server, then restore the file from a backup, or rescue what is left"
            " with: sqlite3 " +
            path +
            " .recover | sqlite3 recovered.db (and put recovered.db"
            " in its place)";
    return false;
}

namespace
{

// How often a statement of the opening work asks whether to stop: a few
// times a millisecond.
constexpr int kStepsBetweenStopChecks = 20000;
// How often the import asks between its accounts.
constexpr std::size_t kAccountsBetweenStopChecks = 1024;

// A progress handler's non-zero answer makes SQLite interrupt the running statement.
int stopInterrupts(void* stopAsked)
{
    return (*static_cast<const StopAsked*>(stopAsked))() ? 1 : 0;
}

} // namespace

bool SqliteStore::open(const std::string& folder, std::string& error, const StopAsked& stopAsked)
{
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    {
        error = folder + ": " + std::strerror(errno);
        return false;
    }
    const std::string path = folder + "/" + kFileName;
    if (!makePrivateFile(path, error))
        return false;
    // One thread uses the connection: no mutex around each call, and no
    // count of the library's memory, whose mutex every allocation took.
    static const bool configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    (void)configured;
    // No SQLITE_OPEN_CREATE: the file exists by now, and SQLite takes an empty file as an empty
    // database.
    if (sqlite3_open_v2(path.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
    {
        // A failed open usually still leaves a handle, which holds the message; the destructor
        // closes it.
        error = path + ": " + (db_ != nullptr ? sqlite3_errmsg(db_) : "cannot open");
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    // A stop during a long statement (the check of a large file, an
    // upgrade) would otherwise wait for its end; an interrupted one changes
    // nothing.
    if (stopAsked)
        sqlite3_progress_handler(db_, kStepsBetweenStopChecks, stopInterrupts,
                                 const_cast<StopAsked*>(&stopAsked));
    const bool opened = openChecked(folder, path, stopAsked, error);
    // The handler points at the caller's `stopAsked`, which may be gone after this call.
    sqlite3_progress_handler(db_, 0, nullptr, nullptr);
    return opened;
}

bool SqliteStore::openChecked(const std::string& folder, const std::string& path,
                              const StopAsked& stopAsked, std::string& error)
{
    // Comes first because switching to WAL writes to the file. The settings come before the schema
    // steps, since SQLite ignores a change of foreign_keys inside a transaction.
    if (!check(path, error))
        return false;
    // WAL: a change is one append to the journal; FULL: it is on the disk
    // before the registration is answered.
    if (!execute("PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; PRAGMA foreign_keys = ON;"))
    {
        error = path + ": " + sqlite3_errmsg(db_);
        return false;
    }
    return migrate(error) && importLegacy(folder, stopAsked, error);
}

// A new database answers 0, so every step of a higher version runs on it; -1 means the version
// could not be read.
int SqliteStore::schemaVersion()
{
    Statement version(*this, "PRAGMA user_version");
    return version.row() ? static_cast<int>(version.integer(0)) : -1;
}

bool SqliteStore::migrate(std::string& error)
{
    const int at = schemaVersion();
    // Taking the last step as the newest needs kSchemaSteps in rising order of version.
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
        // The version changes in the step's own transaction, so a crash leaves both or neither,
        // and steps already committed stay. The string is built anew for each step, so it goes
        // through execute() and not the cache keyed by address.
        const std::string sql = std::string("BEGIN IMMEDIATE;") + step.sql + step.sqliteAfter +
                                "PRAGMA user_version = " + std::to_string(step.version) +
                                ";COMMIT;";
        if (!execute(sql.c_str()))
        {
            // The failed string stopped before its COMMIT; without this the transaction could stay
            // open and the next BEGIN would fail.
            execute("ROLLBACK");
            error = "cannot bring the accounts database to schema " + std::to_string(step.version);
            return false;
        }
    }
    return true;
}

// In one transaction: a stop or a failure part-way leaves the store as it
// was, and the next start imports the file from its beginning.
bool SqliteStore::importLegacy(const std::string& folder, const StopAsked& stopAsked,
                               std::string& error)
{
    const std::string path = folder + "/" + kLegacyFileName;
    struct stat status
    {
    };
    if (::lstat(path.c_str(), &status) != 0)
        return true;
    Statement done(*this, "SELECT accounts FROM imports WHERE file = $1");
    if (done.bind(kLegacyFileName).row())
        return true;
    LegacyAccounts file;
    if (!file.open(path, error))
        return false;
    logLine("tennis-server: importing %s (%lld bytes)\n", path.c_str(), file.size());
    Write write(*this);
    std::size_t read = 0;
    std::size_t imported = 0;
    std::size_t full = 0;
    Account account;
    bool failed = !write.begun();
    while (!failed && file.next(account, error))
    {
        // Asked at the 1024th account, the 2048th and so on. Returning here leaves `write` without
        // its done(), so nothing imported so far is kept.
        if (++read % kAccountsBetweenStopChecks == 0 && stopAsked && stopAsked())
        {
            error = path + ": import stopped";
            return false;
        }
        const Added added = insertAccount(account, write);
        failed = added == Added::kFailed;
        imported += added == Added::kAdded ? 1 : 0;
        full += added == Added::kFull ? 1 : 0;
    }
    // next() ends the loop both at the end of the file and on a failure; only `error` tells them
    // apart, so it must be empty when this method is called.
    if (!error.empty())
        return false;
    // Written in the same transaction as the accounts: this row is what makes later starts skip
    // the file.
    Statement record(*this, "INSERT INTO imports (file, accounts) VALUES ($1, $2)");
    if (failed || !record.bind(kLegacyFileName).bind(static_cast<long long>(imported)).run() ||
        !write.done())
    {
        error = path + ": cannot import";
        return false;
    }
    logLine("tennis-server: imported %zu accounts of %s\n", imported, path.c_str());
    // The file is recorded as imported all the same, so a later start with a higher limit does not
    // read it again.
    if (full > 0)
        logLine("tennis-server: warning: %zu accounts of %s not imported: the store holds its "
                "most accounts (--most-accounts)\n",
                full, path.c_str());
    return true;
}

Lookup SqliteStore::lookup(const char* sql, const std::string& value)
{
    Statement query(*this, sql);
    if (query.bind(value).row())
        return Lookup(accountOf(query));
    // row() is false for an unknown value and for an error alike; failed() separates them.
    return query.failed() ? Lookup::failure() : Lookup();
}

Lookup SqliteStore::find(const std::string& name)
{
    return lookup(query::kFind, name);
}

Lookup SqliteStore::findByKeyHash(const std::string& hash)
{
    return lookup(query::kFindByKeyHash, hash);
}

// Each key is a (level, bucket) pair. Stops at the first failure, leaving it to the caller's
// transaction to undo the changes already made.
bool SqliteStore::applyCounts(const CountChanges& changes)
{
    for (const auto& [at, change] : changes)
    {
        Statement count(*this, query::kChangeCount);
        if (!count.bind(static_cast<long long>(at.first)).bind(at.second).bind(change).run())
            return false;
    }
    return true;
}

// The account inserted and the count raised, in the caller's write.
AccountStore::Added SqliteStore::insertAccount(const Account& account, Write& write)
{
    // Tests the limit and raises the count in one UPDATE: with a limit of 1000 and 1000 accounts
    // no row matches, no row changes, and the store is full.
    Statement room(*this, query::kTakeRoom);
    if (!room.bind(static_cast<long long>(mostAccounts())).run())
        return Added::kFailed;
    if (sqlite3_changes(db_) != 1)
        return Added::kFull;
    Statement insert(*this, query::kInsert);
    if (!insert.bind(account.name)
             .bind(account.passwordHash)
             .bind(account.email)
             .bind(account.country)
             .bind(static_cast<long long>(account.emailFlag))
             .bind(static_cast<long long>(account.score))
             .run())
        return Added::kFailed;
    // A name already there is no error: ON CONFLICT DO NOTHING runs to its end with no row
    // changed.
    if (sqlite3_changes(db_) != 1)
        return Added::kTaken;
    write.count(kNoScore, account.score);
    return Added::kAdded;
}

AccountStore::Added SqliteStore::addAccount(const Account& account)
{
    Write write(*this);
    if (!write.begun())
        return Added::kFailed;
    const Added added = insertAccount(account, write);
    // Without done() the room insertAccount() took for a taken name is given back.
    if (added != Added::kAdded)
        return added;
    return write.done() ? added : Added::kFailed;
}

bool SqliteStore::setPasswordHash(const std::string& name, const std::string& hash)
{
    Write write(*this);
    Statement update(*this, query::kSetPasswordHash);
    // An unknown name updates no row, which makes the result false. The changed rows are read
    // before done(), which may run statements of its own.
    return write.begun() && update.bind(hash).bind(name).run() && sqlite3_changes(db_) == 1 &&
           write.done();
}

bool SqliteStore::setScore(const std::string& name, int score)
{
    Write write(*this);
    if (!write.begun())
        return false;
    // Read after the write has begun, so that the score taken out of the counts is the one the
    // update replaces.
    const Lookup account = find(name);
    if (!account)
        return false;
    Statement update(*this, query::kSetScore);
    if (!update.bind(static_cast<long long>(score)).bind(name).run() || sqlite3_changes(db_) != 1)
        return false;
    write.count(account->score, score);
    return write.done();
}

long SqliteStore::rankOf(const Account& account)
{
    if (account.score == kNoScore)
        return kUnranked;
    // Sums one range of buckets per level, each level 16 times coarser. For a score of 100, level
    // 0 counts the scores 101 to 111, level 1 those from 112 to 255, and so on, so that eight
    // ranges cover every better score once.
    Statement better(*this, query::kBetterScores);
    for (const long long bound : query::betterScoreBounds(account.score))
        better.bind(bound);
    if (!better.row())
        return kRankFailed;
    const long long ahead = better.integer(0) + pendingAhead(account.score);
    // Equal scores rank by name. With 3 better scores, none pending and 2 ties of an earlier name
    // the result is 5; the first account has 0.
    Statement ties(*this, query::kTiesAhead);
    if (!ties.bind(static_cast<long long>(account.score)).bind(account.name).row())
        return kRankFailed;
    return static_cast<long>(ahead + ties.integer(0));
}

// Appends without clearing, so that two queries can fill one page; rows read before a failure stay
// in the vector.
bool SqliteStore::rows(Statement& statement, std::vector<Account>& rows)
{
    while (statement.row())
        rows.push_back(accountOf(statement));
    return !statement.failed();
}

bool SqliteStore::rankedAfter(const Account* from, std::size_t count, std::vector<Account>& found)
{
    // Worked out anew at each use: for a count of 5, two rows of the same score leave 3 for the
    // lower ones. `found` must not hold more than `count` on entry, as the difference would wrap
    // to a negative LIMIT, which SQLite reads as no limit.
    const auto wanted = [&] { return static_cast<long long>(count - found.size()); };
    if (from == nullptr)
    {
        Statement top(*this, query::kTop);
        return rows(top.bind(wanted()), found);
    }
    Statement same(*this, query::kSameScoreAfter);
    if (!rows(same.bind(static_cast<long long>(from->score)).bind(from->name).bind(wanted()),
              found))
        return false;
    if (found.size() >= count)
        return true;
    Statement lower(*this, query::kLowerScores);
    return rows(lower.bind(static_cast<long long>(from->score)).bind(wanted()), found);
}

// Gives the nearest first, so the rows run up the ranking: with A 30, B 20 and C 20, two rows
// before C are B, then A.
bool SqliteStore::rankedBefore(const Account& from, std::size_t count, std::vector<Account>& found)
{
    const auto wanted = [&] { return static_cast<long long>(count - found.size()); };
    Statement same(*this, query::kSameScoreBefore);
    if (!rows(same.bind(static_cast<long long>(from.score)).bind(from.name).bind(wanted()), found))
        return false;
    if (found.size() >= count)
        return true;
    Statement higher(*this, query::kHigherScores);
    return rows(higher.bind(static_cast<long long>(from.score)).bind(wanted()), found);
}

Board SqliteStore::boardOfKey(const std::string& key, bool aroundPlayer, std::size_t count,
                              Lookup& player)
{
    Statement read(*this, aroundPlayer ? query::kSqliteBoardAroundKey : query::kSqliteBoardOfKey);
    // Around a player one row is the player's own, so a count of 10 asks for up to 9 in each part,
    // enough if all neighbours are on one side. `count` must then be at least 1.
    read.bind(keyHash(key)).bind(static_cast<long long>(aroundPlayer ? count - 1 : count));
    BoardParts parts;
    while (read.row())
        parts.add(read.integer(0), read.text(1), read.integer(2), read.integer(3));
    if (read.failed())
    {
        player = Lookup::failure();
        return Board::failure();
    }
    Board board = boardOfParts(parts, aroundPlayer, count, true);
    // Moved out only after boardOfParts() has used the parts.
    player = std::move(parts.player);
    return board;
}

// Reads the kept counter instead of counting rows; 0 can also mean that the read failed.
std::size_t SqliteStore::size()
{
    Statement count(*this, query::kSize);
    return count.row() ? static_cast<std::size_t>(count.integer(0)) : 0;
}

// A name that already has a key gets the new hash in its place, so the old key no longer finds the
// account.
bool SqliteStore::putKey(const std::string& name, const std::string& hash)
{
    Write write(*this);
    Statement put(*this, query::kPutKey);
    return write.begun() && put.bind(name).bind(hash).run() && write.done();
}

} // namespace server

// The web script's accounts: unique user names with a salted password hash,
// e-mail, country, e-mail flag and score, and the account keys that logins
// hand out (kept as hashes). One interface over the back ends that keep
// them: SQLite in the data folder, or a PostgreSQL database shared by
// several server processes.
#pragma once

#include "CountChanges.h"
#include "LogWriter.h"

#include <cstddef>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace server
{

class PollLoop;

struct Account
{
    std::string name;
    // "$argon2id$..." (libsodium's string form); older stores also hold
    // "pbkdf2-sha256$iterations$salt$hash", hex.
    std::string passwordHash;
    std::string email;
    std::string country;
    int emailFlag = 0;
    int score = -666666;
};

// One account read from the store: found, absent, or a store that could
// not answer (unreachable or damaged), which must never pass for absent.
class Lookup
{
public:
    Lookup() = default;
    explicit Lookup(Account account) : account_(std::move(account)), state_(State::kFound) {}
    static Lookup failure();

    bool failed() const { return state_ == State::kFailed; }
    bool has_value() const { return state_ == State::kFound; }
    explicit operator bool() const { return has_value(); }
    const Account& operator*() const { return account_; }
    const Account* operator->() const { return &account_; }
    operator std::optional<Account>() const
    {
        return has_value() ? std::optional<Account>(account_) : std::nullopt;
    }

private:
    enum class State
    {
        kAbsent,
        kFound,
        kFailed,
    };
    Account account_;
    State state_ = State::kAbsent;
};

// A page of the ranking: its rows, the place of the first (from 0) and the
// player's own place (-1: no score). `good` is false when the store failed.
struct Board
{
    static Board failure()
    {
        Board board;
        board.good = false;
        return board;
    }
    bool good = true;
    long own = -1;
    std::size_t first = 0;
    std::vector<Account> rows;
};

// Whether the process was asked to stop: long work checks it as it goes.
using StopAsked = std::function<bool()>;

// The whole text as a decimal int; false when it is not one.
bool parseInt(const std::string& text, int& value);

class AccountStore
{
public:
    static constexpr int kNoScore = -666666;
    // Far above the players of one network, far below what fills a disk.
    static constexpr std::size_t kDefaultMostAccounts = 1000000;
    static constexpr long kUnranked = -1;
    static constexpr long kRankFailed = -2;

    enum class Added
    {
        kAdded,
        kTaken,
        kFull,
        kFailed,
    };

    virtual ~AccountStore() = default;

    virtual Lookup find(const std::string& name) = 0;
    // The same given to `then`: at once, or from the loop later for a back
    // end that reads without waiting once serveOn gave it the loop.
    using Found = std::function<void(Lookup account)>;
    virtual void findAccount(const std::string& name, Found then);
    // Hashes the password on the calling thread and adds the account.
    Added add(const std::string& name, const std::string& password, const std::string& email,
              const std::string& country, int emailFlag);
    // Adds an account whose password is hashed already, in one transaction.
    virtual Added addAccount(const Account& account) = 0;
    // The same given to `then`, kAdded only once the account is durable:
    // after the turn's commit, or from the loop later for a back end that
    // writes without waiting once serveOn gave it the loop.
    // `wanted`, when given, says whether its player still waits: one that
    // stopped before the commit makes no account (kFailed).
    using AccountAdded = std::function<void(Added added)>;
    virtual void createAccount(const Account& account, AccountAdded then,
                               std::function<bool()> wanted = {});
    // Replaces the account's password hash (a stronger kind at its login).
    virtual bool setPasswordHash(const std::string& name, const std::string& hash) = 0;
    // The same given to `then`: at once, or from the loop later for a back
    // end that writes without waiting once serveOn gave it the loop.
    virtual void replacePasswordHash(const std::string& name, const std::string& hash,
                                     std::function<void(bool kept)> then);
    bool passwordMatches(const Account& account, const std::string& password) const;
    // A fresh random key that replaces the account's older one; empty when
    // it cannot be made or kept.
    std::string newKey(const std::string& name);
    // The same given to `then` once the key is durable (empty when it was
    // not made or not kept): after the turn's commit, or from the loop
    // later for a back end that writes without waiting.
    using KeyMade = std::function<void(std::string key)>;
    virtual void issueKey(const std::string& name, KeyMade then);
    // The account of a key, none, or a failed store.
    Lookup byKey(const std::string& key);
    // The same given to `then`: at once, or from the loop later for a back
    // end that reads without waiting once serveOn gave it the loop.
    virtual void accountOfKey(const std::string& key, Found then);
    virtual bool setScore(const std::string& name, int score) = 0;
    // The score of the account of a key replaced: the account as it was
    // (its name and its old score at least), none for an unknown key, or a
    // failed store.
    virtual Lookup setScoreOfKey(const std::string& key, int score);
    // The same given to `then` once the change is durable: the account
    // (its name at least), none for an unknown key, or a failed store, the
    // change then not acknowledged. At once or after the turn's commit, or
    // from the loop later for a back end that writes without waiting once
    // serveOn gave it the loop.
    using ScoreSet = std::function<void(Lookup account)>;
    virtual void uploadScore(const std::string& key, int score, ScoreSet then);

    // The ranking: accounts with a score, best first, ties by name.
    // The account's place in it from 0, kUnranked when it has no score,
    // kRankFailed when the store failed.
    virtual long rankOf(const Account& account) = 0;
    // Up to `count` ranked accounts after `from` in the ranking (from the
    // top when null), in order; false when the store failed.
    virtual bool rankedAfter(const Account* from, std::size_t count,
                             std::vector<Account>& rows) = 0;
    // Up to `count` ranked accounts before `from`, nearest first.
    virtual bool rankedBefore(const Account& from, std::size_t count,
                              std::vector<Account>& rows) = 0;
    // The first `count` rows, with the player's place when one is given.
    Board top(const Account* player, std::size_t count);
    // `count` rows with the player about the middle, as near the middle as
    // the ends of the ranking let it be.
    Board around(const Account& player, std::size_t count);
    // The board of the player of a key, `player` set to its account (or to
    // none, or to a failed lookup): the top of the table, or the rows
    // around the player (none without the player). A back end may read it
    // all at once; the player and the rows then carry names and scores only.
    virtual Board boardOfKey(const std::string& key, bool aroundPlayer, std::size_t count,
                             Lookup& player);
    // The same given to `then`: at once, or from the loop later for a back
    // end that reads without waiting once serveOn gave it the loop.
    using BoardRead = std::function<void(Lookup player, Board board)>;
    virtual void readBoard(const std::string& key, bool aroundPlayer, std::size_t count,
                           BoardRead then);
    virtual void serveOn(PollLoop&) {}
    virtual std::size_t size() = 0;

    void setMostAccounts(std::size_t most) { mostAccounts_ = most; }
    std::size_t mostAccounts() const { return mostAccounts_; }

    // The writes of one turn of the server's loop go into one transaction,
    // committed by commitTurn; without turns every write commits alone.
    void useTurns(bool on) { turns_ = on; }
    // Calls `then` once everything written so far is durable: at once when
    // nothing waits for a commit, else after the turn's commit, with false
    // when that commit failed.
    void afterCommit(std::function<void(bool committed)> then);
    // Commits the turn's writes and calls what waited on them.
    bool commitTurn();

    // How a password is kept: Argon2id at libsodium's interactive limits.
    // Empty when it cannot be made.
    static std::string hashPassword(const std::string& password);
    // The older form, kept for stores of earlier servers and their tests.
    static std::string pbkdf2Hash(const std::string& password, int iterations);
    static bool verifyPassword(const std::string& stored, const std::string& password);
    // Whether a hash is of an older kind than hashPassword makes.
    static bool needsRehash(const std::string& stored);
    // How a key is kept: its SHA-256, hex.
    static std::string keyHash(const std::string& key);

protected:
    // A fresh random key; empty when none can be made.
    static std::string randomKey();
    // Keeps `hash` as the account's one key.
    virtual bool putKey(const std::string& name, const std::string& hash) = 0;
    virtual Lookup findByKeyHash(const std::string& hash) = 0;

    // The board of `count` rows about a ranked player at `own`: `before`
    // the rows ahead (nearest first), `after` those behind.
    static Board window(long own, const Account& player, const std::vector<Account>& before,
                        std::vector<Account> after, std::size_t count);

    // A board read in one statement (kBoardOfKey, kBoardAroundKey): the
    // player's row with its place (part 0) and the parts of the rows.
    struct BoardParts
    {
        Lookup player;
        long own = kUnranked;
        std::vector<Account> parts[5];
        void add(long long part, std::string name, long long score, long long place);
    };
    // The board of what was read; the counts pending in the turn added
    // `withPending` (a read on the connection of the turn's writes).
    Board boardOfParts(BoardParts& read, bool aroundPlayer, std::size_t count, bool withPending);

    // The back end's transactions and savepoints (SQL without values).
    virtual bool execute(const char* sql) = 0;
    virtual bool beginTransaction() { return execute("BEGIN"); }

    using CountChanges = server::CountChanges;
    // Applies the changes in the open transaction, in their order, or has
    // them sent with the commit that follows (which reports their failure).
    virtual bool applyCounts(const CountChanges& changes) = 0;
    // Whether a statement since the last clearConflict failed for another
    // transaction's locks (a deadlock or a serialization failure): the
    // write is worth trying again.
    virtual bool conflicted() const { return false; }
    virtual void clearConflict() {}
    // The changes of the turn's writes not yet applied to the table, for
    // the accounts ahead of `score`: what a rank adds to the table's count.
    long long pendingAhead(int score) const { return pending_.ahead(score); }
    // The turn's changes not yet applied.
    const CountChanges& pending() const { return pending_; }

    // Runs `attempt` (a write) again while it fails for another process's
    // locks, a few times: before each new try the turn's writes so far are
    // committed, so that this process holds nothing the other waits for.
    template <typename Attempt> auto retried(Attempt attempt)
    {
        for (int tries = 1;; ++tries)
        {
            clearConflict();
            auto result = attempt();
            if (!conflicted() || tries == kMostTries)
                return result;
            logError("tennis-server: database: a write met another server's; "
                     "tried again\n");
            settleTurn();
        }
    }

    // One write: its statements all happen or none does. Inside a turn it
    // is a savepoint of the turn's transaction, else a transaction.
    class Write
    {
    public:
        explicit Write(AccountStore& store);
        ~Write();
        Write(const Write&) = delete;
        Write& operator=(const Write&) = delete;
        bool begun() const { return begun_; }
        // The counts' change of an account's score going from `from` to
        // `to`, applied with the write's other changes.
        void count(int from, int to) { changes_.move(from, to); }
        // Keeps what the write did; false when that failed.
        bool done();

    private:
        AccountStore& store_;
        CountChanges changes_;
        bool begun_ = false;
        bool finished_ = false;
    };

    // The transaction of the turn is gone with its connection: what waited
    // on it fails.
    void turnLost();
    // At the store's end: the turn's writes kept, nobody called back.
    void endTurns();

    // How many times a write that met another process's locks is tried.
    static constexpr int kMostTries = 4;

private:
    // The turn's count changes applied and the turn committed, the counts
    // tried again while they meet another process's.
    bool commitPending();
    // The open turn committed, or rolled back when that failed.
    bool finishTurn();
    // Commits the turn so far; what waited on it hears at commitTurn.
    void settleTurn();

    std::size_t mostAccounts_ = kDefaultMostAccounts;
    CountChanges pending_;
    bool turns_ = false;
    bool turnOpen_ = false;
    std::vector<std::function<void(bool)>> waiting_;
};

} // namespace server

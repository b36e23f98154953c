// The account store and the sessions' list of several server processes:
// one PostgreSQL database (libpq) that every process behind one address
// opens. Values travel as parameters, never inside the SQL text. The schema
// is brought up to date under an advisory lock, so that processes starting
// together do not race.
#pragma once

#include "AccountStore.h"
#include "SessionList.h"

#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

struct pg_conn;
struct pg_result;

namespace server
{

class PostgresPipeline;

// One connection, waited on: shared by the store and the list of one
// process for their start-up (the schema, the import) and for callers
// without a loop; once serveOn gave them the loop, their pipelined
// connections serve instead (the loop never waits on this one). A lost
// connection is opened again when next needed, at most once a back-off
// (doubling up to a second) while the database stays away; a statement
// outside a transaction is then tried once more. Each statement is prepared
// once per connection.
class PostgresLink
{
public:
    static constexpr long long kFirstBackOffMs = 50;
    static constexpr long long kLongestBackOffMs = 1000;
    static constexpr long long kConnectMs = 3000;

    ~PostgresLink();
    // Connects to the URL and brings the schema up to date; the work ends
    // early, changing nothing, once `stopAsked` says so.
    bool open(const std::string& url, std::string& error, const StopAsked& stopAsked = {});
    const std::string& url() const { return url_; }
    // The prepared statement of `sql` run with the values; null when the
    // database cannot be reached. The caller clears the result.
    struct pg_result* run(const char* sql, const std::vector<std::string>& values);
    // `sql` with its values at the owner's end, given up on (false) at
    // `deadline`: a database that stopped answering cannot hold a stop.
    bool runBy(const char* sql, const std::vector<std::string>& values, long long deadline);
    // SQL of our own without values (transactions, savepoints). All but
    // COMMIT and ROLLBACK wait to go with the next statement (queue).
    bool command(const char* sql);
    // A statement whose failure only the commit after it needs to report:
    // it goes with the next statement or the commit, in one round trip.
    void queue(const char* sql, std::vector<std::string> values);
    // Called when an open transaction died with its connection.
    std::function<void()> onLost;
    // The times it has waited on the database for an answer.
    std::size_t roundTrips() const { return roundTrips_; }
    // Whether a statement failed for another transaction's locks since the
    // flag was last cleared.
    bool conflicted() const { return conflicted_; }
    void clearConflict() { conflicted_ = false; }

private:
    bool connect(std::string& error, const StopAsked& stopAsked = {});
    // After an upgrade or a bulk change: the tables vacuumed and analysed.
    bool refreshStatistics(bool upgraded, const StopAsked& stopAsked);
    // A usable connection, opened again when it was lost and the back-off
    // allows; false while the database cannot be had.
    bool usable();
    bool inTransaction() const;
    void lost(bool wasInTransaction);

    // SQL waiting to go with the next statement: our own commands (`plain`)
    // or a prepared statement with its values.
    struct Queued
    {
        std::string plain;
        const char* sql = nullptr;
        std::vector<std::string> values;
    };
    // The queued SQL and then `last` in pipeline mode, one round trip: the
    // result of `last`, failed when anything before it failed; null when
    // the connection went.
    pg_result* pipelined(Queued last);
    void dropQueued();
    // The name of `sql` prepared on this connection, or made for it with
    // its preparation sent ahead (in a pipeline).
    std::string statementName(const char* sql, bool& prepare);

    std::string url_;
    pg_conn* connection_ = nullptr;
    std::unordered_map<const char*, std::string> prepared_;
    std::vector<Queued> queued_;
    std::size_t roundTrips_ = 0;
    long long nextTry_ = 0;
    long long backOff_ = 0;
    bool conflicted_ = false;
};

class PostgresStore : public AccountStore
{
public:
    explicit PostgresStore(std::shared_ptr<PostgresLink> link);
    ~PostgresStore() override;

    Lookup find(const std::string& name) override;
    // Once serveOn gave it the loop: on the reads' connection, answered
    // from the loop.
    void findAccount(const std::string& name, Found then) override;
    // Once serveOn gave it the loop: on the reads' connection, answered
    // from the loop.
    void accountOfKey(const std::string& key, Found then) override;
    // Once serveOn gave it the loop: the key kept on a connection of its
    // own, in a transaction of one statement, and told from the loop once
    // its commit is read back; a key that met another process's locks is
    // sent again.
    void issueKey(const std::string& name, KeyMade then) override;
    Added addAccount(const Account& account) override;
    // Once serveOn gave it the loop: on a connection of its own, one
    // account at a time in a transaction that is committed or rolled back
    // as its statements' results come back, told from the loop once its
    // commit is read back. One that met another process's locks goes again.
    void createAccount(const Account& account, AccountAdded then,
                       std::function<bool()> wanted = {}) override;
    bool setPasswordHash(const std::string& name, const std::string& hash) override;
    // Once serveOn gave it the loop: on a connection of its own, as a key.
    void replacePasswordHash(const std::string& name, const std::string& hash,
                             std::function<void(bool kept)> then) override;
    bool setScore(const std::string& name, int score) override;
    // In one statement, sent with the turn's commands before it: one round
    // trip an upload.
    Lookup setScoreOfKey(const std::string& key, int score) override;
    // Once serveOn gave it the loop: gathered through the turn, then sent on
    // a connection of their own in one transaction of one statement, and
    // told from the loop once its commit is read back. A turn goes while
    // the one before it is in flight; the uploads of many connections share
    // its round trip.
    void uploadScore(const std::string& key, int score, ScoreSet then) override;
    long rankOf(const Account& account) override;
    bool rankedAfter(const Account* from, std::size_t count, std::vector<Account>& rows) override;
    bool rankedBefore(const Account& from, std::size_t count, std::vector<Account>& rows) override;
    std::size_t size() override;
    // In one statement: one round trip, whatever the rows.
    Board boardOfKey(const std::string& key, bool aroundPlayer, std::size_t count,
                     Lookup& player) override;
    // The boards' reads and the score uploads, each on a connection of
    // their own, answered from the loop.
    void serveOn(PollLoop& loop) override;
    void readBoard(const std::string& key, bool aroundPlayer, std::size_t count,
                   BoardRead then) override;

protected:
    bool putKey(const std::string& name, const std::string& hash) override;
    Lookup findByKeyHash(const std::string& hash) override;
    bool execute(const char* sql) override;
    bool applyCounts(const CountChanges& changes) override;
    bool conflicted() const override { return link_->conflicted(); }
    void clearConflict() override { link_->clearConflict(); }

private:
    Lookup lookup(const char* sql, const std::string& value);
    Added insertAccount(const Account& account);
    bool replaceScore(const std::string& name, int score);
    bool rows(const char* sql, const std::vector<std::string>& values, std::vector<Account>& rows);
    // The board of a one-statement read's result; the counts pending in the
    // turn added `withPending`.
    Board boardOf(const pg_result* result, bool aroundPlayer, std::size_t count, Lookup& player,
                  bool withPending);
    // The rows of a one-statement board read; false when it failed.
    static bool partsOf(const pg_result* result, BoardParts& read);

    // A read on the reads' connection, given its result from the loop: sent
    // at once when the connection is there, once it is while it is opened,
    // and failed (null) while the database is away.
    void read(const char* sql, std::vector<std::string> values,
              std::function<void(const pg_result*)> then);
    // The reads that waited for the connection sent, or failed.
    void sendReads();
    struct Read
    {
        const char* sql = nullptr;
        std::vector<std::string> values;
        std::function<void(const pg_result*)> then;
    };

    struct Upload
    {
        std::string hash;
        int score = 0;
        ScoreSet then;
        int tries = 1;
    };
    // The gathered uploads sent as one turn, when none is in flight.
    void sendUploads();
    // The turn's statement's rows: the accounts it changed, by key hash.
    void tookUploads(const pg_result* result);
    // The turn told: its commit read back, or a failure (nothing
    // acknowledged). A turn that met another process's locks goes again.
    void finishUploads(const pg_result* commit);
    // The finished uploads' answers given.
    void tellUploads();

    // A write of one statement that changes one row, in a transaction of
    // its own ended by its own sync point: a write the database refuses
    // undoes no other. Told whether it was kept once its commit is done.
    struct SoloWrite
    {
        const char* sql = nullptr;
        std::vector<std::string> values;
        std::function<void(bool kept)> then;
        int tries = 1;
        bool kept = false;
        bool conflicted = false;
    };
    struct SoloWrites
    {
        std::unique_ptr<PostgresPipeline> connection;
        std::vector<SoloWrite> asked;
    };
    // A connection of its own for such writes, sent at every turn's end.
    void serveSolo(PollLoop& loop, SoloWrites& writes, const char* sql, const char* role);
    // The writes asked for in the turn sent once the connection is there;
    // failed while the database is away.
    void sendSolo(SoloWrites& writes);
    void finishSolo(SoloWrites& writes, std::shared_ptr<SoloWrite> write, const pg_result* sync);

    struct SignUp
    {
        Account account;
        AccountAdded then;
        std::function<bool()> wanted;
        int tries = 1;
        // Rows its room's update changed; -1 when it failed.
        long long room = -1;
    };
    // The first account waiting sent, when none is in flight.
    void sendSignUp();
    // Its insert's result: the transaction committed or rolled back.
    void tookSignUp(const pg_result* insert);
    // The account in flight told; tried again when `again` and tries remain.
    void finishSignUp(Added added, bool again = false);

    std::shared_ptr<PostgresLink> link_;
    std::unique_ptr<PostgresPipeline> signUps_;
    std::deque<SignUp> signingUp_;
    bool signUpInFlight_ = false;
    bool signUpConflicted_ = false;
    std::unique_ptr<PostgresPipeline> reads_;
    std::deque<Read> waitingReads_;
    SoloWrites keys_;
    SoloWrites hashes_;
    std::unique_ptr<PostgresPipeline> uploads_;
    std::vector<Upload> gathered_;
    std::vector<Upload> sending_;
    std::vector<std::pair<ScoreSet, Lookup>> told_;
    std::unordered_map<std::string, Account> changed_;
    bool conflicted_ = false;
    // The last turn's transaction failed part-way and is still open.
    bool rollBackFirst_ = false;
};

// The sessions of every process on the database. Each process names itself
// with a random identifier and renews its sign of life; the sessions of a
// process not heard of for a while (one that crashed) are not listed.
class PostgresSessionList : public SessionList
{
public:
    static constexpr long long kSignOfLifeMs = 5000;
    static constexpr int kStaleSeconds = 20;
    // The longest its end waits on the database.
    static constexpr long long kMostEndMs = 1000;

    explicit PostgresSessionList(std::shared_ptr<PostgresLink> link);
    // The process's sessions leave the list with it.
    ~PostgresSessionList() override;

    void add(int host, const std::string& name, const std::string& data, std::size_t most,
             Done then) override;
    void remove(int host, Done then) override;
    void setPlayers(int host, int players, Done then) override;
    void start(int host, Done then) override;
    void open(std::size_t first, std::size_t count, Read then) override;
    std::size_t size() override { return hosted_.size(); }
    // Its statements on a connection of its own from now on, each a
    // transaction, answered from the loop once committed.
    void serveOn(PollLoop& loop) override;
    long long nextUpkeep() const override { return nextSignOfLife_; }
    void upkeep(long long now) override;

private:
    // What a statement gave: whether it was done and kept, and its rows.
    struct Answer
    {
        bool good = false;
        std::vector<std::vector<std::string>> rows;
    };
    using Answered = std::function<void(Answer answer)>;
    struct Asked
    {
        const char* sql = nullptr;
        std::vector<std::string> values;
        Answered then;
    };
    static Answer answerOf(const pg_result* result);
    // One statement: on the list's connection once served, else at once on
    // the store's.
    void ask(const char* sql, std::vector<std::string> values, Answered then);
    // The statements asked for sent once the connection is there; failed
    // while the database is away.
    void sendAsked();

    std::shared_ptr<PostgresLink> link_;
    std::unique_ptr<PostgresPipeline> list_;
    std::deque<Asked> asked_;
    // The hosts of this process's sessions.
    std::set<int> hosted_;
    // Sessions asked for and not yet answered.
    std::size_t adding_ = 0;
    std::string server_;
    long long nextSignOfLife_ = 0;
    bool upkeepInFlight_ = false;
};

} // namespace server

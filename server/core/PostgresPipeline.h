// A connection of one process to PostgreSQL that never holds the server's
// loop: opened with libpq's non-blocking connect, then kept in pipeline
// mode and watched by the loop. Statements are sent without waiting, the
// ones of a turn ended by one sync point at its end (one write, one round
// trip), and each result is handed over from the loop once the socket has
// brought it. Results come back in the order the statements were sent.
// The leaderboards' reads use one such connection, the score uploads
// another: a read never queues behind an upload's transaction.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct pg_conn;
struct pg_result;

namespace server
{

class PollLoop;

class PostgresPipeline
{
public:
    // The statement's result (whatever its status); null when the
    // connection went before it came.
    using Then = std::function<void(const pg_result* result)>;
    static constexpr long long kRetryMs = 1000;
    static constexpr long long kConnectMs = 3000;

    // `role` names the connection in the log; `statements` are prepared at
    // each connection, before anything sent on it.
    PostgresPipeline(PollLoop& loop, std::string url, std::vector<const char*> statements,
                     std::string role);
    ~PostgresPipeline();
    PostgresPipeline(const PostgresPipeline&) = delete;
    PostgresPipeline& operator=(const PostgresPipeline&) = delete;

    // Whether statements can be sent now. A connection that went is opened
    // again (at most once a kRetryMs) without waiting for it.
    bool ready();
    // Whether it is ready or on its way to be: false once the database is
    // known to be away until the next try.
    bool reachable();
    // One of the statements with its values; false, with nothing sent and
    // `then` never called, when not ready or the connection just failed.
    bool send(const char* sql, const std::vector<std::string>& values, Then then);
    // SQL of our own without values (BEGIN, COMMIT, ROLLBACK); `then` may be
    // empty.
    bool command(const char* sql, Then then);
    // Ends what was sent since the last sync point with one now: statements
    // outside a transaction of our own are one transaction up to it, which
    // the database commits (or, after a failure, undoes) before it answers.
    // `then` is given the sync point's result once that is done; null when
    // the connection went first. False, with `then` never called, when not
    // ready.
    bool sync(Then then);
    // Writes what was sent so far now, not at the turn's end: a statement
    // that should not wait for the rest of the turn's work.
    void push();
    // At the owner's end, once the loop no longer turns (it may be gone):
    // the loop is not used again, nor is the connection opened again, and
    // what was sent so far is seen through on this thread, each `then`
    // given its result, until `deadline`. False when that passed first or
    // the connection failed.
    void detach() { detached_ = true; }
    bool settle(long long deadline);
    // Runs at every turn's end, before the turn's statements are synced and
    // written: where the owner sends what it gathered in the turn.
    std::function<void()> onTurnEnd;

private:
    enum class State
    {
        kDown,
        kConnecting,
        kReady,
    };
    struct Waiting
    {
        Then then;
        pg_result* result = nullptr;
        // A statement's preparation: the connection is of no use without it.
        bool preparation = false;
        // The sync point after a turn's statements, which ends their pipeline.
        bool sync = false;
    };

    bool startConnecting();
    // The loop told to watch the connection's socket for `events`.
    bool watch(std::uint32_t events);
    void established();
    void endTurn();
    void ready(std::uint32_t events);
    bool queued(bool sent, Then then);
    // Takes every result that has come; false when the connection failed.
    bool collect();
    void flush();
    // The connection failed: every statement waiting fails with it.
    void lost(const char* why);

    PollLoop& loop_;
    std::string url_;
    std::vector<const char*> statements_;
    std::string role_;
    pg_conn* connection_ = nullptr;
    State state_ = State::kDown;
    int fd_ = -1;
    bool writing_ = false;
    bool unsynced_ = false;
    bool detached_ = false;
    long long nextTry_ = 0;
    long long connectBy_ = 0;
    std::deque<Waiting> waiting_;
    std::shared_ptr<PostgresPipeline*> self_ = std::make_shared<PostgresPipeline*>(this);
};

} // namespace server

// The reads of one process on PostgreSQL that answer a peer without
// waiting for the database: a connection of their own in libpq's pipeline
// mode, watched by the server's loop. The loop serves other peers while
// the database works, and the reads of one turn share their round trips.
// Each read is one statement prepared when the connection opens; results
// come back in the order the reads were sent, the reads of a turn sent
// together at its end. The connection reads what is
// committed: the turn's own writes are not among it until their commit, as
// no peer has heard of them before then.
#pragma once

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

class PostgresReads
{
public:
    // The result of a read; null when it failed or the connection went.
    using Then = std::function<void(const pg_result* result)>;
    static constexpr long long kRetryMs = 1000;

    // The statements the reads may use, prepared at each connection.
    PostgresReads(PollLoop& loop, std::string url, std::vector<const char*> statements);
    ~PostgresReads();
    PostgresReads(const PostgresReads&) = delete;
    PostgresReads& operator=(const PostgresReads&) = delete;

    // Queues one of the statements with its values, sent at the turn's end;
    // `then` hears of it from the loop. False, with nothing queued, when the
    // database cannot be had (the connection is tried again at most once a
    // kRetryMs).
    bool send(const char* sql, const std::vector<std::string>& values, Then then);
    // Sends the turn's reads.
    void endTurn();

private:
    struct Waiting
    {
        Then then;
        pg_result* result = nullptr;
        // The sync point after a turn's reads, which ends their pipeline.
        bool sync = false;
    };

    bool usable();
    bool connect();
    void ready(std::uint32_t events);
    // Takes every result that has come; false when the connection failed.
    bool collect();
    void flush();
    // The connection failed: every read waiting fails with it.
    void lost();

    PollLoop& loop_;
    std::string url_;
    std::vector<const char*> statements_;
    pg_conn* connection_ = nullptr;
    int fd_ = -1;
    bool writing_ = false;
    bool unsynced_ = false;
    long long nextTry_ = 0;
    std::deque<Waiting> waiting_;
    std::shared_ptr<PostgresReads*> self_ = std::make_shared<PostgresReads*>(this);
};

} // namespace server

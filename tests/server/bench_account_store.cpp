// What a leaderboard costs the store as it grows: the web script's two
// board requests (the top ten with the player's own place, and the five
// rows around the player) answered in process at 500, 100,000 and
// 1,000,000 ranked accounts, on SQLite and on a throwaway PostgreSQL
// cluster (skipped with the reason where there is none). The accounts'
// scores spread over 200,000 values, about five to a score at a million.
// Then a running server's leaderboard latency while 50 registrations
// arrive at once, beside the same reads alone: the hashing happens in
// the worker pool, so the reads keep their p99.
#include "PgCluster.h"
#include "ServerLoopback.h"
#include "TestSupport.h"
#include "core/OpenStore.h"
#include "core/StoreSchema.h"
#include "core/WebScript.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

enum Backend
{
    kSqlite,
    kPostgres,
};

// Bulk SQL of the benchmark's own, outside the store: the accounts made in
// one statement and their counts rebuilt as an upgrade builds them.
std::string fillSql(long accounts)
{
    return "BEGIN;"
           "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " +
           std::to_string(accounts - 1) +
           ") INSERT INTO accounts (name, password_hash, email, country, email_flag, score)"
           " SELECT 'player' || i, 'x', 'a@b.org', 'DE', 0, CAST(i AS BIGINT) * 7919 % 200000"
           " FROM n;"
           "UPDATE counters SET value = " +
           std::to_string(accounts) + " WHERE name = 'accounts';DELETE FROM score_counts;" +
           server::kCountRankedAccounts + ";COMMIT;";
}

bool runSql(Backend backend, const std::string& where, const std::string& sql, std::string& why)
{
    if (backend == kSqlite)
    {
        sqlite3* db = nullptr;
        const std::string path = where + "/accounts.db";
        const bool good = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
                          sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!good)
            why = sqlite3_errmsg(db);
        sqlite3_close(db);
        return good;
    }
    PGconn* connection = PQconnectdb(where.c_str());
    PGresult* result = PQexec(connection, sql.c_str());
    const bool good = PQresultStatus(result) == PGRES_COMMAND_OK;
    if (!good)
        why = PQerrorMessage(connection);
    PQclear(result);
    PQfinish(connection);
    return good;
}

// One filled store per back end and size, made at its first use and kept
// for the process.
struct Filled
{
    std::unique_ptr<testsupport::TempDir> folder;
    server::Stores stores;
    std::unique_ptr<server::WebScript> script;
    std::string key;
};

Filled* filled(Backend backend, long accounts, std::string& why)
{
    static std::map<std::pair<int, long>, std::unique_ptr<Filled>> made;
    auto& slot = made[{backend, accounts}];
    if (slot)
        return slot.get();
    auto store = std::make_unique<Filled>();
    store->folder = std::make_unique<testsupport::TempDir>();
    std::string database;
    if (backend == kPostgres)
    {
        servertest::PgCluster* cluster = servertest::sharedCluster(why);
        if (cluster == nullptr)
            return nullptr;
        database = cluster->newDatabase("bench_" + std::to_string(accounts) + "_" +
                                        std::to_string(::getpid()));
    }
    const std::string folder = store->folder->path().string();
    {
        // Made by the store, so that the schema is the store's own.
        server::Stores schema;
        if (!server::openStores(folder, database, schema, why))
            return nullptr;
    }
    if (!runSql(backend, backend == kSqlite ? folder : database, fillSql(accounts), why) ||
        !server::openStores(folder, database, store->stores, why))
        return nullptr;
    server::AccountStore& accounts_ = *store->stores.accounts;
    accounts_.setMostAccounts(static_cast<std::size_t>(accounts) + 1);
    // The player asking: in the middle of the table.
    if (accounts_.add("bench", "pw", "b@b.org", "FR", 0) != server::AccountStore::Added::kAdded ||
        !accounts_.setScore("bench", 100000) || (store->key = accounts_.newKey("bench")).empty())
    {
        why = "the player asking was not added";
        return nullptr;
    }
    store->script = std::make_unique<server::WebScript>(accounts_, "/w");
    slot = std::move(store);
    return slot.get();
}

void board(benchmark::State& state, int code, int rows)
{
    const auto backend = static_cast<Backend>(state.range(0));
    const long accounts = state.range(1);
    std::string why;
    Filled* store = filled(backend, accounts, why);
    if (store == nullptr)
    {
        state.SkipWithError(("no store: " + why).c_str());
        return;
    }
    server::Record record;
    record.fields = {{"f", std::to_string(code)},
                     {"i", "1"},
                     {"u", store->key},
                     {"p", std::to_string(rows)},
                     {"t", "1"}};
    std::string reply;
    for (auto _ : state)
    {
        reply = store->script->answer(record);
        benchmark::DoNotOptimize(reply);
    }
    if (reply.rfind("f|" + std::to_string(code) + "|r|s|", 0) != 0)
        state.SkipWithError(("unexpected reply " + reply).c_str());
    state.SetLabel(backend == kSqlite ? "sqlite" : "postgresql");
}

void BM_TopTenAndOwnPlace(benchmark::State& state)
{
    board(state, 12, 10);
}

void BM_RowsAroundThePlayer(benchmark::State& state)
{
    board(state, 13, 5);
}

void sizes(benchmark::internal::Benchmark* bench)
{
    for (const int backend : {kSqlite, kPostgres})
        for (const long accounts : {500L, 100000L, 1000000L})
            bench->Args({backend, accounts});
    bench->ArgNames({"backend", "accounts"})->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_TopTenAndOwnPlace)->Apply(sizes);
BENCHMARK(BM_RowsAroundThePlayer)->Apply(sizes);

// Leaderboard reads one after another on one connection at a time, with
// or without 50 registrations sent at once at the start; the reads' p50
// and p99.
void BM_BoardReadsBesideRegistrations(benchmark::State& state)
{
    const bool registering = state.range(0) != 0;
    testsupport::TempDir folder;
    servertest::ServerProcess server(folder.path().string());
    if (server.port() == 0)
    {
        state.SkipWithError(("the server did not start: " + server.transcript()).c_str());
        return;
    }
    const std::string key = servertest::accountKey(server, "reader");
    const std::string read = servertest::webRequest("f|12|i|1|u|" + key + "|p|10|t|1|");
    constexpr int kReads = 400;
    constexpr int kRegistrations = 50;
    int round = 0;
    for (auto _ : state)
    {
        std::vector<int> open;
        if (registering)
            for (int i = 0; i < kRegistrations; ++i)
            {
                const int fd = servertest::connectFrom(
                    ("127.0.0." + std::to_string(20 + i % 10)).c_str(), server.port());
                servertest::sendAll(
                    fd, servertest::webRequest("f|11|i|1|u|r" + std::to_string(round) + "_" +
                                               std::to_string(i) + "|p|pw|e|a@b.org|c|DE|ef|0|"));
                open.push_back(fd);
            }
        ++round;
        std::vector<double> latencies;
        for (int i = 0; i < kReads; ++i)
        {
            const auto start = Clock::now();
            const std::string reply =
                servertest::httpExchange("127.0.0.2", server.port(), read, 5000);
            latencies.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            if (reply.find("f|12|r|s|") == std::string::npos)
            {
                state.SkipWithError(("a read failed: " + reply).c_str());
                return;
            }
        }
        // On a loaded machine a registration may wait past the server's
        // connection time-out: counted, not an error of the reads.
        int registered = 0;
        for (const int fd : open)
        {
            registered +=
                servertest::replyLine(servertest::receive(fd, static_cast<std::size_t>(-1), 10000))
                    .rfind("f|11|r|s|", 0) == 0;
            ::close(fd);
        }
        std::sort(latencies.begin(), latencies.end());
        state.counters["p50_ms"] = latencies[latencies.size() / 2];
        state.counters["p99_ms"] = latencies[latencies.size() * 99 / 100];
        state.counters["registered"] = registered;
        state.counters["unanswered"] = static_cast<double>(open.size()) - registered;
    }
}

BENCHMARK(BM_BoardReadsBesideRegistrations)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("registrations")
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

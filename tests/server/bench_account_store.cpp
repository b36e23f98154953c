// What a leaderboard costs the store as it grows: the web script's two
// board requests (the top ten with the player's own place, and the five
// rows around the player) answered in process at 500, 100,000 and
// 1,000,000 ranked accounts, on SQLite and on a throwaway PostgreSQL
// cluster (skipped with the reason where there is none). The accounts'
// scores spread over 200,000 values, about five to a score at a million.
// On PostgreSQL also the database's own CPU per read (its backend's time).
// Then the import of an old text store of a million accounts at a
// server's start, beside a plain SQLite insert of the same rows, and a
// running server's leaderboard latency while 50 registrations arrive at
// once, beside the same reads alone: the hashing happens in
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
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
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
    // The PostgreSQL database's URL; empty on SQLite.
    std::string database;
};

// The CPU time in microseconds the database's processes serving the
// store's connections have spent: what a read costs the database.
double databaseCpuUs(const std::string& database)
{
    PGconn* connection = PQconnectdb(database.c_str());
    PGresult* result = PQexec(connection, "SELECT pid FROM pg_stat_activity WHERE datname ="
                                          " current_database() AND pid <> pg_backend_pid()");
    double ticks = 0;
    for (int row = 0; PQresultStatus(result) == PGRES_TUPLES_OK && row < PQntuples(result); ++row)
    {
        std::ifstream stat(std::string("/proc/") + PQgetvalue(result, row, 0) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const std::size_t close = text.rfind(')');
        std::istringstream fields(close == std::string::npos ? "" : text.substr(close + 2));
        std::string field;
        // utime and stime: the 12th and 13th fields after the name.
        for (int i = 1; i <= 13 && fields >> field; ++i)
            if (i >= 12)
                ticks += std::atof(field.c_str());
    }
    PQclear(result);
    PQfinish(connection);
    return ticks * 1e6 / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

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
        store->database = database;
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
    const double cpuBefore = store->database.empty() ? 0 : databaseCpuUs(store->database);
    for (auto _ : state)
    {
        reply = store->script->answer(record);
        benchmark::DoNotOptimize(reply);
    }
    if (!store->database.empty() && state.iterations() > 0)
        state.counters["db_cpu_us_per_read"] =
            (databaseCpuUs(store->database) - cpuBefore) / static_cast<double>(state.iterations());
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

// --- an old text store imported ----------------------------------------------------

constexpr long kImportedAccounts = 1000000;

// An "accounts.txt" of earlier servers in `folder`: `accounts` lines, each
// with a PBKDF2 hash of the length they wrote, their scores spread as above.
bool writeTextStore(const std::string& folder, long accounts)
{
    const std::string hash = server::AccountStore::pbkdf2Hash("pw", 10);
    std::FILE* file = std::fopen((folder + "/accounts.txt").c_str(), "w");
    if (file == nullptr)
        return false;
    for (long i = 0; i < accounts; ++i)
        std::fprintf(file, "player%ld\t%s\ta@b.org\tDE\t0\t%ld\n", i, hash.c_str(),
                     i * 7919 % 200000);
    return std::fclose(file) == 0;
}

// Seconds of each way of filling the store with the text store's rows.
std::map<std::string, double>& fillSeconds()
{
    static std::map<std::string, double> seconds;
    return seconds;
}

// The floor: the same rows read from the same file and put into the
// store's schema by one prepared INSERT in one transaction, on the same
// journal and synchronous settings, with no counts and no bound.
void BM_PlainSqliteInsertOfTheTextStore(benchmark::State& state)
{
    for (auto _ : state)
    {
        testsupport::TempDir folder;
        const std::string path = folder.path().string();
        std::string why;
        if (!writeTextStore(path, kImportedAccounts))
        {
            state.SkipWithError("the text store was not written");
            return;
        }
        {
            // The store's schema, in a folder of its own.
            server::Stores schema;
            if (!server::openStores(path + "/plain", "", schema, why))
            {
                state.SkipWithError(why.c_str());
                return;
            }
        }
        const auto start = Clock::now();
        sqlite3* db = nullptr;
        sqlite3_stmt* insert = nullptr;
        std::FILE* file = std::fopen((path + "/accounts.txt").c_str(), "r");
        bool good = file != nullptr &&
                    sqlite3_open((path + "/plain/accounts.db").c_str(), &db) == SQLITE_OK &&
                    sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; BEGIN",
                                 nullptr, nullptr, nullptr) == SQLITE_OK &&
                    sqlite3_prepare_v2(db,
                                       "INSERT INTO accounts (name, password_hash, email, "
                                       "country, email_flag, score) VALUES (?, ?, ?, ?, ?, ?)",
                                       -1, &insert, nullptr) == SQLITE_OK;
        char line[1024];
        long rows = 0;
        while (good && std::fgets(line, sizeof(line), file) != nullptr)
        {
            char* fields[6];
            char* at = line;
            for (char*& field : fields)
            {
                field = at;
                at += std::strcspn(at, "\t\n");
                *at++ = '\0';
            }
            for (int i = 0; i < 4; ++i)
                sqlite3_bind_text(insert, i + 1, fields[i], -1, SQLITE_STATIC);
            sqlite3_bind_int(insert, 5, std::atoi(fields[4]));
            sqlite3_bind_int(insert, 6, std::atoi(fields[5]));
            good = sqlite3_step(insert) == SQLITE_DONE && sqlite3_reset(insert) == SQLITE_OK;
            rows += good ? 1 : 0;
        }
        sqlite3_finalize(insert);
        good = good && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(db);
        if (file != nullptr)
            std::fclose(file);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        if (!good || rows != kImportedAccounts)
        {
            state.SkipWithError("the plain insert failed");
            return;
        }
        fillSeconds()["plain"] = seconds;
        state.counters["accounts"] = static_cast<double>(rows);
    }
}
BENCHMARK(BM_PlainSqliteInsertOfTheTextStore)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// A server's start on a folder whose "accounts.txt" holds a million
// accounts: the store opened, the file imported in one transaction (the
// counts of the ranking kept as it goes); against the plain insert above.
void BM_ImportOfATextStoreOfAMillionAccounts(benchmark::State& state)
{
    for (auto _ : state)
    {
        testsupport::TempDir folder;
        const std::string path = folder.path().string();
        if (!writeTextStore(path, kImportedAccounts))
        {
            state.SkipWithError("the text store was not written");
            return;
        }
        const auto start = Clock::now();
        server::Stores stores;
        std::string why;
        if (!server::openStores(path, "", stores, why))
        {
            state.SkipWithError(why.c_str());
            return;
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        state.counters["accounts"] = static_cast<double>(stores.accounts->size());
        const auto plain = fillSeconds().find("plain");
        if (plain != fillSeconds().end() && plain->second > 0)
            state.counters["import_per_plain_insert"] = seconds / plain->second;
    }
}
BENCHMARK(BM_ImportOfATextStoreOfAMillionAccounts)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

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

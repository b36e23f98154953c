// The ranking the leaderboards read, against the same accounts sorted here:
// places, the top of the table and the window around a player, on each back
// end, on a fresh store and on one brought up from the schema before the
// counts. Then what the web script answers when the store cannot.
#include "PgCluster.h"
#include "TestSupport.h"
#include "core/OpenStore.h"
#include "core/StoreSchema.h"
#include "core/WebScript.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

enum class Backend
{
    kSqlite,
    kPostgres,
};

struct Player
{
    std::string name;
    int score;
};

// Ties, prefixes of one another, upper before lower case (byte order), the
// ends of the score's range and accounts without a score.
const std::vector<Player> kPlayers = {
    {"ann", 700},     {"anna", 700},   {"Zed", 700},        {"bob", 900},     {"cid", -5},
    {"dan", 0},       {"eve", 700},    {"fay", 2147483647}, {"gus", INT_MIN}, {"hal", 900},
    {"ivy", 16},      {"jo", 17},      {"kim", 15},         {"lee", 256},     {"max", 255},
    {"ned", -666666}, {"oz", -666666}, {"pam", 1000000},    {"quin", 700},    {"ray", 65536},
    {"sue", 65535},   {"tom", 4096},   {"uma", 0},
};

// Later changes: lowered, raised, onto another's score, back to none is
// refused by the script so it is not among them.
const std::vector<Player> kChanges = {
    {"bob", 600}, {"dan", 700}, {"fay", -1}, {"ned", 42}, {"ann", 700}, {"sue", 65536},
};

std::vector<Player> sorted(std::vector<Player> players)
{
    std::erase_if(players, [](const Player& p) { return p.score == -666666; });
    std::sort(players.begin(), players.end(),
              [](const Player& a, const Player& b)
              { return a.score != b.score ? a.score > b.score : a.name < b.name; });
    return players;
}

std::vector<std::string> names(const std::vector<server::Account>& rows)
{
    std::vector<std::string> out;
    for (const server::Account& row : rows)
        out.push_back(row.name);
    return out;
}

class AccountRanking : public testing::TestWithParam<Backend>
{
protected:
    void SetUp() override
    {
        if (GetParam() == Backend::kSqlite)
            return;
        std::string why;
        servertest::PgCluster* cluster = servertest::sharedCluster(why);
        if (cluster == nullptr)
            GTEST_SKIP() << why;
        const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        database =
            cluster->newDatabase("r_" + testsupport::testName(name.substr(0, name.find('/'))) +
                                 "_" + std::to_string(::getpid()));
    }
    bool open(server::Stores& stores)
    {
        std::string error;
        const bool opened = server::openStores(folder.path().string(), database, stores, error);
        EXPECT_TRUE(opened) << error;
        return opened;
    }
    // Raw SQL on the back end's database, outside the store.
    bool run(const std::string& sql)
    {
        if (GetParam() == Backend::kSqlite)
        {
            sqlite3* db = nullptr;
            const std::string path = folder.file("accounts.db");
            bool good = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
                        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
            EXPECT_TRUE(good) << sqlite3_errmsg(db) << "\n" << sql;
            sqlite3_close(db);
            return good;
        }
        PGconn* connection = PQconnectdb(database.c_str());
        PGresult* result = PQexec(connection, sql.c_str());
        const bool good =
            PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
        EXPECT_TRUE(good) << PQerrorMessage(connection) << "\n" << sql;
        PQclear(result);
        PQfinish(connection);
        return good;
    }
    // One number read from the PostgreSQL database, outside the store.
    double value(const std::string& sql)
    {
        PGconn* connection = PQconnectdb(database.c_str());
        PGresult* result = PQexec(connection, sql.c_str());
        const bool good = PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1;
        EXPECT_TRUE(good) << PQerrorMessage(connection) << "\n" << sql;
        const double read = good ? std::atof(PQgetvalue(result, 0, 0)) : -1;
        PQclear(result);
        PQfinish(connection);
        return read;
    }
    // What the planner knows of a table: its rows, and its pages marked
    // all-visible for index-only scans.
    double plannedRows(const char* table)
    {
        return value(std::string("SELECT reltuples FROM pg_class WHERE oid = '") + table +
                     "'::regclass");
    }
    double visiblePages(const char* table)
    {
        return value(std::string("SELECT relallvisible FROM pg_class WHERE oid = '") + table +
                     "'::regclass");
    }
    // The store's places and pages against the players sorted here.
    void expectRanking(server::AccountStore& store, const std::vector<Player>& players)
    {
        const std::vector<Player> order = sorted(players);
        const long ranked = static_cast<long>(order.size());
        for (const Player& player : players)
        {
            SCOPED_TRACE(player.name);
            const server::Lookup account = store.find(player.name);
            ASSERT_TRUE(account.has_value());
            const auto at = std::find_if(order.begin(), order.end(),
                                         [&](const Player& p) { return p.name == player.name; });
            const long own = at == order.end() ? -1 : static_cast<long>(at - order.begin());
            EXPECT_EQ(store.rankOf(*account), own);
            // The web script reads the boards from the player's key.
            const std::string key = store.newKey(player.name);
            for (const std::size_t count : {1u, 2u, 3u, 5u, 10u, 25u})
            {
                SCOPED_TRACE(count);
                long start = 0;
                if (own >= 0)
                {
                    start = own - static_cast<long>(count - 1) / 2;
                    if (start + static_cast<long>(count) > ranked)
                        start = ranked - static_cast<long>(count);
                    start = std::max(0L, start);
                }
                std::vector<std::string> window;
                for (long i = start; i < std::min(ranked, start + static_cast<long>(count)); ++i)
                    window.push_back(order[static_cast<std::size_t>(i)].name);
                const server::Board around = store.around(*account, count);
                ASSERT_TRUE(around.good);
                EXPECT_EQ(around.own, own);
                EXPECT_EQ(around.first, static_cast<std::size_t>(start));
                EXPECT_EQ(names(around.rows), window);
                const server::Board top = store.top(&*account, count);
                ASSERT_TRUE(top.good);
                EXPECT_EQ(top.own, own);
                std::vector<std::string> first;
                for (std::size_t i = 0; i < std::min(order.size(), count); ++i)
                    first.push_back(order[i].name);
                EXPECT_EQ(names(top.rows), first);
                for (const bool aroundPlayer : {false, true})
                {
                    SCOPED_TRACE(aroundPlayer ? "around, by key" : "top, by key");
                    server::Lookup byKey;
                    const server::Board read = store.boardOfKey(key, aroundPlayer, count, byKey);
                    ASSERT_TRUE(read.good && byKey.has_value());
                    EXPECT_EQ(byKey->name, player.name);
                    EXPECT_EQ(byKey->score, player.score);
                    const server::Board& same = aroundPlayer ? around : top;
                    EXPECT_EQ(read.own, same.own);
                    EXPECT_EQ(read.first, same.first);
                    EXPECT_EQ(names(read.rows), names(same.rows));
                }
            }
        }
    }

    testsupport::TempDir folder;
    std::string database;
};

std::string backendName(const testing::TestParamInfo<Backend>& info)
{
    return info.param == Backend::kSqlite ? "Sqlite" : "Postgres";
}

} // namespace

TEST_P(AccountRanking, PlacesAndPagesFollowTheSortedTable)
{
    server::Stores stores;
    ASSERT_TRUE(open(stores));
    const std::string hash = server::AccountStore::pbkdf2Hash("pw", 1);
    std::vector<Player> players = kPlayers;
    for (const Player& player : players)
    {
        ASSERT_EQ(stores.accounts->addAccount({player.name, hash, "a@b.org", "DE", 0, -666666}),
                  server::AccountStore::Added::kAdded);
        if (player.score != -666666)
        {
            ASSERT_TRUE(stores.accounts->setScore(player.name, player.score));
        }
    }
    expectRanking(*stores.accounts, players);
    // Changed inside one turn of the loop, as the server makes them: read
    // before the turn's counts are written, and after.
    stores.accounts->useTurns(true);
    for (const Player& change : kChanges)
    {
        ASSERT_TRUE(stores.accounts->setScore(change.name, change.score));
        for (Player& player : players)
            if (player.name == change.name)
                player.score = change.score;
    }
    expectRanking(*stores.accounts, players);
    ASSERT_TRUE(stores.accounts->commitTurn());
    stores.accounts->useTurns(false);
    expectRanking(*stores.accounts, players);
    // The counts are kept in the database, not in the process.
    server::Stores reopened;
    ASSERT_TRUE(open(reopened));
    expectRanking(*reopened.accounts, players);
}

TEST_P(AccountRanking, AStoreOfTheSchemaBeforeTheCountsIsBroughtUpToDate)
{
    // The store as servers before the counts left it: schema 4, scores set.
    std::string sql = GetParam() == Backend::kSqlite
                          ? ""
                          : "CREATE TABLE schema_version (version INTEGER NOT NULL);";
    for (const server::SchemaStep& step : server::kSchemaSteps)
        if (step.version <= 4)
        {
            sql += step.sql;
            sql += GetParam() == Backend::kSqlite ? ""
                                                  : "INSERT INTO schema_version VALUES (" +
                                                        std::to_string(step.version) + ");";
        }
    for (const Player& player : kPlayers)
        sql += "INSERT INTO accounts VALUES ('" + player.name + "', 'x', 'a@b.org', 'DE', 0, " +
               std::to_string(player.score) + ");";
    sql += "UPDATE counters SET value = " + std::to_string(kPlayers.size()) + ";";
    if (GetParam() == Backend::kSqlite)
        sql += "PRAGMA user_version = 4;";
    ASSERT_TRUE(run(sql));
    server::Stores stores;
    ASSERT_TRUE(open(stores));
    expectRanking(*stores.accounts, kPlayers);
    ASSERT_TRUE(stores.accounts->setScore("oz", 701));
    std::vector<Player> players = kPlayers;
    for (Player& player : players)
        if (player.name == "oz")
            player.score = 701;
    expectRanking(*stores.accounts, players);
    // The counts the upgrade built are known to the planner.
    if (GetParam() == Backend::kPostgres)
    {
        EXPECT_GT(plannedRows("score_counts"), 0);
        EXPECT_GT(plannedRows("accounts"), 0);
    }
}

// Accounts loaded in bulk beside the store (a restore, an operator's load):
// the next start brings the planner's statistics up to date, so that the
// leaderboard's plans keep to the indexes at any size.
TEST_P(AccountRanking, AStartAfterABulkLoadBringsThePlannersStatisticsUpToDate)
{
    if (GetParam() == Backend::kSqlite)
        GTEST_SKIP() << "SQLite plans the ranking's statements alike at any size";
    {
        server::Stores schema;
        ASSERT_TRUE(open(schema));
    }
    constexpr int kAccounts = 500;
    ASSERT_TRUE(run("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                    std::to_string(kAccounts - 1) +
                    ") INSERT INTO accounts (name, password_hash, email, country, email_flag, "
                    "score) SELECT 'p' || i, 'x', 'a@b.org', 'DE', 0, i * 7 % 5000 FROM n;"
                    "UPDATE counters SET value = " +
                    std::to_string(kAccounts) + " WHERE name = 'accounts';" +
                    server::kCountRankedAccounts));
    server::Stores stores;
    ASSERT_TRUE(open(stores));
    EXPECT_GT(plannedRows("accounts"), kAccounts * 0.9);
    EXPECT_GT(plannedRows("score_counts"), 0);
    EXPECT_GT(visiblePages("accounts"), 0);
    EXPECT_EQ(stores.accounts->size(), static_cast<std::size_t>(kAccounts));
}

INSTANTIATE_TEST_SUITE_P(Backends, AccountRanking,
                         testing::Values(Backend::kSqlite, Backend::kPostgres), backendName);

// Several servers on one PostgreSQL database, each uploading scores for its
// own accounts at once: every upload is answered with a success, no server
// logs a deadlock, every acknowledged score is stored and the ranks still
// follow the sorted scores. Then a write that does meet another process's
// locks in a deadlock: it is tried again, never failed. And a score once
// acknowledged is on the boards every server reads, and a board is read
// while an upload or a login waits on a row another transaction holds; an
// upload whose turn the database refuses is never acknowledged. The
// matchmaking logins, the shared sessions' list and its sign of life wait
// on the database alone, and nothing after start-up (a stop included)
// waits on the start-up connection.
#include "PgCluster.h"
#include "ServerBursts.h"
#include "ServerLoopback.h"
#include "TestSupport.h"
#include "core/HttpServer.h"
#include "core/Matchmaking.h"
#include "core/OpenStore.h"
#include "core/PostgresStore.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <csignal>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

std::string databaseFor(const std::string& name, std::string& why)
{
    servertest::PgCluster* cluster = servertest::sharedCluster(why);
    return cluster == nullptr ? std::string()
                              : cluster->newDatabase(name + "_" + std::to_string(::getpid()));
}

// Every ranked account's place against the scores sorted here.
void expectRanksFollowScores(server::AccountStore& store, const std::map<std::string, int>& scores)
{
    std::vector<std::pair<int, std::string>> order;
    for (const auto& [name, score] : scores)
        order.emplace_back(-score, name);
    std::sort(order.begin(), order.end());
    for (std::size_t place = 0; place < order.size(); ++place)
    {
        const server::Lookup account = store.find(order[place].second);
        ASSERT_TRUE(account.has_value()) << order[place].second;
        EXPECT_EQ(account->score, -order[place].first) << account->name;
        EXPECT_EQ(store.rankOf(*account), static_cast<long>(place)) << account->name;
    }
}

// An account made in the store with `score` (password "pw", hashed
// cheaply: no server does password work on it), and its key; empty when
// either failed.
std::string accountKey(server::AccountStore& store, const std::string& name, int score)
{
    const bool added = store.addAccount({name, server::AccountStore::pbkdf2Hash("pw", 1), "a@b.org",
                                         "DE", 0, score}) == server::AccountStore::Added::kAdded;
    return added ? store.newKey(name) : std::string();
}

// The first value of what `sql` read, empty when it read nothing.
std::string firstValue(PGconn* on, const char* sql)
{
    PGresult* result = PQexec(on, sql);
    const std::string value = PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) > 0
                                  ? PQgetvalue(result, 0, 0)
                                  : std::string();
    PQclear(result);
    return value;
}

// Whether a statement of the database's came to wait on a lock another
// transaction holds: the one statement waiting, or one whose text holds
// `fragment` when that is given (other connections of a server just
// started may still be preparing their statements).
bool statementWaitsOnALock(const std::string& database, const std::string& fragment = {})
{
    PGconn* watcher = PQconnectdb(database.c_str());
    std::string sql = "SELECT COUNT(*) FROM pg_stat_activity WHERE wait_event_type ="
                      " 'Lock' AND datname = current_database()";
    if (!fragment.empty())
        sql += " AND query LIKE '%" + fragment + "%'";
    const auto start = Clock::now();
    while (firstValue(watcher, sql.c_str()) != "1" &&
           Clock::now() - start < std::chrono::seconds(30))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    PQfinish(watcher);
    return Clock::now() - start < std::chrono::seconds(30);
}

} // namespace

TEST(SharedDatabaseTest, ServersUploadingTogetherNeitherFailNorDeadlock)
{
    std::string why;
    const std::string database = databaseFor("shared", why);
    if (database.empty())
        GTEST_SKIP() << why;
    constexpr int kServers = 2;
    constexpr int kClientsEach = 3;
    constexpr int kAccountsEach = 2;
    testsupport::TempDir folder;
    server::Stores stores;
    std::string error;
    ASSERT_TRUE(server::openStores(folder.path().string(), database, stores, error)) << error;
    // Accounts and keys made here: no password work for the servers.
    std::vector<std::vector<std::pair<std::string, std::string>>> owned(kServers * kClientsEach);
    for (std::size_t client = 0; client < owned.size(); ++client)
        for (int i = 0; i < kAccountsEach; ++i)
        {
            const std::string name = "p" + std::to_string(client) + "_" + std::to_string(i);
            ASSERT_EQ(stores.accounts->addAccount({name, server::AccountStore::pbkdf2Hash("pw", 1),
                                                   "a@b.org", "DE", 0, 1000}),
                      server::AccountStore::Added::kAdded);
            owned[client].emplace_back(name, stores.accounts->newKey(name));
        }
    std::vector<std::unique_ptr<servertest::ServerProcess>> servers;
    for (int i = 0; i < kServers; ++i)
    {
        servers.push_back(std::make_unique<servertest::ServerProcess>(
            folder.file("s" + std::to_string(i)),
            std::vector<std::string>{"--database", database}));
        ASSERT_GT(servers.back()->port(), 0) << servers.back()->transcript();
    }
    std::atomic<bool> stop{false};
    std::mutex lock;
    std::vector<std::string> wrong;
    std::map<std::string, int> acknowledged;
    long long uploads = 0;
    std::vector<std::thread> clients;
    for (std::size_t client = 0; client < owned.size(); ++client)
        clients.emplace_back(
            [&, client]
            {
                servertest::ServerProcess& server = *servers[client % kServers];
                std::mt19937 random(static_cast<unsigned>(client));
                for (long long sent = 0; !stop && sent < 5000; ++sent)
                {
                    const auto& [name, key] = owned[client][sent % kAccountsEach];
                    // Scores far apart and near: changes at every level.
                    const int score = static_cast<int>(random() % 2000000);
                    const std::string reply = servertest::replyLine(servertest::httpExchange(
                        "127.0.0.5", server.port(),
                        servertest::webRequest("f|0|i|1|u|" + key + "|t|1|s|" +
                                               std::to_string(score) + "|"),
                        5000));
                    std::lock_guard<std::mutex> hold(lock);
                    ++uploads;
                    if (reply == "f|0|r|s|")
                        acknowledged[name] = score;
                    else
                        wrong.push_back(name + ": '" + reply + "'");
                }
            });
    // The servers log a line an upload: read as it comes.
    const auto start = Clock::now();
    while (Clock::now() - start < std::chrono::milliseconds(1500))
    {
        for (auto& server : servers)
            server->transcript();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    stop = true;
    for (std::thread& client : clients)
        client.join();
    for (auto& server : servers)
    {
        EXPECT_EQ(server->stop(), 0);
        EXPECT_EQ(server->transcript().find("deadlock"), std::string::npos) << server->transcript();
    }
    for (const std::string& reply : wrong)
        ADD_FAILURE() << reply;
    EXPECT_GT(uploads, 50);
    EXPECT_EQ(acknowledged.size(), owned.size() * kAccountsEach);
    expectRanksFollowScores(*stores.accounts, acknowledged);
}

TEST(SharedDatabaseTest, AWriteThatMeetsADeadlockIsTriedAgain)
{
    std::string why;
    const std::string database = databaseFor("deadlock", why);
    if (database.empty())
        GTEST_SKIP() << why;
    // Two processes' stores, each in a turn: each changes one account, then
    // the other's, so that each waits on a row the other holds.
    std::vector<std::unique_ptr<server::PostgresStore>> stores;
    for (int i = 0; i < 2; ++i)
    {
        auto link = std::make_shared<server::PostgresLink>();
        std::string error;
        ASSERT_TRUE(link->open(database, error)) << error;
        stores.push_back(std::make_unique<server::PostgresStore>(link));
    }
    for (const char* name : {"ann", "bob"})
        ASSERT_EQ(stores[0]->addAccount({name, "x", "a@b.org", "DE", 0, 100}),
                  server::AccountStore::Added::kAdded);
    const std::string names[] = {"ann", "bob"};
    std::barrier both(2);
    std::vector<int> results(2, -1);
    std::vector<std::thread> processes;
    for (int i = 0; i < 2; ++i)
        processes.emplace_back(
            [&, i]
            {
                server::PostgresStore& store = *stores[static_cast<std::size_t>(i)];
                store.useTurns(true);
                bool good = store.setScore(names[i], 200 + i);
                bool told = false;
                store.afterCommit([&](bool committed) { told = committed; });
                both.arrive_and_wait();
                good = store.setScore(names[1 - i], 300 + i) && good;
                results[static_cast<std::size_t>(i)] = good && store.commitTurn() && told;
            });
    for (std::thread& process : processes)
        process.join();
    EXPECT_EQ(results, (std::vector<int>{1, 1}));
    // Each account holds one of the scores given to it, and its counts
    // moved once for each change.
    std::map<std::string, int> scores;
    for (const std::string& name : names)
        scores[name] = stores[0]->find(name)->score;
    EXPECT_TRUE(scores["ann"] == 200 || scores["ann"] == 301) << scores["ann"];
    EXPECT_TRUE(scores["bob"] == 201 || scores["bob"] == 300) << scores["bob"];
    stores[0]->useTurns(false);
    expectRanksFollowScores(*stores[0], scores);
}

TEST(SharedDatabaseTest, AnAcknowledgedScoreIsOnTheBoardsOfEveryServer)
{
    std::string why;
    const std::string database = databaseFor("acknowledged", why);
    if (database.empty())
        GTEST_SKIP() << why;
    testsupport::TempDir folder;
    server::Stores stores;
    std::string error;
    ASSERT_TRUE(server::openStores(folder.path().string(), database, stores, error)) << error;
    for (const auto& [name, score] : {std::pair{"ann", 100}, std::pair{"bob", 150}})
        ASSERT_EQ(stores.accounts->addAccount(
                      {name, server::AccountStore::pbkdf2Hash("pw", 1), "a@b.org", "DE", 0, score}),
                  server::AccountStore::Added::kAdded);
    const std::string key = stores.accounts->newKey("ann");
    std::vector<std::unique_ptr<servertest::ServerProcess>> servers;
    for (int i = 0; i < 2; ++i)
    {
        servers.push_back(std::make_unique<servertest::ServerProcess>(
            folder.file("s" + std::to_string(i)),
            std::vector<std::string>{"--database", database}));
        ASSERT_GT(servers.back()->port(), 0) << servers.back()->transcript();
    }
    const auto ask = [&](int server, const std::string& record)
    {
        return servertest::replyLine(
            servertest::httpExchange("127.0.0.6", servers[static_cast<std::size_t>(server)]->port(),
                                     servertest::webRequest(record), 5000));
    };
    // Each score uploaded through one server, the boards read at once
    // through the other, whose reads go on a connection of their own.
    for (int i = 0; i < 10; ++i)
    {
        const int score = i % 2 == 0 ? 140 - i : 160 + i;
        ASSERT_EQ(ask(i % 2, "f|0|i|1|u|" + key + "|t|1|s|" + std::to_string(score) + "|"),
                  "f|0|r|s|");
        const std::string ann = "ann|" + std::to_string(score) + "|";
        const std::string top = score > 150 ? "1|" + ann + "2|bob|150|" : "1|bob|150|2|" + ann;
        const std::string own = score > 150 ? "1|" + ann : "2|" + ann;
        EXPECT_EQ(ask(1 - i % 2, "f|12|i|1|u|" + key + "|p|10|t|1|"), "f|12|r|s|y|" + own + top);
        EXPECT_EQ(ask(1 - i % 2, "f|13|i|1|u|" + key + "|p|10|t|1|"), "f|13|r|s|" + top);
    }
}

// An upload whose row another transaction holds waits on the database, and
// the server goes on meanwhile: a board is read and answered, and the
// uploads of many connections that came after it gather behind it. Once
// the row is free every upload is acknowledged, each score is stored, and
// the ranks follow the scores.
TEST(SharedDatabaseTest, ABoardIsAnsweredWhileAnUploadWaitsOnTheDatabase)
{
    std::string why;
    const std::string database = databaseFor("held", why);
    if (database.empty())
        GTEST_SKIP() << why;
    constexpr int kUploaders = 20;
    testsupport::TempDir folder;
    server::Stores stores;
    std::string error;
    ASSERT_TRUE(server::openStores(folder.path().string(), database, stores, error)) << error;
    std::vector<std::pair<std::string, std::string>> accounts;
    for (int i = 0; i <= kUploaders; ++i)
    {
        const std::string name = "p" + std::to_string(i);
        accounts.emplace_back(name, accountKey(*stores.accounts, name, 100));
        ASSERT_FALSE(accounts.back().second.empty()) << name;
    }
    servertest::ServerProcess server(folder.file("s"), {"--database", database});
    ASSERT_GT(server.port(), 0) << server.transcript();
    // Another process holds the first account's row.
    PGconn* holder = PQconnectdb(database.c_str());
    firstValue(holder, "BEGIN");
    ASSERT_EQ(firstValue(holder, "SELECT name FROM accounts WHERE name = 'p0' FOR UPDATE"), "p0");
    const auto upload = [&](int i)
    {
        // Each from an address of its own: an address keeps few connections.
        const std::string from = "127.0.1." + std::to_string(10 + i);
        const int fd = servertest::connectFrom(from.c_str(), server.port());
        servertest::sendAll(
            fd, servertest::webRequest("f|0|i|1|u|" + accounts[static_cast<std::size_t>(i)].second +
                                       "|t|1|s|" + std::to_string(200 + i) + "|"));
        return fd;
    };
    const int held = upload(0);
    // The server's upload waits for the row.
    ASSERT_TRUE(statementWaitsOnALock(database));
    std::vector<int> waiting;
    for (int i = 1; i <= kUploaders; ++i)
        waiting.push_back(upload(i));
    // Read while the upload waits: every account still at its old score.
    EXPECT_EQ(servertest::replyLine(servertest::httpExchange(
                  "127.0.0.6", server.port(),
                  servertest::webRequest("f|12|i|1|u|" + accounts[1].second + "|p|2|t|1|"), 5000)),
              "f|12|r|s|y|2|p1|100|1|p0|100|2|p1|100|");
    firstValue(holder, "COMMIT");
    PQfinish(holder);
    waiting.insert(waiting.begin(), held);
    std::map<std::string, int> scores;
    for (std::size_t i = 0; i < waiting.size(); ++i)
    {
        EXPECT_EQ(servertest::replyLine(
                      servertest::receive(waiting[i], static_cast<std::size_t>(-1), 10000)),
                  "f|0|r|s|")
            << i;
        ::close(waiting[i]);
        scores[accounts[i].first] = 200 + static_cast<int>(i);
    }
    EXPECT_EQ(server.stop(), 0);
    expectRanksFollowScores(*stores.accounts, scores);
}

// A server on a database of its own, and another process's transaction
// holding what one request's statement then waits for.
class WaitingOnTheDatabase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string why;
        database_ =
            databaseFor(::testing::UnitTest::GetInstance()->current_test_info()->name(), why);
        if (database_.empty())
            GTEST_SKIP() << why;
        std::string error;
        ASSERT_TRUE(server::openStores(folder_.path().string(), database_, stores_, error))
            << error;
    }
    void TearDown() override { PQfinish(holder_); }

    // An account whose password "pw" has a hash of today's kind (a login
    // replaces nothing of it), and its key.
    std::string account(const std::string& name, int score)
    {
        const bool added =
            stores_.accounts->addAccount({name, server::AccountStore::hashPassword("pw"), "a@b.org",
                                          "DE", 0, score}) == server::AccountStore::Added::kAdded;
        return added ? stores_.accounts->newKey(name) : std::string();
    }
    void startServer()
    {
        server_ = std::make_unique<servertest::ServerProcess>(
            folder_.file("s"), std::vector<std::string>{"--database", database_});
        ASSERT_GT(server_->port(), 0) << server_->transcript();
        // Its connections of the loop all open, their statements prepared:
        // a lock taken now holds the statement a test sends, nothing else.
        PGconn* watcher = PQconnectdb(database_.c_str());
        const auto start = Clock::now();
        while (firstValue(watcher, "SELECT COUNT(*) FROM pg_stat_activity WHERE datname ="
                                   " current_database() AND application_name LIKE"
                                   " 'tennis-server %' AND state = 'idle'") != "6" &&
               Clock::now() - start < std::chrono::seconds(30))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        PQfinish(watcher);
        ASSERT_LT(Clock::now() - start, std::chrono::seconds(30)) << server_->transcript();
    }
    std::string ask(const std::string& record)
    {
        return servertest::replyLine(servertest::httpExchange(
            "127.0.0.6", server_->port(), servertest::webRequest(record), 5000));
    }
    // The request sent, its answer not waited for: the connection.
    int send(const std::string& record)
    {
        const int fd = servertest::connectFrom("127.0.1.10", server_->port());
        servertest::sendAll(fd, servertest::webRequest(record));
        return fd;
    }
    // A matchmaking link of its own address, its handshake answered, and
    // logged in with `key` when one is given; -1 when either failed.
    int link(const std::string& key = {})
    {
        const std::string from = "127.0.2." + std::to_string(++links_);
        const int fd = servertest::connectFrom(from.c_str(), server_->matchmakingPort());
        std::string expected = servertest::frame("ss");
        std::string sent = servertest::establish();
        if (!key.empty())
        {
            sent += servertest::frame("gri" + servertest::text("1-" + key));
            expected += servertest::frame("gris");
        }
        if (fd < 0 || !servertest::sendAll(fd, sent) ||
            servertest::receive(fd, expected.size(), 5000) != expected)
        {
            if (fd >= 0)
                ::close(fd);
            return -1;
        }
        return fd;
    }
    // A link that logs in with `key` while another transaction holds the
    // keys' table, `behind` sent after the login: its handshake answered
    // and its login waiting on the database; -1 when either did not happen.
    int loginThatWaits(const std::string& key, const std::string& behind = {})
    {
        hold("LOCK TABLE account_keys IN ACCESS EXCLUSIVE MODE");
        const int fd = servertest::connectFrom("127.0.0.7", server_->matchmakingPort());
        servertest::sendAll(fd, servertest::establish() +
                                    servertest::frame("gri" + servertest::text("1-" + key)) +
                                    behind);
        if (servertest::receive(fd, 3, 5000) == servertest::frame("ss") &&
            statementWaitsOnALock(database_, "a.password_hash"))
            return fd;
        ::close(fd);
        return -1;
    }
    // Whether a request of the web listener that needs no store is answered.
    bool answersElsewhere()
    {
        return servertest::httpExchange("127.0.0.6", server_->port(),
                                        "GET /elsewhere HTTP/1.1\r\nHost: x\r\n\r\n", 5000)
                   .substr(0, 12) == "HTTP/1.1 404";
    }
    // The link's request and its reply, `wanted` bytes of it.
    static std::string exchange(int fd, const std::string& request, std::size_t wanted)
    {
        servertest::sendAll(fd, request);
        return servertest::receive(fd, wanted, 5000);
    }
    std::string answerOf(int fd, int timeoutMs = 10000)
    {
        const std::string line =
            servertest::replyLine(servertest::receive(fd, static_cast<std::size_t>(-1), timeoutMs));
        ::close(fd);
        return line;
    }
    // `sql` run in the holder's new transaction: its first value.
    std::string hold(const char* sql)
    {
        if (holder_ == nullptr)
            holder_ = PQconnectdb(database_.c_str());
        firstValue(holder_, "BEGIN");
        return firstValue(holder_, sql);
    }
    void release() { firstValue(holder_, "COMMIT"); }

    std::string database_;
    testsupport::TempDir folder_;
    server::Stores stores_;
    std::unique_ptr<servertest::ServerProcess> server_;
    PGconn* holder_ = nullptr;
    int links_ = 0;
};

// What a link is told of the matchmaking lists.
const std::string kNoSession = servertest::frame(std::string("grls") + '\x00');
const std::string kListRequest = servertest::frame("grl\x0A" + servertest::number(0));
const std::string kSessionData = "127.0.0.1|127.0.0.1|5000|5000|5001|DE|0|";
std::string oneSession(const std::string& name)
{
    return servertest::frame(std::string("grls") + '\x01' + servertest::number(1) +
                             servertest::text(name) + '\x01' + servertest::text(kSessionData));
}

// A login whose key another transaction's lock holds waits on the
// database, and the server goes on meanwhile: a board is read and a score
// uploaded. Once the row is free the login is answered with a key that
// works, the account's older key no longer does.
TEST_F(WaitingOnTheDatabase, RequestsAreAnsweredWhileALoginWaits)
{
    const std::string older = account("ann", 100);
    const std::string bob = accountKey(*stores_.accounts, "bob", 150);
    ASSERT_FALSE(older.empty());
    ASSERT_FALSE(bob.empty());
    ASSERT_NO_FATAL_FAILURE(startServer());
    ASSERT_EQ(hold("SELECT name FROM account_keys WHERE name = 'ann' FOR UPDATE"), "ann");
    const int login = send("f|15|i|1|u|ann|p|pw|");
    ASSERT_TRUE(statementWaitsOnALock(database_));
    EXPECT_EQ(ask("f|12|i|1|u|" + bob + "|p|2|t|1|"), "f|12|r|s|y|1|bob|150|1|bob|150|2|ann|100|");
    EXPECT_EQ(ask("f|0|i|1|u|" + bob + "|t|1|s|50|"), "f|0|r|s|");
    release();
    const std::string answer = answerOf(login);
    ASSERT_EQ(answer.substr(0, 11), "f|15|r|s|u|") << answer;
    const std::string key = answer.substr(11, answer.size() - 12);
    EXPECT_EQ(ask("f|0|i|1|u|" + key + "|t|1|s|300|"), "f|0|r|s|");
    EXPECT_EQ(ask("f|0|i|1|u|" + older + "|t|1|s|400|"), "f|0|r|e|4|");
    EXPECT_EQ(ask("f|12|i|1|u|" + key + "|p|2|t|1|"), "f|12|r|s|y|1|ann|300|1|ann|300|2|bob|50|");
    EXPECT_EQ(server_->stop(), 0);
}

// A sign-up whose room another transaction's lock holds waits on the
// database, and the server goes on meanwhile: a board is read and another
// account logs in. Once the row is free the account is made and answered,
// and it logs in.
TEST_F(WaitingOnTheDatabase, RequestsAreAnsweredWhileASignUpWaits)
{
    const std::string ann = account("ann", 100);
    ASSERT_FALSE(ann.empty());
    ASSERT_NO_FATAL_FAILURE(startServer());
    ASSERT_EQ(hold("SELECT value FROM counters WHERE name = 'accounts' FOR UPDATE"), "1");
    const int signUp = send("f|11|i|1|u|carl|p|pw|e|c@d.org|c|DE|ef|0|");
    ASSERT_TRUE(statementWaitsOnALock(database_));
    EXPECT_EQ(ask("f|12|i|1|u|" + ann + "|p|2|t|1|"), "f|12|r|s|y|1|ann|100|1|ann|100|");
    EXPECT_EQ(ask("f|15|i|1|u|ann|p|pw|").substr(0, 11), "f|15|r|s|u|");
    release();
    EXPECT_EQ(answerOf(signUp), "f|11|r|s|u|carl|");
    EXPECT_EQ(ask("f|15|i|1|u|carl|p|pw|").substr(0, 11), "f|15|r|s|u|");
    EXPECT_EQ(ask("f|11|i|1|u|carl|p|pw|e|c@d.org|c|DE|ef|0|"), "f|11|r|e|48|u|carl|");
    EXPECT_EQ(server_->stop(), 0);
    EXPECT_EQ(stores_.accounts->size(), 2U);
}

// A sign-up still waiting on the database at its connection's deadline is
// told to try later then, and makes no account once the database answers:
// its player never heard of it, and a retry would find the name taken.
TEST_F(WaitingOnTheDatabase, ASignUpAnsweredAtItsDeadlineMakesNoAccount)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    ASSERT_EQ(hold("SELECT value FROM counters WHERE name = 'accounts' FOR UPDATE"), "0");
    const int signUp = send("f|11|i|1|u|late|p|pw|e|c@d.org|c|DE|ef|0|");
    EXPECT_EQ(answerOf(signUp, 3 * server::HttpServer::kConnectionTimeoutMs), "f|11|r|e|22|");
    release();
    EXPECT_TRUE(server_->waitForLine("registration of late dropped", 60000))
        << server_->transcript();
    EXPECT_FALSE(servertest::accountExists(server_->port(), "late"));
    EXPECT_EQ(server_->stop(), 0);
    EXPECT_EQ(firstValue(holder_, "SELECT COUNT(*) FROM accounts"), "0");
    EXPECT_EQ(firstValue(holder_, "SELECT value FROM counters WHERE name = 'accounts'"), "0");
}

// A login whose account's stronger hash waits on another transaction's
// row lock is answered at once: it does not depend on the new hash, kept
// once the row is free. A country lookup that waits on the database holds
// no request that needs none.
TEST_F(WaitingOnTheDatabase, ALoginIsAnsweredWhileItsStrongerHashWaits)
{
    const std::string ann = accountKey(*stores_.accounts, "ann", 100);
    ASSERT_FALSE(ann.empty());
    ASSERT_NO_FATAL_FAILURE(startServer());
    // A lock the new hash waits for, not the new key's reference.
    ASSERT_EQ(hold("SELECT name FROM accounts WHERE name = 'ann' FOR NO KEY UPDATE"), "ann");
    const std::string answer = ask("f|15|i|1|u|ann|p|pw|");
    ASSERT_EQ(answer.substr(0, 11), "f|15|r|s|u|") << answer;
    ASSERT_TRUE(statementWaitsOnALock(database_));
    EXPECT_EQ(ask("f|12|i|1|u|" + ann + "|p|2|t|1|"), "f|12|r|s|n|1|ann|100|");
    EXPECT_TRUE(server::AccountStore::needsRehash(stores_.accounts->find("ann")->passwordHash));
    release();
    // Now the whole accounts table: the lookup waits.
    hold("LOCK TABLE accounts IN ACCESS EXCLUSIVE MODE");
    const int lookup = send("f|53|i|1|u|ann|");
    ASSERT_TRUE(statementWaitsOnALock(database_));
    EXPECT_TRUE(answersElsewhere());
    release();
    EXPECT_EQ(answerOf(lookup), "f|53|r|s|c|DE|");
    EXPECT_EQ(server_->stop(), 0);
    EXPECT_FALSE(server::AccountStore::needsRehash(stores_.accounts->find("ann")->passwordHash));
}

// A matchmaking login by key that waits on the database (its table locked
// by another transaction) holds nothing else: another link's list read and
// a new link's handshake are answered meanwhile, as a web request is. Its
// link's next request, sent behind it, is answered after it, in order. A
// score of none, which looks its key up too, is answered once the table is
// free.
TEST_F(WaitingOnTheDatabase, AMatchmakingLoginByKeyWaitsAlone)
{
    const std::string ann = accountKey(*stores_.accounts, "ann", 100);
    const std::string bob = accountKey(*stores_.accounts, "bob", 150);
    ASSERT_FALSE(ann.empty());
    ASSERT_FALSE(bob.empty());
    ASSERT_NO_FATAL_FAILURE(startServer());
    const int guest = link(bob);
    ASSERT_GE(guest, 0) << server_->transcript();
    const int host = loginThatWaits(
        ann, servertest::frame("grc" + servertest::text("court") + servertest::text(kSessionData)));
    ASSERT_GE(host, 0);
    const int noScore = send("f|0|i|1|u|" + ann + "|t|1|s|-666666|");
    EXPECT_EQ(exchange(guest, kListRequest, kNoSession.size()), kNoSession);
    const int other = link();
    EXPECT_GE(other, 0);
    EXPECT_TRUE(answersElsewhere());
    release();
    EXPECT_EQ(servertest::receive(host, 10, 10000),
              servertest::frame("gris") + servertest::frame("grcs"));
    EXPECT_EQ(answerOf(noScore), "f|0|r|e|5|");
    const std::string listed = oneSession("court");
    EXPECT_EQ(exchange(guest, kListRequest, listed.size()), listed);
    for (const int fd : {guest, host, other})
        ::close(fd);
    EXPECT_EQ(server_->stop(), 0);
}

// A session added, and the list read, while another transaction holds the
// sessions' table: the web script and the logins go on meanwhile, and
// once the table is free the session is hosted and listed. Nor does the
// server's stop wait on that table.
TEST_F(WaitingOnTheDatabase, TheSessionListWaitsAlone)
{
    const std::string ann = accountKey(*stores_.accounts, "ann", 100);
    const std::string bob = accountKey(*stores_.accounts, "bob", 150);
    ASSERT_FALSE(ann.empty());
    ASSERT_FALSE(bob.empty());
    ASSERT_NO_FATAL_FAILURE(startServer());
    const int host = link(ann);
    ASSERT_GE(host, 0) << server_->transcript();
    hold("LOCK TABLE sessions IN ACCESS EXCLUSIVE MODE");
    servertest::sendAll(host, servertest::frame("grc" + servertest::text("court") +
                                                servertest::text(kSessionData)) +
                                  kListRequest);
    ASSERT_TRUE(statementWaitsOnALock(database_, "INSERT INTO sessions"));
    EXPECT_EQ(ask("f|12|i|1|u|" + bob + "|p|2|t|1|"), "f|12|r|s|y|1|bob|150|1|bob|150|2|ann|100|");
    const int guest = link(bob);
    EXPECT_GE(guest, 0);
    release();
    const std::string listed = oneSession("court");
    EXPECT_EQ(servertest::receive(host, 5 + listed.size(), 10000),
              servertest::frame("grcs") + listed);
    EXPECT_EQ(exchange(guest, kListRequest, listed.size()), listed);
    for (const int fd : {guest, host})
        ::close(fd);
    // A stop does not wait on the table held again: what it could not take
    // off the list ages out.
    hold("LOCK TABLE sessions IN ACCESS EXCLUSIVE MODE");
    EXPECT_EQ(server_->stop(), 0);
    EXPECT_NE(server_->transcript().find("no answer at the end"), std::string::npos)
        << server_->transcript();
    release();
}

// A login that waits on the database past the login's deadline is still
// answered: the wait is the server's, not the link's (a link that sent no
// login meanwhile is dropped at that deadline, as ever). A link that went
// while its login waited is told nothing when the answer comes, nor is a
// link opened after it (which may get its descriptor): that one hears its
// own answers only.
TEST_F(WaitingOnTheDatabase, ALoginThatWaitsOnTheDatabase)
{
    const std::string ann = accountKey(*stores_.accounts, "ann", 100);
    ASSERT_FALSE(ann.empty());
    ASSERT_NO_FATAL_FAILURE(startServer());
    const int gone = loginThatWaits(ann);
    ASSERT_GE(gone, 0);
    const int waiting = servertest::connectFrom("127.0.0.8", server_->matchmakingPort());
    servertest::sendAll(waiting, servertest::establish() +
                                     servertest::frame("gri" + servertest::text("1-" + ann)));
    ::close(gone);
    const int idle = servertest::connectFrom("127.0.0.9", server_->matchmakingPort());
    EXPECT_TRUE(servertest::closedWithin(
        idle, 4 * static_cast<int>(server::MatchmakingService::kLoginDeadlineMs)));
    const int later = link();
    ASSERT_GE(later, 0);
    release();
    EXPECT_EQ(servertest::receive(waiting, 8, 10000),
              servertest::frame("ss") + servertest::frame("gris"));
    // A key of no account is refused: the answer of this link, not the
    // success of the one that went.
    EXPECT_EQ(exchange(later, servertest::frame("gri" + servertest::text("1-unknown")), 5),
              servertest::frame("grif"));
    for (const int fd : {waiting, later, idle})
        ::close(fd);
    EXPECT_EQ(server_->stop(), 0);
}

// The shared list's sign of life, every few seconds, waits on the database
// alone: while another transaction holds the servers' table the web script
// and the matchmaking handshakes are answered. At its stop the server
// takes its row and its sessions off.
TEST_F(WaitingOnTheDatabase, TheSignOfLifeWaitsAlone)
{
    const std::string ann = accountKey(*stores_.accounts, "ann", 100);
    ASSERT_FALSE(ann.empty());
    ASSERT_NO_FATAL_FAILURE(startServer());
    hold("LOCK TABLE servers IN ACCESS EXCLUSIVE MODE");
    ASSERT_TRUE(statementWaitsOnALock(database_, "INSERT INTO servers"));
    EXPECT_EQ(ask("f|12|i|1|u|" + ann + "|p|2|t|1|"), "f|12|r|s|y|1|ann|100|1|ann|100|");
    const int host = link(ann);
    EXPECT_GE(host, 0);
    release();
    const std::string listed = oneSession("court");
    EXPECT_EQ(exchange(host,
                       servertest::frame("grc" + servertest::text("court") +
                                         servertest::text(kSessionData)) +
                           kListRequest,
                       5 + listed.size()),
              servertest::frame("grcs") + listed);
    ::close(host);
    // Its row and its sessions leave with it; the row of this test's own
    // store stays.
    EXPECT_EQ(firstValue(holder_, "SELECT COUNT(*) FROM servers"), "2");
    EXPECT_EQ(server_->stop(), 0);
    EXPECT_EQ(firstValue(holder_, "SELECT COUNT(*) FROM servers"), "1");
    EXPECT_EQ(firstValue(holder_, "SELECT COUNT(*) FROM sessions"), "0");
}

// The backend of the server's connection named `name` (its newest),
// 0 when there is none.
int backendOf(PGconn* on, const std::string& name)
{
    const std::string sql = "SELECT pid FROM pg_stat_activity WHERE datname = current_database()"
                            " AND application_name = '" +
                            name + "' ORDER BY backend_start DESC LIMIT 1";
    return std::atoi(firstValue(on, sql.c_str()).c_str());
}

// Once started, the server never waits on the connection it opened the
// store with (a synchronous one): with that connection's backend stopped,
// every request of the web script and the matchmaking service is answered,
// an unranked player's board around itself and a score of none among them,
// and a board is read again once its connection was cut and opened anew;
// and it stops.
TEST_F(WaitingOnTheDatabase, NothingWaitsOnTheStartUpConnection)
{
    ASSERT_FALSE(account("ann", 100).empty());
    const std::string bob = accountKey(*stores_.accounts, "bob", server::AccountStore::kNoScore);
    ASSERT_FALSE(bob.empty());
    ASSERT_NO_FATAL_FAILURE(startServer());
    PGconn* watcher = PQconnectdb(database_.c_str());
    const int startUp = backendOf(watcher, "tennis-server");
    ASSERT_GT(startUp, 0);
    ASSERT_EQ(::kill(startUp, SIGSTOP), 0);
    // Whatever fails, the backend goes on before the server stops.
    const std::unique_ptr<void, std::function<void(void*)>> resumed(&database_, [startUp](void*)
                                                                    { ::kill(startUp, SIGCONT); });
    const std::string login = ask("f|15|i|1|u|ann|p|pw|");
    ASSERT_EQ(login.substr(0, 11), "f|15|r|s|u|") << login;
    const std::string ann = login.substr(11, login.size() - 12);
    EXPECT_EQ(ask("f|53|i|1|u|ann|"), "f|53|r|s|c|DE|");
    EXPECT_EQ(ask("f|0|i|1|u|" + ann + "|t|1|s|120|"), "f|0|r|s|");
    EXPECT_EQ(ask("f|0|i|1|u|" + bob + "|t|1|s|-666666|"), "f|0|r|e|5|");
    EXPECT_EQ(ask("f|13|i|1|u|" + bob + "|p|3|t|1|"), "f|13|r|s|1|ann|120|");
    EXPECT_EQ(ask("f|12|i|1|u|" + ann + "|p|3|t|1|"), "f|12|r|s|y|1|ann|120|1|ann|120|");
    EXPECT_EQ(ask("f|11|i|1|u|carl|p|pw|e|c@d.org|c|DE|ef|0|"), "f|11|r|s|u|carl|");
    const int host = link(ann);
    ASSERT_GE(host, 0) << server_->transcript();
    const std::string listed = oneSession("court");
    EXPECT_EQ(exchange(host,
                       servertest::frame("grc" + servertest::text("court") +
                                         servertest::text(kSessionData)) +
                           kListRequest,
                       5 + listed.size()),
              servertest::frame("grcs") + listed);
    EXPECT_EQ(exchange(host,
                       servertest::frame("gre\x02") + servertest::frame("grs") + kListRequest +
                           servertest::frame("grq"),
                       5 + kNoSession.size() + 5),
              servertest::frame("grss") + kNoSession + servertest::frame("grqs"));
    ::close(host);
    // The reads' connection cut: the next reads wait for it to be opened
    // again (a read already on its way may be told to try later).
    const int reads = backendOf(watcher, "tennis-server reads");
    ASSERT_GT(reads, 0);
    const std::string cut = "SELECT pg_terminate_backend(" + std::to_string(reads) + ")";
    EXPECT_EQ(firstValue(watcher, cut.c_str()), "t");
    std::string board;
    const auto since = Clock::now();
    while (board != "f|12|r|s|y|1|ann|120|1|ann|120|" &&
           Clock::now() - since < std::chrono::seconds(10))
        board = ask("f|12|i|1|u|" + ann + "|p|3|t|1|");
    EXPECT_EQ(board, "f|12|r|s|y|1|ann|120|1|ann|120|");
    // Nor does its stop wait on it.
    EXPECT_EQ(server_->stop(), 0);
    EXPECT_EQ(firstValue(watcher, "SELECT COUNT(*) FROM servers"), "1");
    ::kill(startUp, SIGCONT);
    PQfinish(watcher);
}

// An upload whose turn the database refuses part-way is answered with the
// server error and changes nothing; the turns after it are kept as ever.
TEST(SharedDatabaseTest, AnUploadTurnThatFailsIsNeverAcknowledged)
{
    std::string why;
    const std::string database = databaseFor("refused", why);
    if (database.empty())
        GTEST_SKIP() << why;
    testsupport::TempDir folder;
    server::Stores stores;
    std::string error;
    ASSERT_TRUE(server::openStores(folder.path().string(), database, stores, error)) << error;
    const std::string key = accountKey(*stores.accounts, "ann", 100);
    ASSERT_FALSE(key.empty());
    // The database refuses one score, as it would a change it cannot make.
    PGconn* admin = PQconnectdb(database.c_str());
    PGresult* made =
        PQexec(admin, "CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN IF NEW.score = 666 THEN"
                      " RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql;"
                      "CREATE TRIGGER refuse BEFORE UPDATE ON accounts FOR EACH ROW"
                      " EXECUTE FUNCTION refuse()");
    ASSERT_EQ(PQresultStatus(made), PGRES_COMMAND_OK) << PQerrorMessage(admin);
    PQclear(made);
    PQfinish(admin);
    servertest::ServerProcess server(folder.file("s"), {"--database", database});
    ASSERT_GT(server.port(), 0) << server.transcript();
    const auto upload = [&](int score)
    {
        return servertest::replyLine(servertest::httpExchange(
            "127.0.0.6", server.port(),
            servertest::webRequest("f|0|i|1|u|" + key + "|t|1|s|" + std::to_string(score) + "|"),
            5000));
    };
    EXPECT_EQ(upload(666), "f|0|r|e|22|");
    EXPECT_EQ(stores.accounts->find("ann")->score, 100);
    for (const int score : {150, 666, 200})
        EXPECT_EQ(upload(score), score == 666 ? "f|0|r|e|22|" : "f|0|r|s|") << score;
    EXPECT_EQ(server.stop(), 0);
    expectRanksFollowScores(*stores.accounts, {{"ann", 200}});
}

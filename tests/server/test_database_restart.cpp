// Two servers on one PostgreSQL database while the database stops and
// starts again: meanwhile every answer is a success or the server error,
// never a missing account, an unknown key or an empty board; afterwards
// both serve again within five seconds, with the accounts and keys of
// before. One server through such an outage with its output unread, and
// its refusals meanwhile told with a count. Then the rows a killed process
// leaves, and the version line.
#include "PgCluster.h"
#include "ServerLoopback.h"
#include "TestSupport.h"
#include "core/HttpServer.h"
#include "core/OpenStore.h"
#include "core/PostgresStore.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;
using servertest::replyLine;
using servertest::webRequest;

// A login hashes for a while on a loaded machine: the wait is generous.
std::string ask(servertest::ServerProcess& server, const std::string& record)
{
    return replyLine(
        servertest::httpExchange("127.0.0.3", server.port(), webRequest(record), 8000));
}

} // namespace

TEST(DatabaseRestartTest, TwoServersServeAgainAndNeverAnswerWronglyMeanwhile)
{
    servertest::PgCluster cluster;
    std::string why;
    if (!cluster.start(why))
        GTEST_SKIP() << why;
    const std::string database = cluster.newDatabase("restart");
    testsupport::TempDir folder;
    std::vector<std::unique_ptr<servertest::ServerProcess>> servers;
    std::vector<std::string> keys;
    for (const char* name : {"first", "second", "third"})
    {
        if (servers.size() == 2)
        {
            // The one whose logins go on meanwhile: each login replaces its
            // key, so it keeps none the others use.
            keys.push_back(servertest::accountKey(*servers[1], name));
            break;
        }
        servers.push_back(std::make_unique<servertest::ServerProcess>(
            folder.file(name), std::vector<std::string>{"--database", database}));
        ASSERT_GT(servers.back()->port(), 0) << servers.back()->transcript();
        keys.push_back(servertest::accountKey(*servers.back(), name));
        ASSERT_FALSE(keys.back().empty()) << servers.back()->transcript();
    }
    ASSERT_EQ(ask(*servers[0], "f|0|i|1|u|" + keys[0] + "|t|1|s|700|"), "f|0|r|s|");
    ASSERT_EQ(ask(*servers[1], "f|0|i|1|u|" + keys[1] + "|t|1|s|5|"), "f|0|r|s|");

    // Every request a client makes, each with the answers it may get while
    // the database comes and goes.
    struct Request
    {
        const char* what;
        std::string record;
        std::set<std::string> allowed;
    };
    const std::string board = "f|12|i|1|u|" + keys[0] + "|p|10|t|1|";
    const std::vector<Request> requests = {
        {"login", "f|15|i|1|u|third|p|pw|", {"f|15|r|e|22|"}},
        {"board", board, {"f|12|r|s|y|1|first|700|1|first|700|2|second|5|", "f|12|r|e|22|"}},
        {"around",
         "f|13|i|1|u|" + keys[0] + "|p|5|t|1|",
         {"f|13|r|s|1|first|700|2|second|5|", "f|13|r|e|22|"}},
        {"score", "f|0|i|1|u|" + keys[1] + "|t|1|s|5|", {"f|0|r|s|", "f|0|r|e|22|"}},
        {"country", "f|53|i|1|u|second|", {"f|53|r|s|c|DE|", "f|53|r|e|22|"}},
        {"taken",
         "f|11|i|1|u|first|p|x|e|a@b.org|c|DE|ef|0|",
         {"f|11|r|e|48|u|first|", "f|11|r|e|22|"}},
    };
    // A client on each server asks all the time.
    std::atomic<bool> stop{false};
    std::mutex lock;
    std::vector<std::string> wrong;
    std::vector<std::thread> clients;
    for (auto& server : servers)
        clients.emplace_back(
            [&, s = server.get()]
            {
                while (!stop)
                    for (const Request& request : requests)
                    {
                        const std::string reply = ask(*s, request.record);
                        // A successful login's key differs every time.
                        if (request.allowed.count(reply) == 0 && reply.rfind("f|15|r|s|u|", 0) != 0)
                        {
                            std::lock_guard<std::mutex> hold(lock);
                            wrong.push_back(std::string(request.what) + ": '" + reply + "'");
                        }
                    }
            });
    // The servers' output is read as it comes, so that their log lines
    // never fill the pipe and stop them.
    std::thread reader(
        [&]
        {
            while (!stop)
            {
                for (auto& server : servers)
                    server->transcript();
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    const auto waitReading = [](int ms)
    { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    waitReading(300);
    // A matchmaking link logged in before the database goes.
    const int link = servertest::connectFrom("127.0.0.4", servers[0]->matchmakingPort());
    servertest::sendAll(link, servertest::establish() +
                                  servertest::frame("gri" + servertest::text("1234-" + keys[0])));
    EXPECT_EQ(servertest::receive(link, 8, 3000),
              servertest::frame("ss") + servertest::frame("gris"));
    const std::string list = servertest::frame("grl\x0A" + servertest::number(0));
    EXPECT_TRUE(cluster.stop());
    // Its session list cannot be read: a failure, not an empty list.
    servertest::sendAll(link, list);
    EXPECT_EQ(servertest::receive(link, 5, 3000), servertest::frame("grlf"));
    // While it is away, each server says so.
    for (auto& server : servers)
        for (const Request& request : requests)
            EXPECT_NE(ask(*server, request.record).find("|r|e|22|"), std::string::npos)
                << request.what;
    waitReading(1500);
    EXPECT_TRUE(cluster.startAgain());
    const auto back = Clock::now();
    for (auto& server : servers)
    {
        std::string reply;
        while (reply.rfind("f|12|r|s|", 0) != 0 && Clock::now() - back < std::chrono::seconds(10))
        {
            reply = ask(*server, board);
            waitReading(50);
        }
        EXPECT_LT(Clock::now() - back, std::chrono::seconds(5));
        EXPECT_EQ(reply, "f|12|r|s|y|1|first|700|1|first|700|2|second|5|");
    }
    waitReading(500);
    stop = true;
    for (std::thread& client : clients)
        client.join();
    reader.join();
    for (const std::string& reply : wrong)
        ADD_FAILURE() << reply;
    servertest::sendAll(link, list);
    EXPECT_EQ(servertest::receive(link, 6, 3000), servertest::frame(std::string("grls") + '\x00'));
    ::close(link);
    // The accounts and keys of before work on both.
    EXPECT_EQ(ask(*servers[1], "f|0|i|1|u|" + keys[1] + "|t|1|s|9|"), "f|0|r|s|");
    EXPECT_EQ(ask(*servers[0], "f|15|i|1|u|second|p|pw|").substr(0, 11), "f|15|r|s|u|");
}

namespace
{

// Clients that upload a score and read the leaderboard without a pause on
// a few threads until they are destroyed, each exchange bounded in time so
// that a server that hangs only makes them count nothing.
class Clients
{
public:
    Clients(int port, const std::string& key)
    {
        const std::string upload = webRequest("f|0|i|1|u|" + key + "|t|1|s|5|");
        const std::string board = webRequest("f|12|i|1|u|" + key + "|p|10|t|1|");
        for (int i = 0; i < 4; ++i)
            threads_.emplace_back(
                [this, port, request = i % 2 == 0 ? upload : board]
                {
                    while (!stop_)
                    {
                        const std::string reply =
                            replyLine(servertest::httpExchange("127.0.0.5", port, request, 3000));
                        if (reply.find("|r|e|22|") != std::string::npos)
                            ++refused_;
                        else if (reply.find("|r|s|") != std::string::npos)
                            ++served_;
                    }
                });
    }
    ~Clients()
    {
        stop_ = true;
        for (std::thread& thread : threads_)
            thread.join();
    }
    Clients(const Clients&) = delete;
    Clients& operator=(const Clients&) = delete;

    int refused() const { return refused_; }
    int served() const { return served_; }
    // Waits until `done` holds or a deadline only a hung server reaches.
    template <typename Done> bool waitFor(Done done) const
    {
        const auto start = Clock::now();
        while (!done())
        {
            if (Clock::now() - start > std::chrono::seconds(60))
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

private:
    std::atomic<bool> stop_{false};
    std::atomic<int> refused_{0};
    std::atomic<int> served_{0};
    std::vector<std::thread> threads_;
};

// The database stopped under the clients' load for a few seconds (the
// server answering meanwhile), then started again: false when the server
// did not serve again, with an upload acknowledged, within a deadline only
// a hung server reaches.
bool outageUnderLoad(servertest::PgCluster& cluster, servertest::ServerProcess& server,
                     const std::string& key, int& refused)
{
    Clients clients(server.port(), key);
    EXPECT_TRUE(clients.waitFor([&] { return clients.served() >= 50; }));
    EXPECT_TRUE(cluster.stop());
    const auto stopped = Clock::now();
    if (!clients.waitFor([&] { return clients.refused() >= 300; }))
    {
        ADD_FAILURE() << "the server stopped answering while its database was away";
        cluster.startAgain();
        return false;
    }
    // The database stays away for a few seconds, through the store's
    // tries to reach it again, each with its complaint; the server still
    // answers at their end.
    clients.waitFor([&] { return Clock::now() - stopped >= std::chrono::seconds(3); });
    const int before = clients.refused();
    EXPECT_TRUE(clients.waitFor([&] { return clients.refused() >= before + 50; }))
        << "the server stopped answering while its database was away";
    EXPECT_TRUE(cluster.startAgain());
    const auto back = Clock::now();
    std::string reply;
    while (reply != "f|0|r|s|" && Clock::now() - back < std::chrono::seconds(60))
        reply = replyLine(servertest::httpExchange(
            "127.0.0.3", server.port(), webRequest("f|0|i|1|u|" + key + "|t|1|s|9|"), 3000));
    refused = clients.refused();
    return reply == "f|0|r|s|";
}

// How many times `text` occurs in `in`.
int occurrences(const std::string& in, const std::string& text)
{
    int count = 0;
    for (std::size_t at = in.find(text); at != std::string::npos; at = in.find(text, at + 1))
        ++count;
    return count;
}

} // namespace

// A server on a database of its own cluster, which a test stops and starts,
// with an account logged in.
class ServerThroughAnOutage : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string why;
        if (!cluster.start(why))
            GTEST_SKIP() << why;
        server = std::make_unique<servertest::ServerProcess>(
            folder.path().string(),
            std::vector<std::string>{"--database", cluster.newDatabase("outage")});
        ASSERT_GT(server->port(), 0) << server->transcript();
        key = servertest::accountKey(*server, "ann");
        ASSERT_FALSE(key.empty());
    }

    servertest::PgCluster cluster;
    testsupport::TempDir folder;
    std::unique_ptr<servertest::ServerProcess> server;
    std::string key;
};

// With its output in a pipe nobody reads (a stopped reader, a full journal
// pipe), nothing the server writes can stop it: the store's and the
// database's complaints while the database is away go through the log
// writer like every line, and the server serves again once it is back.
TEST_F(ServerThroughAnOutage, ItServesAgainWithItsOutputUnread)
{
    // From here its output is never read, and the pipe is full to its last
    // byte (the test writes what the server has not).
    const int output = ::open(("/proc/" + std::to_string(server->pid()) + "/fd/1").c_str(),
                              O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(output, 0);
    const std::string filler(4096, '\n');
    for (std::size_t size : {filler.size(), std::size_t{1}})
        while (::write(output, filler.data(), size) > 0)
        {
        }
    ::close(output);
    int refused = 0;
    EXPECT_TRUE(outageUnderLoad(cluster, *server, key, refused));
    EXPECT_GT(refused, 0);
    EXPECT_EQ(server->stop(), 0);
}

// While the database is away every request is refused, thousands a second:
// the operator reads the first refusal and then a count an interval, not a
// line each, and the counts account for every refusal.
TEST_F(ServerThroughAnOutage, ItsRefusalsMeanwhileAreCounted)
{
    std::atomic<bool> reading{true};
    std::thread reader(
        [&]
        {
            while (reading)
            {
                server->transcript();
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    int refused = 0;
    const bool back = outageUnderLoad(cluster, *server, key, refused);
    reading = false;
    reader.join();
    EXPECT_TRUE(back);
    // The stop tells what is still counted.
    EXPECT_EQ(server->stop(), 0);
    const std::string& log = server->transcript();
    const std::string refusal = "the account store did not answer";
    const std::string counted = " more requests refused: " + refusal;
    const int whole = occurrences(log, refusal) - occurrences(log, counted);
    unsigned long long told = static_cast<unsigned long long>(whole);
    for (std::size_t at = log.find(counted); at != std::string::npos;
         at = log.find(counted, at + 1))
        told += std::strtoull(log.c_str() + log.rfind(", ", at) + 2, nullptr, 10);
    const std::string notKept = " more changes not kept: answered with the server error";
    for (std::size_t at = log.find(notKept); at != std::string::npos;
         at = log.find(notKept, at + 1))
        told += std::strtoull(log.c_str() + log.rfind(", ", at) + 2, nullptr, 10);
    told += static_cast<unsigned long long>(occurrences(log, "a change was not kept:"));
    EXPECT_GE(whole, 1) << log;
    EXPECT_LE(whole, 3) << log;
    EXPECT_GE(occurrences(log, counted), 1) << log;
    // A refusal whose answer came too late for its client is told too.
    EXPECT_GE(told, static_cast<unsigned long long>(refused)) << log;
}

TEST(DatabaseRestartTest, TheRowOfAServerKilledWithoutAWordAgesOut)
{
    std::string why;
    servertest::PgCluster* cluster = servertest::sharedCluster(why);
    if (cluster == nullptr)
        GTEST_SKIP() << why;
    const std::string database = cluster->newDatabase("aged_" + std::to_string(::getpid()));
    testsupport::TempDir folder;
    server::Stores stores;
    std::string error;
    ASSERT_TRUE(server::openStores(folder.path().string(), database, stores, error)) << error;
    // Two processes killed with -9: one silent for ten minutes, one for a
    // moment; and their sessions.
    PGconn* connection = PQconnectdb(database.c_str());
    const auto count = [&](const char* sql)
    {
        PGresult* result = PQexec(connection, sql);
        const int value =
            PQresultStatus(result) == PGRES_TUPLES_OK ? std::atoi(PQgetvalue(result, 0, 0)) : -1;
        PQclear(result);
        return value;
    };
    PQclear(PQexec(connection,
                   "INSERT INTO servers VALUES ('gone', EXTRACT(EPOCH FROM now()) - 600),"
                   " ('recent', EXTRACT(EPOCH FROM now()) - 5);"
                   "INSERT INTO sessions VALUES ('gone', 1, 'a', 'd', 1, 0, 0),"
                   " ('recent', 1, 'b', 'd', 1, 0, 0);"));
    ASSERT_EQ(count("SELECT COUNT(*) FROM servers"), 3);
    stores.sessions->upkeep(server::nowMs());
    EXPECT_EQ(count("SELECT COUNT(*) FROM servers WHERE id = 'gone'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sessions WHERE server = 'gone'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM servers WHERE id = 'recent'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sessions WHERE server = 'recent'"), 1);
    PQfinish(connection);
}

TEST(DatabaseRestartTest, TheServerSaysItsVersion)
{
    const std::string program = (testsupport::binDir() / "tennis-server").string();
    FILE* output = ::popen((program + " --version").c_str(), "r");
    ASSERT_NE(output, nullptr);
    char line[256] = {};
    const bool read = std::fgets(line, sizeof(line), output) != nullptr;
    const int status = ::pclose(output);
    ASSERT_TRUE(read);
    EXPECT_EQ(std::string(line).rfind("tennis-server 1.", 0), 0u) << line;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(DatabaseRestartTest, ATurnWhoseTransactionFailedIsNotTakenForCommitted)
{
    std::string why;
    servertest::PgCluster* cluster = servertest::sharedCluster(why);
    if (cluster == nullptr)
        GTEST_SKIP() << why;
    const std::string database = cluster->newDatabase("turn_" + std::to_string(::getpid()));
    auto link = std::make_shared<server::PostgresLink>();
    std::string error;
    ASSERT_TRUE(link->open(database, error)) << error;
    server::PostgresStore store(link);
    ASSERT_EQ(store.addAccount({"ann", "x", "a@b.org", "DE", 0, -666666}),
              server::AccountStore::Added::kAdded);
    store.useTurns(true);
    ASSERT_TRUE(store.setScore("ann", 700));
    std::vector<bool> told;
    store.afterCommit([&](bool committed) { told.push_back(committed); });
    // Another statement on the shared connection fails outside any write:
    // PostgreSQL then ends the transaction's COMMIT as a ROLLBACK.
    PQclear(link->run("SELECT 1 / (SELECT COUNT(*) - 1 FROM accounts)", {}));
    EXPECT_FALSE(store.commitTurn());
    EXPECT_EQ(told, std::vector<bool>{false});
    EXPECT_EQ(store.find("ann")->score, -666666);
}

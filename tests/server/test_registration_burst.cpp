// A burst of sign-ups larger than the hashing pool can serve within the
// exchange limit: every one is answered in time, with its account or with
// "try later", and the accounts made are exactly those acknowledged, even
// while leaderboard reads go on; one the pool cannot finish in time is
// answered at its connection's deadline.
#include "Elapsed.h"
#include "ServerBursts.h"
#include "ServerLoopback.h"
#include "TestSupport.h"

#include "core/HttpServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using servertest::ServerProcess;

TEST(RegistrationBurst, EveryOneIsAnsweredInTimeAndNoAccountGoesUnacknowledged)
{
    testsupport::TempDir folder;
    ServerProcess server(folder.path().string());
    ASSERT_GT(server.port(), 0) << server.transcript();
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::thread reader(
        [&]
        {
            const std::string board = servertest::webRequest("f|12|i|1|u|nokey|p|25|t|0|");
            for (int i = 0; i < 5000 && !done.load(); ++i)
                if (!servertest::httpExchange("127.0.0.2", server.port(), board).empty())
                    ++reads;
        });
    constexpr int kBurst = 200;
    const servertest::BurstOutcome outcome = servertest::registrationBurst(
        server.port(), kBurst, "burst", server::HttpServer::kConnectionTimeoutMs + 3000);
    done = true;
    reader.join();
    std::printf("%zu acknowledged, %d told to try later, slowest answer %lld ms, %d reads "
                "meanwhile\n",
                outcome.acknowledged.size(), outcome.tryLater, outcome.slowestMs, reads.load());
    EXPECT_EQ(outcome.unanswered, 0);
    EXPECT_EQ(outcome.other, 0);
    EXPECT_EQ(static_cast<int>(outcome.acknowledged.size()) + outcome.tryLater, kBurst);
    EXPECT_LT(outcome.slowestMs, server::HttpServer::kConnectionTimeoutMs);
    EXPECT_GT(outcome.acknowledged.size(), 0u);
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(servertest::accountsUnlikeAnswers(server.port(), kBurst, "burst", outcome),
              std::vector<std::string>{});
    EXPECT_EQ(server.stop(), 0);
}

// A sign-up whose connection is gone by the time its hash is done makes no
// account: its player never heard of it, and its retry would be told the
// name is taken.
TEST(RegistrationBurst, ASignUpWhoseConnectionClosedMakesNoAccount)
{
    testsupport::TempDir folder;
    ServerProcess server(folder.path().string());
    ASSERT_GT(server.port(), 0) << server.transcript();
    for (int i = 0; i < 8; ++i)
    {
        const std::string local = "127.0.0." + std::to_string(10 + i);
        const int fd = servertest::connectFrom(local.c_str(), server.port());
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(
            servertest::sendAll(fd, servertest::webRequest("f|11|i|1|u|gone" + std::to_string(i) +
                                                           "|p|pw|e|a@b.org|c|DE|ef|0|")));
        ::close(fd);
    }
    // Each hash is done, and finds its connection gone.
    const auto start = std::chrono::steady_clock::now();
    const auto droppedLines = [&server]
    {
        int lines = 0;
        for (std::size_t at = 0;
             (at = server.transcript().find("dropped: its connection closed before the answer",
                                            at)) != std::string::npos;
             ++at)
            ++lines;
        return lines;
    };
    while (droppedLines() < 8 && testsupport::elapsedMs(start) < 10000)
        ::usleep(20 * 1000);
    EXPECT_EQ(droppedLines(), 8) << server.transcript();
    for (int i = 0; i < 8; ++i)
        EXPECT_FALSE(servertest::accountExists(server.port(), "gone" + std::to_string(i))) << i;
    // One whose player waits is made as ever.
    EXPECT_EQ(servertest::replyLine(servertest::httpExchange(
                  "127.0.0.1", server.port(),
                  servertest::webRequest("f|11|i|1|u|stays|p|pw|e|a@b.org|c|DE|ef|0|"), 10000)),
              "f|11|r|s|u|stays|");
    EXPECT_EQ(server.stop(), 0);
}

// A sign-up whose password work is not done by its connection's deadline
// (the helpers stopped here: an overloaded machine) is told to try later at
// that deadline, which the game shows as a busy service, rather than closed
// without a word, which it shows as a lost connection; no account is made.
TEST(RegistrationBurst, ASignUpNotDoneByItsDeadlineIsToldToTryLater)
{
    testsupport::TempDir folder;
    ServerProcess server(folder.path().string());
    ASSERT_GT(server.port(), 0) << server.transcript();
    // The hashing helpers are the server's only children.
    std::vector<pid_t> helpers;
    std::ifstream children("/proc/" + std::to_string(server.pid()) + "/task/" +
                           std::to_string(server.pid()) + "/children");
    for (pid_t pid = 0; children >> pid;)
        helpers.push_back(pid);
    ASSERT_FALSE(helpers.empty());
    for (const pid_t pid : helpers)
        ::kill(pid, SIGSTOP);
    const auto start = std::chrono::steady_clock::now();
    const std::string reply = servertest::replyLine(servertest::httpExchange(
        "127.0.0.1", server.port(),
        servertest::webRequest("f|11|i|1|u|late|p|pw|e|a@b.org|c|DE|ef|0|"),
        3 * server::HttpServer::kConnectionTimeoutMs));
    const long long waited = testsupport::elapsedMs(start);
    for (const pid_t pid : helpers)
        ::kill(pid, SIGCONT);
    EXPECT_EQ(reply, "f|11|r|e|22|") << server.transcript();
    EXPECT_GE(waited, server::HttpServer::kConnectionTimeoutMs - 100);
    // Its hash, done now, makes nothing: its player has been answered.
    EXPECT_TRUE(server.waitForLine("registration of late dropped", 60000)) << server.transcript();
    EXPECT_FALSE(servertest::accountExists(server.port(), "late"));
    EXPECT_EQ(server.stop(), 0);
}

// SIGTERM always stops the server: no thread but the loop's takes a signal
// (a handler run on a hashing thread could not wake the loop's wait), a
// stop that lands amid password work ends the process within a second, and
// one that lands amid the start-up's import ends it with the store whole.
#include "ServerBursts.h"
#include "ServerLoopback.h"
#include "StoreFile.h"
#include "TestSupport.h"
#include "core/AccountStore.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using servertest::ServerProcess;

namespace
{

// The blocked-signal mask of one thread, from its status file.
unsigned long long blockedSignals(const std::filesystem::path& task)
{
    std::ifstream status(task / "status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigBlk:", 0) == 0)
            return std::strtoull(line.c_str() + 7, nullptr, 16);
    return 0;
}

} // namespace

TEST(ServerSignals, NoThreadButTheLoopsTakesAStopSignal)
{
    testsupport::TempDir folder;
    ServerProcess server(folder.path().string());
    ASSERT_GT(server.port(), 0) << server.transcript();
    const std::string tasks = "/proc/" + std::to_string(server.pid()) + "/task";
    int workers = 0;
    for (const auto& task : std::filesystem::directory_iterator(tasks))
    {
        if (task.path().filename() == std::to_string(server.pid()))
            continue;
        ++workers;
        const unsigned long long blocked = blockedSignals(task.path());
        for (const int signal : {SIGINT, SIGTERM})
            EXPECT_NE(blocked & (1ULL << (signal - 1)), 0u)
                << "thread " << task.path().filename() << " takes signal " << signal;
    }
    // The log writer and at least one hashing worker.
    EXPECT_GE(workers, 2);
    EXPECT_EQ(server.stop(), 0);
}

// 200 of them in the benchmark (bench_server_loop); fewer here, where each
// server start costs the sanitizers' time.
TEST(ServerSignals, AStopAmidPasswordWorkEndsTheServerWithinASecond)
{
    testsupport::TempDir folder;
    constexpr int kStops = 20;
    for (int i = 0; i < kStops; ++i)
    {
        const long long spent = servertest::stopDuringHashing(
            folder.file("data" + std::to_string(i)), 4 + i % 5, 5 + (i * 7) % 40);
        EXPECT_GE(spent, 0) << "stop " << i << " did not end the server";
        EXPECT_LT(spent, 1000) << "stop " << i;
    }
}

// A stop that lands while the server imports an old text store at start
// ends it at once (it used to import on, deaf to every signal), with the
// store as it was; the next start imports the whole file. The import takes
// seconds here and the stop is sent as soon as its first line is read, so
// the stop lands inside it.
TEST(ServerSignals, AStopDuringTheImportEndsTheServerAndLeavesTheStoreAsItWas)
{
    testsupport::TempDir folder;
    const std::string data = folder.file("data");
    std::filesystem::create_directory(data);
    constexpr int kAccounts = 60000;
    {
        const std::string hash = server::AccountStore::pbkdf2Hash("pw", 10);
        std::ofstream file(data + "/accounts.txt");
        for (int i = 0; i < kAccounts; ++i)
            file << "player" << i << '\t' << hash << "\ta@b.org\tDE\t0\t" << i % 20000 << '\n';
    }
    {
        ServerProcess server(data, {}, {}, ServerProcess::Wait::kForNothing);
        ASSERT_TRUE(server.waitForLine("importing", 60000)) << server.transcript();
        EXPECT_EQ(server.stop(), 0) << server.transcript();
        EXPECT_NE(server.transcript().find("tennis-server: stopped while opening the store"),
                  std::string::npos)
            << server.transcript();
        EXPECT_EQ(server.transcript().find("imported"), std::string::npos) << server.transcript();
    }
    // Nothing of the file in the store.
    for (const char* table : {"accounts", "imports", "score_counts"})
        EXPECT_EQ(servertest::rowsIn(data + "/accounts.db", table), 0) << table;
    // The whole file at the next start, however long it takes here.
    ServerProcess again(data, {}, {}, ServerProcess::Wait::kForNothing);
    ASSERT_TRUE(again.waitForLine("web script on", 180000)) << again.transcript();
    EXPECT_NE(again.transcript().find("(" + std::to_string(kAccounts) + " accounts)"),
              std::string::npos)
        << again.transcript();
    EXPECT_EQ(again.stop(), 0);
}

// SIGTERM always stops the server: no thread but the loop's takes a signal
// (a handler run on a hashing thread could not wake the loop's wait), and a
// stop that lands amid password work ends the process within a second.
#include "ServerBursts.h"
#include "ServerLoopback.h"
#include "TestSupport.h"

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

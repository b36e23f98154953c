// The server's loop under the three loads that used to stop it: 200
// registrations at once (answered, every one, within the exchange limit,
// and no account left unacknowledged), 5,000 logged requests with the
// output read at a byte a second (the leaderboard read's time meanwhile),
// and 200 SIGTERMs that land amid password work (the time to stop).
#include "ServerBursts.h"
#include "ServerLoopback.h"
#include "TestSupport.h"

#include "core/HttpServer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using servertest::ServerProcess;

// False, with the benchmark skipped, when the server did not start.
bool started(benchmark::State& state, const ServerProcess& server)
{
    // SkipWithError does not leave the calling function, so each caller has to return on false.
    if (server.port() == 0)
        state.SkipWithError("the server did not start");
    return server.port() != 0;
}

void BM_RegistrationBurst(benchmark::State& state)
{
    const int burst = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        // Declared before the server, so destroyed after it: the folder outlasts the process that
        // was given it.
        testsupport::TempDir folder;
        ServerProcess server(folder.path().string());
        if (!started(state, server))
            return;
        // The clients get 3 s more than the server's own connection timeout, so an answer that
        // comes right at that limit still counts as one.
        const servertest::BurstOutcome outcome = servertest::registrationBurst(
            server.port(), burst, "burst", server::HttpServer::kConnectionTimeoutMs + 3000);
        // Needs the port, so it has to run before the server is stopped.
        const std::size_t unlike =
            servertest::accountsUnlikeAnswers(server.port(), burst, "burst", outcome).size();
        state.counters["acknowledged"] = static_cast<double>(outcome.acknowledged.size());
        state.counters["try_later"] = outcome.tryLater;
        state.counters["unanswered"] = outcome.unanswered + outcome.other;
        state.counters["slowest_answer_ms"] = static_cast<double>(outcome.slowestMs);
        state.counters["accounts_unlike_answers"] = static_cast<double>(unlike);
        server.stop();
    }
}
// The counters are assigned, not summed: with more than one iteration only the last one's figures
// would remain.
BENCHMARK(BM_RegistrationBurst)->Arg(200)->Iterations(1)->UseRealTime();

void BM_ReadWithOutputUnread(benchmark::State& state)
{
    for (auto _ : state)
    {
        testsupport::TempDir folder;
        ServerProcess server(folder.path().string());
        if (!started(state, server))
            return;
        state.counters["logged_requests_answered"] =
            servertest::unknownLoginsWithOutputUnread(server, 5000);
        // Timed before anything here asks for the transcript, which is first read after the stop.
        state.counters["slowest_board_read_us"] =
            static_cast<double>(servertest::slowestBoardRead(server.port(), 100));
        server.stop();
        const std::string& log = server.transcript();
        const std::size_t told = log.find(" log lines dropped");
        // The start of the line that holds the match. With no newline before it, rfind gives npos
        // and the + 1 wraps to 0, the start of the log.
        const std::size_t line = log.rfind('\n', told) + 1;
        state.counters["lines_dropped"] =
            told == std::string::npos ? 0 : std::atof(log.c_str() + line + 15);
    }
}
BENCHMARK(BM_ReadWithOutputUnread)->Iterations(1)->UseRealTime();

void BM_StopsAmidPasswordWork(benchmark::State& state)
{
    const int stops = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        testsupport::TempDir folder;
        std::vector<long long> spent;
        int failed = 0;
        for (int i = 0; i < stops; ++i)
        {
            // The arguments run over 4 to 8 and 5 to 44: i = 6 gives 5 and 7. The pairs repeat
            // after 40 stops, so 200 stops try each pair five times.
            const long long ms = servertest::stopDuringHashing(
                folder.file("data" + std::to_string(i)), 4 + i % 5, 5 + (i * 7) % 40);
            // A negative result counts as failed and stays out of the times; one of 1000 ms or
            // more counts here and in the times too.
            if (ms < 0 || ms >= 1000)
                ++failed;
            if (ms >= 0)
                spent.push_back(ms);
        }
        std::sort(spent.begin(), spent.end());
        state.counters["stops"] = stops;
        state.counters["over_1s_or_failed"] = failed;
        // The upper median: of 200 times, index 100, the 101st smallest. -1 means that no stop
        // gave a time.
        state.counters["p50_ms"] =
            spent.empty() ? -1.0 : static_cast<double>(spent[spent.size() / 2]);
        state.counters["slowest_ms"] = spent.empty() ? -1.0 : static_cast<double>(spent.back());
    }
}
BENCHMARK(BM_StopsAmidPasswordWork)->Arg(200)->Iterations(1)->UseRealTime();

} // namespace

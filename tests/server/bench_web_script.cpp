// The web script under load, beside a peer: 50 concurrent clients on
// loopback ask for the leaderboard (a request that reads the store) of
// tennis-server on SQLite and on PostgreSQL, and fetch a body of the same
// size from Python's http.server.ThreadingHTTPServer. Each reports requests
// per second and the 99th percentile latency. The clients bind to 127.0.0.10
// .. 127.0.0.19, five to an address, within the server's limit per address.
// Then the store's cost per registration at the start and at the end of
// 100,000 registrations.
#include "PgCluster.h"
#include "ServerLoopback.h"
#include "TestSupport.h"
#include "core/OpenStore.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

constexpr int kClients = 50;
constexpr int kRequestsPerClient = 200;
constexpr int kRankedAccounts = 500;

// One whole exchange on a blocking socket from `local`: the response, and
// its time from connect to the server's close.
bool exchange(const std::string& local, int port, const std::string& request, double& ms)
{
    const auto start = Clock::now();
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    ::inet_pton(AF_INET, local.c_str(), &from.sin_addr);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool good = ::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof(from)) == 0 &&
                ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof(to)) == 0 &&
                ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
                    static_cast<ssize_t>(request.size());
    std::size_t received = 0;
    char chunk[4096];
    for (ssize_t count; good && (count = ::recv(fd, chunk, sizeof(chunk), 0)) > 0;)
        received += static_cast<std::size_t>(count);
    ::close(fd);
    ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    return good && received > 0;
}

// 50 clients, each its requests one after another; the counters of the run.
void drive(benchmark::State& state, int port, const std::string& request)
{
    for (auto _ : state)
    {
        std::vector<double> latencies;
        std::mutex lock;
        std::atomic<int> failed{0};
        const auto start = Clock::now();
        std::vector<std::thread> clients;
        for (int c = 0; c < kClients; ++c)
            clients.emplace_back(
                [&, c]
                {
                    const std::string local = "127.0.0." + std::to_string(10 + c % 10);
                    std::vector<double> own;
                    for (int i = 0; i < kRequestsPerClient; ++i)
                    {
                        double ms = 0;
                        if (exchange(local, port, request, ms))
                            own.push_back(ms);
                        else
                            ++failed;
                    }
                    std::lock_guard<std::mutex> hold(lock);
                    latencies.insert(latencies.end(), own.begin(), own.end());
                });
        for (std::thread& client : clients)
            client.join();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        std::sort(latencies.begin(), latencies.end());
        state.counters["requests_per_s"] = static_cast<double>(latencies.size()) / seconds;
        state.counters["p99_ms"] = latencies.empty() ? 0 : latencies[latencies.size() * 99 / 100];
        state.counters["failed"] = failed.load();
    }
}

// A store with ranked accounts and the login of one: the request to drive.
bool fillStore(const std::string& folder, const std::string& database, std::string& error)
{
    server::Stores stores;
    if (!server::openStores(folder, database, stores, error))
        return false;
    const std::string hash = server::AccountStore::pbkdf2Hash("pw", 10);
    for (int i = 0; i < kRankedAccounts; ++i)
    {
        const std::string name = "player" + std::to_string(i);
        stores.accounts->addAccount({name, hash, "a@b.org", "DE", 0, 1000 + i * 7});
    }
    stores.accounts->add("bench", "pw", "b@b.org", "FR", 0);
    stores.accounts->setScore("bench", 2500);
    return true;
}

std::string boardRequest(servertest::ServerProcess& server)
{
    const std::string login = servertest::replyLine(servertest::httpExchange(
        "127.0.0.1", server.port(), servertest::webRequest("f|15|i|1|u|bench|p|pw|")));
    const std::string key = login.substr(11, login.size() - 12);
    return servertest::webRequest("f|12|i|1|u|" + key + "|p|10|t|1|");
}

// The run's database: none for SQLite, a fresh one of the throwaway cluster
// for PostgreSQL (argument 1). False, with the run skipped, when there is
// no cluster.
bool databaseFor(benchmark::State& state, std::string& database)
{
    database.clear();
    if (state.range(0) != 1)
        return true;
    std::string why;
    servertest::PgCluster* cluster = servertest::sharedCluster(why);
    if (cluster == nullptr)
    {
        state.SkipWithError(why.c_str());
        return false;
    }
    database = cluster->newDatabase("bench_" + std::to_string(::getpid()));
    return true;
}

void BM_TennisServer(benchmark::State& state)
{
    const bool postgres = state.range(0) == 1;
    std::string database;
    std::string why;
    if (!databaseFor(state, database))
        return;
    testsupport::TempDir folder;
    if (!fillStore(folder.path().string(), database, why))
    {
        state.SkipWithError(why.c_str());
        return;
    }
    servertest::ServerProcess server(folder.path().string(),
                                     postgres ? std::vector<std::string>{"--database", database}
                                              : std::vector<std::string>{});
    const std::string request = boardRequest(server);
    state.counters["body_bytes"] = static_cast<double>(
        servertest::replyLine(servertest::httpExchange("127.0.0.1", server.port(), request))
            .size());
    drive(state, server.port(), request);
    server.stop();
}
BENCHMARK(BM_TennisServer)->ArgName("postgres")->Arg(0)->Arg(1)->Iterations(1)->UseRealTime();

// Python's threading server with the body the leaderboard answer has.
void BM_PythonThreadingServer(benchmark::State& state)
{
    static constexpr char kScript[] =
        "import http.server, sys\n"
        "body = b'x' * int(sys.argv[1])\n"
        "class Handler(http.server.BaseHTTPRequestHandler):\n"
        "    def do_GET(self):\n"
        "        self.send_response(200)\n"
        "        self.send_header('Content-Type', 'text/plain')\n"
        "        self.send_header('Content-Length', str(len(body)))\n"
        "        self.send_header('Connection', 'close')\n"
        "        self.end_headers()\n"
        "        self.wfile.write(body)\n"
        "    def log_message(self, *args):\n"
        "        pass\n"
        "server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)\n"
        "print(server.server_address[1], flush=True)\n"
        "server.serve_forever()\n";
    int fds[2];
    if (::pipe(fds) != 0)
        return;
    const std::string size = std::to_string(state.range(0));
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::dup2(fds[1], STDOUT_FILENO);
        ::close(fds[0]);
        ::execlp("python3", "python3", "-c", kScript, size.c_str(), nullptr);
        ::_exit(127);
    }
    ::close(fds[1]);
    char line[32] = {};
    const ssize_t count = ::read(fds[0], line, sizeof(line) - 1);
    const int port = count > 0 ? std::atoi(line) : 0;
    if (port > 0)
        drive(state, port, "GET / HTTP/1.1\r\nHost: h\r\n\r\n");
    else
        state.SkipWithError("python3 did not start its server");
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(fds[0]);
}
// The body of the leaderboard answer of BM_TennisServer (its body_bytes).
BENCHMARK(BM_PythonThreadingServer)->ArgName("body")->Arg(197)->Iterations(1)->UseRealTime();

// 100,000 registrations in the store, each its own transaction: the cost
// per account of the first and of the last thousand.
void BM_Registrations(benchmark::State& state)
{
    std::string database;
    std::string why;
    if (!databaseFor(state, database))
        return;
    constexpr int kAccounts = 100000;
    constexpr int kBlock = 1000;
    for (auto _ : state)
    {
        testsupport::TempDir folder;
        server::Stores stores;
        if (!server::openStores(folder.path().string(), database, stores, why))
        {
            state.SkipWithError(why.c_str());
            return;
        }
        const std::string hash = server::AccountStore::pbkdf2Hash("pw", 10);
        double firstUs = 0;
        double lastUs = 0;
        auto blockStart = Clock::now();
        for (int i = 0; i < kAccounts; ++i)
        {
            stores.accounts->addAccount(
                {"player" + std::to_string(i), hash, "a@b.org", "DE", 0, -666666});
            if ((i + 1) % kBlock != 0)
                continue;
            const double us =
                std::chrono::duration<double, std::micro>(Clock::now() - blockStart).count() /
                kBlock;
            if (i + 1 == kBlock)
                firstUs = us;
            lastUs = us;
            blockStart = Clock::now();
        }
        state.counters["first_1000_us_per_account"] = firstUs;
        state.counters["last_1000_us_per_account"] = lastUs;
        state.counters["accounts"] = static_cast<double>(stores.accounts->size());
    }
}
BENCHMARK(BM_Registrations)->ArgName("postgres")->Arg(0)->Arg(1)->Iterations(1)->UseRealTime();

} // namespace

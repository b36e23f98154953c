// The web script under load, beside two peers serving the same bytes: nginx
// (one worker, a static file of the reply's size: the floor) and Python's
// http.server.ThreadingHTTPServer (listen backlog 1,024). Requests come as
// the game's client sends them, "Connection: close", from 20 loopback
// addresses, at 1, 10, 50 and 200 connections; each server is pinned to one
// core and the clients to another. For each server, request and load:
// requests/s, p50 and p99, and the server's CPU per request; the ratios to
// nginx (and the CPU per request of each beside nginx's) are printed last,
// with the PostgreSQL store's reads against Python's. Then score uploads
// with the PostgreSQL database 1 ms away against SQLite's, leaderboard
// reads with that database alone and amid 50 uploading connections, the
// leaderboard's cost at 500, 100,000 and 1,000,000 accounts, the read with
// 10,000 idle connections held, servers sharing one PostgreSQL database,
// and the store's cost per registration over 100,000 registrations.
#include "DelayingProxy.h"
#include "LoadDriver.h"
#include "PgCluster.h"
#include "ServerLoopback.h"
#include "TestSupport.h"
#include "core/OpenStore.h"
#include "core/StoreSchema.h"

#include <benchmark/benchmark.h>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <netinet/in.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;
using servertest::LoadFigures;

constexpr int kRankedAccounts = 500;
constexpr double kRunSeconds = 2.0;
const char* const kRequestNames[] = {"board", "upload"};

// --- cores ---------------------------------------------------------------------

// The two cores used: the server's and the clients'.
struct Cores
{
    int server = 0;
    int clients = 1;
};

std::vector<int> allowedCores()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ::sched_getaffinity(0, sizeof(allowed), &allowed);
    std::vector<int> list;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &allowed))
            list.push_back(cpu);
    return list;
}

Cores cores()
{
    const std::vector<int> list = allowedCores();
    if (list.size() < 2)
        return {list.empty() ? 0 : list[0], list.empty() ? 0 : list[0]};
    return {list[list.size() - 1], list[list.size() - 2]};
}

void pin(pid_t pid, int cpu)
{
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    ::sched_setaffinity(pid, sizeof(one), &one);
}

// The clients' core for the duration of a run, then the old set again.
class ClientsPinned
{
public:
    ClientsPinned()
    {
        ::sched_getaffinity(0, sizeof(saved_), &saved_);
        pin(0, cores().clients);
    }
    ~ClientsPinned() { ::sched_setaffinity(0, sizeof(saved_), &saved_); }

private:
    cpu_set_t saved_;
};

// --- a server's CPU and memory ---------------------------------------------------

// User and system time of the process and its children (nginx's worker), in
// clock ticks.
long long cpuTicks(pid_t pid)
{
    const auto ticksOf = [](pid_t of, pid_t& parent)
    {
        std::ifstream stat("/proc/" + std::to_string(of) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const std::size_t close = text.rfind(')');
        if (close == std::string::npos)
            return 0LL;
        std::vector<std::string> fields;
        std::size_t at = close + 2;
        while (at < text.size() && fields.size() < 15)
        {
            const std::size_t space = text.find(' ', at);
            fields.push_back(text.substr(at, space - at));
            at = space == std::string::npos ? text.size() : space + 1;
        }
        if (fields.size() < 13)
            return 0LL;
        parent = std::atoi(fields[1].c_str());
        return std::atoll(fields[11].c_str()) + std::atoll(fields[12].c_str());
    };
    pid_t parent = 0;
    long long ticks = ticksOf(pid, parent);
    if (DIR* proc = ::opendir("/proc"))
    {
        while (const dirent* entry = ::readdir(proc))
        {
            const pid_t child = std::atoi(entry->d_name);
            if (child > 0 && child != pid)
            {
                const long long own = ticksOf(child, parent);
                if (parent == pid)
                    ticks += own;
            }
        }
        ::closedir(proc);
    }
    return ticks;
}

long residentKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

// One run against a process: the load's figures and the process's CPU per
// request in microseconds.
struct Run
{
    LoadFigures load;
    double cpuUs = 0;
};

Run measure(pid_t pid, int port, const std::string& request, int connections,
            double seconds = kRunSeconds)
{
    ClientsPinned pinned;
    const long long before = cpuTicks(pid);
    Run run;
    run.load = servertest::driveLoad(port, request, connections, seconds);
    const long long ticks = cpuTicks(pid) - before;
    run.cpuUs = run.load.done > 0 ? static_cast<double>(ticks) * 1e6 /
                                        static_cast<double>(::sysconf(_SC_CLK_TCK)) /
                                        static_cast<double>(run.load.done)
                                  : 0;
    return run;
}

void report(benchmark::State& state, const Run& run)
{
    state.counters["requests_per_s"] = run.load.perSecond();
    state.counters["p50_ms"] = run.load.p50Ms;
    state.counters["p99_ms"] = run.load.p99Ms;
    state.counters["failed"] = static_cast<double>(run.load.failed);
    state.counters["cpu_us_per_request"] = run.cpuUs;
}

// Every run's figures by server, request and connections, for the ratios.
std::map<std::string, Run>& runs()
{
    static std::map<std::string, Run> all;
    return all;
}

// The bodies of tennis-server's replies, as its runs found them: the peers
// serve as many bytes.
std::size_t& bodySize(int request)
{
    static std::size_t sizes[] = {217, 8};
    return sizes[request];
}

std::string runKey(const std::string& server, int request, int connections)
{
    return server + "/" + kRequestNames[request] + "/" + std::to_string(connections);
}

// --- the stores --------------------------------------------------------------------

// A store of `accounts` ranked accounts and the account "bench" (password
// "pw", score 2500, ranked among the last): rows put in by one statement, as
// a restore would, not one registration each.
bool fillStore(const std::string& folder, const std::string& database, long accounts,
               std::string& error)
{
    {
        server::Stores stores;
        if (!server::openStores(folder, database, stores, error))
            return false;
        stores.accounts->add("bench", "pw", "b@b.org", "FR", 0);
        stores.accounts->setScore("bench", 2500);
    }
    const std::string hash = server::AccountStore::pbkdf2Hash("pw", 10);
    const std::string fill =
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        std::to_string(accounts - 1) +
        ") INSERT INTO accounts (name, password_hash, email, country, email_flag, score) "
        "SELECT 'player' || i, '" +
        hash +
        "', 'a@b.org', 'DE', 0, 1000 + (CAST(i AS BIGINT) * 7919) % 1000003 FROM n;"
        "UPDATE counters SET value = (SELECT COUNT(*) FROM accounts) WHERE name = 'accounts';"
        "DELETE FROM score_counts;" +
        std::string(server::kCountRankedAccounts) + ";";
    if (database.empty())
    {
        sqlite3* db = nullptr;
        char* message = nullptr;
        const bool good = sqlite3_open((folder + "/accounts.db").c_str(), &db) == SQLITE_OK &&
                          sqlite3_exec(db, ("BEGIN;" + fill + "COMMIT;").c_str(), nullptr, nullptr,
                                       &message) == SQLITE_OK;
        error = message != nullptr ? message : "";
        sqlite3_free(message);
        sqlite3_close(db);
        return good;
    }
    PGconn* link = PQconnectdb(database.c_str());
    PGresult* result = PQexec(link, ("BEGIN;" + fill + "COMMIT; ANALYZE accounts;").c_str());
    const bool good = PQresultStatus(result) == PGRES_COMMAND_OK;
    error = PQerrorMessage(link);
    PQclear(result);
    PQfinish(link);
    return good;
}

// The run's database: none for SQLite, a fresh one of the throwaway cluster
// for PostgreSQL (backend 1). False, with the run skipped, when there is
// no cluster.
bool databaseFor(benchmark::State& state, int backend, std::string& database)
{
    database.clear();
    if (backend != 1)
        return true;
    std::string why;
    servertest::PgCluster* cluster = servertest::sharedCluster(why);
    if (cluster == nullptr)
    {
        state.SkipWithError(why.c_str());
        return false;
    }
    static int made = 0;
    database =
        cluster->newDatabase("bench_" + std::to_string(::getpid()) + "_" + std::to_string(++made));
    return true;
}

// The game's request (0: the leaderboard read, 1: a score upload) for the
// account "bench", as the client sends it.
std::string gameRequest(servertest::ServerProcess& server, int request)
{
    const std::string login = servertest::replyLine(servertest::httpExchange(
        "127.0.0.1", server.port(), servertest::webRequest("f|15|i|1|u|bench|p|pw|")));
    const std::string key = login.substr(11, login.size() - 12);
    std::string text = servertest::webRequest(request == 0 ? "f|12|i|1|u|" + key + "|p|10|t|1|"
                                                           : "f|0|i|1|u|" + key + "|s|2600|t|1|");
    return text.substr(0, text.size() - 2) + "Connection: close\r\n\r\n";
}

// A started tennis-server on a filled store, pinned to its core.
struct TennisServer
{
    testsupport::TempDir folder;
    std::unique_ptr<servertest::ServerProcess> process;
    std::string why;

    bool start(benchmark::State& state, int backend, long accounts)
    {
        std::string database;
        if (!databaseFor(state, backend, database))
            return false;
        if (!fillStore(folder.path().string(), database, accounts, why))
        {
            state.SkipWithError(why.c_str());
            return false;
        }
        return launch(state, database, cores().server);
    }

    // The process on the store of `database` (SQLite in the folder when
    // empty), pinned to `core`.
    bool launch(benchmark::State& state, const std::string& database, int core)
    {
        process = std::make_unique<servertest::ServerProcess>(
            folder.path().string(), !database.empty()
                                        ? std::vector<std::string>{"--database", database}
                                        : std::vector<std::string>{});
        if (process->port() == 0)
        {
            state.SkipWithError(process->transcript().c_str());
            return false;
        }
        pin(process->pid(), core);
        // The server logs a line per upload: its pipe is read while it
        // serves, or a full pipe would stall the loop and the figures would
        // measure the pipe.
        drainer = std::jthread(
            [this](std::stop_token stop)
            {
                while (!stop.stop_requested())
                {
                    process->transcript();
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
            });
        return true;
    }

    void stop()
    {
        drainer = std::jthread();
        process->stop();
    }

    // Declared last: stopped before the process goes.
    std::jthread drainer;
};

// --- the servers ---------------------------------------------------------------------

void BM_TennisServer(benchmark::State& state)
{
    const int backend = static_cast<int>(state.range(0));
    const int request = static_cast<int>(state.range(1));
    const int connections = static_cast<int>(state.range(2));
    TennisServer server;
    if (!server.start(state, backend, kRankedAccounts))
        return;
    const std::string text = gameRequest(*server.process, request);
    const std::string reply =
        servertest::replyLine(servertest::httpExchange("127.0.0.1", server.process->port(), text));
    state.counters["body_bytes"] = static_cast<double>(reply.size());
    bodySize(request) = reply.size();
    for (auto _ : state)
    {
        const Run run = measure(server.process->pid(), server.process->port(), text, connections);
        report(state, run);
        runs()[runKey(backend == 1 ? "tennis-server-pg" : "tennis-server", request, connections)] =
            run;
    }
    server.stop();
}

void serverArguments(benchmark::internal::Benchmark* bench)
{
    bench->ArgNames({"postgres", "upload", "connections"});
    for (int backend : {0, 1})
        for (int request : {0, 1})
            for (int connections : {1, 10, 50, 200})
                bench->Args({backend, request, connections});
}
BENCHMARK(BM_TennisServer)->Apply(serverArguments)->Iterations(1)->UseRealTime();

// The server's own floor: an empty file of the catalogue, no store at all,
// at 50 connections. What it costs beyond nginx's figure is the loop's and
// the HTTP layer's; the rest of a game request's cost is the store's.
void BM_TennisServerWithoutStore(benchmark::State& state)
{
    TennisServer server;
    if (!server.start(state, 0, kRankedAccounts))
        return;
    const std::string text = "GET /empty.txt HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n";
    for (auto _ : state)
        report(state, measure(server.process->pid(), server.process->port(), text, 50));
    server.stop();
}
BENCHMARK(BM_TennisServerWithoutStore)->Iterations(1)->UseRealTime();

// Servers on one PostgreSQL database, each on its own core, each uploading
// the scores of its own 50 accounts at 50 connections, every upload a new
// score: the uploads a second of all together, beside one server alone's,
// the failed or unanswered ones and the deadlocks the servers logged.
void BM_ServersOnOneDatabase(benchmark::State& state)
{
    static double oneAlone = 0;
    constexpr int kAccountsEach = 50;
    constexpr int kConnectionsEach = 50;
    const int count = static_cast<int>(state.range(0));
    const std::vector<int> list = allowedCores();
    std::string database;
    std::string why;
    if (!databaseFor(state, 1, database))
        return;
    testsupport::TempDir folder;
    std::vector<std::vector<std::string>> requests(static_cast<std::size_t>(count));
    {
        if (!fillStore(folder.path().string(), database, kRankedAccounts, why))
        {
            state.SkipWithError(why.c_str());
            return;
        }
        server::Stores stores;
        server::openStores(folder.path().string(), database, stores, why);
        const std::string hash = server::AccountStore::pbkdf2Hash("pw", 1);
        for (int server = 0; server < count; ++server)
            for (int i = 0; i < kAccountsEach; ++i)
            {
                const std::string name = "s" + std::to_string(server) + "_" + std::to_string(i);
                stores.accounts->addAccount({name, hash, "a@b.org", "DE", 0, 1000});
                const std::string key = stores.accounts->newKey(name);
                for (int score = 0; score < 8; ++score)
                {
                    const std::string text = servertest::webRequest(
                        "f|0|i|1|u|" + key + "|s|" +
                        std::to_string(1000 + (i * 7919 + score * 104729) % 1000003) + "|t|1|");
                    requests[static_cast<std::size_t>(server)].push_back(
                        text.substr(0, text.size() - 2) + "Connection: close\r\n\r\n");
                }
            }
    }
    std::vector<std::unique_ptr<TennisServer>> servers;
    for (int server = 0; server < count; ++server)
    {
        // The clients' core is the second last: the servers take the next
        // ones, and the other servers' clients those after.
        const std::size_t from = static_cast<std::size_t>(server == 0 ? 1 : server + 2);
        const int core = list.size() >= from ? list[list.size() - from] : cores().server;
        servers.push_back(std::make_unique<TennisServer>());
        if (!servers.back()->launch(state, database, core))
            return;
    }
    for (auto _ : state)
    {
        std::vector<LoadFigures> figures(static_cast<std::size_t>(count));
        {
            std::vector<std::jthread> drivers;
            for (std::size_t server = 0; server < figures.size(); ++server)
                drivers.emplace_back(
                    [&, server]
                    {
                        // Each server's clients on a core of their own where
                        // there are enough: one core of clients would be the
                        // ceiling of them all.
                        const std::size_t from = server == 0 ? 2 : server + 4;
                        pin(0,
                            list.size() >= from + 1 ? list[list.size() - from] : cores().clients);
                        figures[server] =
                            servertest::driveLoad(servers[server]->process->port(),
                                                  requests[server], kConnectionsEach, kRunSeconds);
                    });
        }
        double perSecond = 0;
        double p99 = 0;
        long long failed = 0;
        for (const LoadFigures& figure : figures)
        {
            perSecond += figure.perSecond();
            p99 = std::max(p99, figure.p99Ms);
            failed += figure.failed;
        }
        if (count == 1)
            oneAlone = perSecond;
        state.counters["uploads_per_s"] = perSecond;
        state.counters["to_one_server"] = oneAlone > 0 ? perSecond / oneAlone : 0;
        state.counters["p99_ms"] = p99;
        state.counters["failed"] = static_cast<double>(failed);
    }
    long long deadlocks = 0;
    for (auto& server : servers)
    {
        server->stop();
        const std::string& said = server->process->transcript();
        for (std::size_t at = said.find("deadlock"); at != std::string::npos;
             at = said.find("deadlock", at + 1))
            ++deadlocks;
    }
    state.counters["deadlocks"] = static_cast<double>(deadlocks);
}
BENCHMARK(BM_ServersOnOneDatabase)
    ->ArgName("servers")
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Iterations(1)
    ->UseRealTime();

// A peer server as a child process on its core: its pid, or -1.
pid_t startPeer(const std::vector<std::string>& arguments, int outFd)
{
    const pid_t child = ::fork();
    if (child == 0)
    {
        pin(0, cores().server);
        if (outFd >= 0)
            ::dup2(outFd, STDOUT_FILENO);
        // The runs end with exchanges cut short: a peer's complaints about
        // them are no figures.
        if (const int quiet = ::open("/dev/null", O_WRONLY); quiet >= 0)
            ::dup2(quiet, STDERR_FILENO);
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    return child;
}

void stopPeer(pid_t child)
{
    ::kill(child, SIGTERM);
    ::waitpid(child, nullptr, 0);
}

bool waitForPort(int port)
{
    for (int i = 0; i < 500; ++i)
    {
        if (const int fd = servertest::connectFrom("127.0.0.1", port); fd >= 0)
        {
            ::close(fd);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

int freePort()
{
    int port = 0;
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(local);
    if (::bind(s, reinterpret_cast<sockaddr*>(&local), sizeof(local)) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&local), &size) == 0)
        port = ntohs(local.sin_port);
    ::close(s);
    return port;
}

// The runs against a peer started on `port` (0: it did not say one), then
// its stop. The arguments are the request and the connections.
void measurePeer(benchmark::State& state, const char* name, pid_t child, int port,
                 const std::string& path)
{
    const int request = static_cast<int>(state.range(0));
    const int connections = static_cast<int>(state.range(1));
    if (port == 0 || !waitForPort(port))
    {
        state.SkipWithError((std::string(name) + " did not start").c_str());
        stopPeer(child);
        return;
    }
    const std::string text = "GET " + path + " HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n";
    for (auto _ : state)
    {
        const Run run = measure(child, port, text, connections);
        report(state, run);
        runs()[runKey(name, request, connections)] = run;
    }
    stopPeer(child);
}

const char* nginxProgram()
{
    for (const char* path : {"/usr/sbin/nginx", "/usr/local/sbin/nginx", "/usr/bin/nginx"})
        if (::access(path, X_OK) == 0)
            return path;
    return nullptr;
}

// nginx with one worker serving a static file of the reply's size: the floor.
void BM_NginxStaticFile(benchmark::State& state)
{
    const int request = static_cast<int>(state.range(0));
    const char* program = nginxProgram();
    if (program == nullptr)
    {
        std::printf("nginx is not installed (Debian: nginx-light): no floor to compare with\n");
        state.SkipWithError("nginx is not installed (nginx-light)");
        return;
    }
    testsupport::TempDir folder;
    const std::string root = folder.path().string();
    ::chmod(root.c_str(), 0755);
    std::ofstream(folder.file("reply")) << std::string(bodySize(request), 'x');
    const int port = freePort();
    std::ofstream(folder.file("nginx.conf"))
        << (::geteuid() == 0 ? "user root;\n" : "") << "worker_processes 1;\ndaemon off;\n"
        << "pid " << root << "/nginx.pid;\nerror_log " << root << "/error.log;\n"
        << "events { worker_connections 4096; }\n"
        << "http {\n access_log off;\n client_body_temp_path " << root << ";\n"
        << " proxy_temp_path " << root << ";\n fastcgi_temp_path " << root << ";\n"
        << " uwsgi_temp_path " << root << ";\n scgi_temp_path " << root << ";\n"
        << " server { listen 127.0.0.1:" << port << " backlog=4096; root " << root
        << "; default_type text/plain; }\n}\n";
    const pid_t child = startPeer(
        {program, "-p", root, "-c", folder.file("nginx.conf"), "-e", folder.file("e.log")}, -1);
    measurePeer(state, "nginx", child, port, "/reply");
}

void peerArguments(benchmark::internal::Benchmark* bench)
{
    bench->ArgNames({"upload", "connections"});
    for (int request : {0, 1})
        for (int connections : {1, 10, 50, 200})
            bench->Args({request, connections});
}
BENCHMARK(BM_NginxStaticFile)->Apply(peerArguments)->Iterations(1)->UseRealTime();

// Python's threading server, its listen backlog raised from 5 to 1,024 (at
// 5 its p99 is the client's one-second SYN retry), with the reply's body.
void BM_PythonThreadingServer(benchmark::State& state)
{
    const int request = static_cast<int>(state.range(0));
    static constexpr char kScript[] = "import http.server, sys\n"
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
                                      "class Server(http.server.ThreadingHTTPServer):\n"
                                      "    request_queue_size = 1024\n"
                                      "server = Server(('127.0.0.1', 0), Handler)\n"
                                      "print(server.server_address[1], flush=True)\n"
                                      "server.serve_forever()\n";
    int fds[2];
    if (::pipe(fds) != 0)
        return;
    const pid_t child =
        startPeer({"python3", "-c", kScript, std::to_string(bodySize(request))}, fds[1]);
    ::close(fds[1]);
    char line[32] = {};
    const ssize_t count = ::read(fds[0], line, sizeof(line) - 1);
    ::close(fds[0]);
    measurePeer(state, "python", child, count > 0 ? std::atoi(line) : 0, "/");
}
BENCHMARK(BM_PythonThreadingServer)->Apply(peerArguments)->Iterations(1)->UseRealTime();

// Last of the comparisons: each server's figures against nginx's.
void BM_RatiosToNginx(benchmark::State& state)
{
    for (auto _ : state)
    {
    }
    std::printf("\n%-18s %-7s %5s %12s %12s %12s %10s %10s\n", "server", "request", "conns",
                "req/s:nginx", "p99:nginx", "cpu:nginx", "cpu_us", "nginx_us");
    for (const char* server : {"tennis-server", "tennis-server-pg", "python"})
        for (int request : {0, 1})
            for (int connections : {1, 10, 50, 200})
            {
                const auto own = runs().find(runKey(server, request, connections));
                const auto floor = runs().find(runKey("nginx", request, connections));
                if (own == runs().end() || floor == runs().end() || floor->second.load.done == 0)
                    continue;
                const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
                std::printf("%-18s %-7s %5d %12.2f %12.2f %12.2f %10.1f %10.1f\n", server,
                            kRequestNames[request], connections,
                            ratio(own->second.load.perSecond(), floor->second.load.perSecond()),
                            ratio(own->second.load.p99Ms, floor->second.load.p99Ms),
                            ratio(own->second.cpuUs, floor->second.cpuUs), own->second.cpuUs,
                            floor->second.cpuUs);
            }
    // The PostgreSQL store's reads against Python's threads.
    for (int connections : {1, 10, 50, 200})
    {
        const auto own = runs().find(runKey("tennis-server-pg", 0, connections));
        const auto python = runs().find(runKey("python", 0, connections));
        if (own != runs().end() && python != runs().end() && python->second.load.done > 0)
            std::printf("tennis-server-pg board %5d req/s:python %.2f\n", connections,
                        own->second.load.perSecond() / python->second.load.perSecond());
    }
    std::printf("\n");
}
BENCHMARK(BM_RatiosToNginx)->Iterations(1);

// --- a database elsewhere ------------------------------------------------------------

// A server on a filled store whose PostgreSQL database (backend 1) is 1 ms
// away each way, through a proxy that holds every byte as a network link
// would; SQLite's in its folder otherwise.
struct DistantServer
{
    static constexpr int kDelayUs = 1000;
    // Before the server: it goes after the server has stopped.
    std::unique_ptr<servertest::DelayingProxy> proxy;
    TennisServer server;

    bool start(benchmark::State& state, int backend)
    {
        std::string database;
        if (!databaseFor(state, backend, database))
            return false;
        if (!fillStore(server.folder.path().string(), database, kRankedAccounts, server.why))
        {
            state.SkipWithError(server.why.c_str());
            return false;
        }
        if (backend == 1)
        {
            proxy = std::make_unique<servertest::DelayingProxy>(
                servertest::DelayingProxy::portOf(database), kDelayUs);
            if (proxy->port() == 0)
            {
                state.SkipWithError("the delaying proxy did not listen");
                return false;
            }
            database = proxy->through(database);
        }
        state.SetLabel(backend == 1 ? "postgresql 1 ms away each way" : "sqlite");
        return server.launch(state, database, cores().server);
    }
};

// Score uploads with the database 1 ms away, beside the same on SQLite, at
// 1 and 50 connections: the uploads a second and the p99. The uploads of a
// turn share one transaction and its one round trip.
void BM_UploadsWithDistantDatabase(benchmark::State& state)
{
    const int backend = static_cast<int>(state.range(0));
    const int connections = static_cast<int>(state.range(1));
    DistantServer distant;
    if (!distant.start(state, backend))
        return;
    servertest::ServerProcess& process = *distant.server.process;
    const std::string text = gameRequest(process, 1);
    for (auto _ : state)
        report(state, measure(process.pid(), process.port(), text, connections));
    distant.server.stop();
}
BENCHMARK(BM_UploadsWithDistantDatabase)
    ->ArgNames({"postgres", "connections"})
    ->ArgsProduct({{0, 1}, {1, 50}})
    ->Iterations(1)
    ->UseRealTime();

// The leaderboard read on one connection with the database 1 ms away,
// alone and amid 50 connections uploading scores: the reads a second (and
// their ratio to the reads alone), their p50 and p99, and the uploads a
// second beside them. A read never waits on the uploads' round trips.
void BM_ReadsAmidUploadsWithDistantDatabase(benchmark::State& state)
{
    static double alone = 0;
    const int uploading = static_cast<int>(state.range(0));
    DistantServer distant;
    if (!distant.start(state, 1))
        return;
    servertest::ServerProcess& process = *distant.server.process;
    const std::string read = gameRequest(process, 0);
    const std::string upload = gameRequest(process, 1);
    for (auto _ : state)
    {
        LoadFigures uploads;
        Run reads;
        {
            std::jthread uploader;
            if (uploading > 0)
                uploader = std::jthread(
                    [&]
                    {
                        // On a core of their own where there is one: the
                        // reads' client then measures the server, not its
                        // neighbour on the clients' core.
                        const std::vector<int> list = allowedCores();
                        pin(0, list.size() >= 3 ? list[list.size() - 3] : cores().clients);
                        uploads =
                            servertest::driveLoad(process.port(), upload, uploading, kRunSeconds);
                    });
            reads = measure(process.pid(), process.port(), read, 1);
        }
        report(state, reads);
        if (uploading == 0)
            alone = reads.load.perSecond();
        state.counters["to_reads_alone"] = alone > 0 ? reads.load.perSecond() / alone : 0;
        state.counters["uploads_per_s"] = uploads.perSecond();
        state.counters["uploads_failed"] = static_cast<double>(uploads.failed);
    }
    distant.server.stop();
}
BENCHMARK(BM_ReadsAmidUploadsWithDistantDatabase)
    ->ArgName("uploading")
    ->Arg(0)
    ->Arg(50)
    ->Iterations(1)
    ->UseRealTime();

// --- scale and idle connections -------------------------------------------------------

// The leaderboard read at 500, 100,000 and 1,000,000 accounts, one
// connection: its CPU per request should not grow with the accounts.
void BM_LeaderboardAtScale(benchmark::State& state)
{
    const int backend = static_cast<int>(state.range(0));
    const long accounts = static_cast<long>(state.range(1));
    TennisServer server;
    if (!server.start(state, backend, accounts))
        return;
    const std::string text = gameRequest(*server.process, 0);
    for (auto _ : state)
        report(state, measure(server.process->pid(), server.process->port(), text, 1, 3.0));
    server.stop();
}
BENCHMARK(BM_LeaderboardAtScale)
    ->ArgNames({"postgres", "accounts"})
    ->ArgsProduct({{0, 1}, {500, 100000, 1000000}})
    ->Iterations(1)
    ->UseRealTime();

// The leaderboard read at 50 connections while idle connections are held
// from 625 other addresses (16 each); with `reopen` the holder opens again
// each one the server closes at its head deadline, so that the count holds.
void BM_ReadWithIdleConnections(benchmark::State& state)
{
    const int held = static_cast<int>(state.range(0));
    const bool reopen = state.range(1) != 0;
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);
    TennisServer server;
    if (!server.start(state, 0, kRankedAccounts))
        return;
    const std::string text = gameRequest(*server.process, 0);
    for (auto _ : state)
    {
        const long before = residentKb(server.process->pid());
        servertest::IdleHolder holder(server.process->port(), held, 16, reopen);
        const auto start = Clock::now();
        while (holder.open() < held && Clock::now() - start < std::chrono::seconds(2))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The server's accepting of the last ones done.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        state.counters["held_at_start"] = holder.open();
        // Within the idle ones' head deadline unless they are reopened.
        const Run run =
            measure(server.process->pid(), server.process->port(), text, 50, reopen ? 4.0 : 1.0);
        report(state, run);
        state.counters["held_at_end"] = holder.open();
        state.counters["idle_closed_per_s"] =
            static_cast<double>(holder.closedByServer()) / run.load.seconds;
        state.counters["rss_mb"] = residentKb(server.process->pid()) / 1024.0;
        state.counters["rss_growth_mb"] = (residentKb(server.process->pid()) - before) / 1024.0;
    }
    server.stop();
}
BENCHMARK(BM_ReadWithIdleConnections)
    ->ArgNames({"held", "reopen"})
    ->Args({0, 0})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Iterations(1)
    ->UseRealTime();

// 100,000 registrations in the store, each its own transaction: the cost
// per account of the first and of the last thousand.
void BM_Registrations(benchmark::State& state)
{
    std::string database;
    std::string why;
    if (!databaseFor(state, static_cast<int>(state.range(0)), database))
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

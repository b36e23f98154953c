// tennis-server: the reference server of the game's online service.
//   tennis-server [--http ADDR:PORT] [--matchmaking ADDR:PORT] [--data DIR]
//                 [--database URL] [--most-accounts N]
//                 [--most-connections N] [--most-links N]
//                 [--path PATH] [--catalogue DIR] [--review-reply STATUS|never]
//   tennis-server --version
// Prints one line per listener with the port it got; SIGINT and SIGTERM stop
// it.
#include "core/HttpServer.h"
#include "core/LogWriter.h"
#include "core/Matchmaking.h"
#include "core/OpenStore.h"
#include "core/PasswordHasher.h"
#include "core/PollLoop.h"
#include "core/PromoServer.h"
#include "core/WebScript.h"

#include "TennisVersion.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <pthread.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr const char* kDefaultHttp = "127.0.0.1:8780";
constexpr const char* kDefaultMatchmaking = "127.0.0.1:8781";
constexpr const char* kDefaultData = "tennis-server-data";
constexpr const char* kDefaultPath = "/tennis/web";
constexpr const char* kDefaultCatalogue = "tennis-server-catalogue";

volatile std::sig_atomic_t s_stop = 0;

void onSignal(int)
{
    s_stop = 1;
}

// The stop signals are taken only inside the loop's wait, so one that comes
// between the check and the wait still ends it; they are blocked before the
// first thread starts, and the workers block every signal besides, so none
// is handled where it cannot wake the loop. The mask of the wait.
sigset_t takeStopSignalsInTheWait()
{
    sigset_t stopSignals;
    sigset_t waiting;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    ::pthread_sigmask(SIG_BLOCK, &stopSignals, &waiting);
    sigdelset(&waiting, SIGINT);
    sigdelset(&waiting, SIGTERM);
    struct sigaction action
    {
    };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    return waiting;
}

// A stop signal waiting: the start-up's long work (an import, an upgrade)
// asks as it goes, so that a stop before the loop runs ends it too.
bool stopSignalWaiting()
{
    sigset_t waiting;
    sigemptyset(&waiting);
    return ::sigpending(&waiting) == 0 &&
           (sigismember(&waiting, SIGINT) == 1 || sigismember(&waiting, SIGTERM) == 1);
}

// Every connection is a descriptor: take what the system allows, so that the
// listeners' own limits, not the default soft limit, decide. Below them the
// operator hears so: past the limit the connection idle longest makes room.
void raiseFileLimit(std::size_t wanted)
{
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0)
        return;
    if (files.rlim_cur < files.rlim_max)
    {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
        ::getrlimit(RLIMIT_NOFILE, &files);
    }
    if (files.rlim_cur != RLIM_INFINITY && files.rlim_cur < wanted)
        server::logLine("tennis-server: warning: the open-file limit (%llu) is below the %zu "
                        "connections and links allowed\n",
                        static_cast<unsigned long long>(files.rlim_cur), wanted);
}

// A positive whole number, or 0.
std::size_t positive(const char* text)
{
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    return *end != '\0' || text[0] == '-' || text[0] == '\0' ? 0 : static_cast<std::size_t>(value);
}

int usage(std::FILE* to = stderr, int status = 2)
{
    std::fprintf(to,
                 "usage: tennis-server [--http ADDR:PORT] [--matchmaking ADDR:PORT] [--data DIR]\n"
                 "                     [--database URL] [--most-accounts N]\n"
                 "                     [--most-connections N] [--most-links N]\n"
                 "                     [--path PATH] [--catalogue DIR]\n"
                 "                     [--review-reply STATUS|never] [--help]\n"
                 "       tennis-server --version\n"
                 "  --http  address and port of the web script (default %s; port 0 picks one)\n"
                 "  --matchmaking  address and port of the matchmaking service (default %s;\n"
                 "                 port 0 picks one)\n"
                 "  --data  folder of the account store, accounts.db (default ./%s)\n"
                 "  --database  postgresql://... : accounts, scores and the sessions' list in\n"
                 "              that database, shared with other servers on it\n"
                 "  --most-accounts  the most accounts the store takes (default %zu)\n"
                 "  --most-connections  the most web connections held at once (default %zu)\n"
                 "  --most-links  the most matchmaking links held at once (default %zu)\n"
                 "  --path  path the web script answers (default %s)\n"
                 "  --catalogue  folder of the promotion catalogue (default ./%s)\n"
                 "  --review-reply  the HTTP status posted reviews get (default 200), or\n"
                 "                  never: no answer at all (to try a client's time-out)\n"
                 "  --help  this text\n",
                 kDefaultHttp, kDefaultMatchmaking, kDefaultData,
                 server::AccountStore::kDefaultMostAccounts, server::HttpServer::kMostConnections,
                 server::MatchmakingServer::kMostLinks, kDefaultPath, kDefaultCatalogue);
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    // The tests and a supervising script read the lines as they come.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::string http = kDefaultHttp;
    std::string data = kDefaultData;
    std::string path = kDefaultPath;
    std::string matchmaking = kDefaultMatchmaking;
    std::string catalogue = kDefaultCatalogue;
    std::string database;
    std::size_t mostAccounts = server::AccountStore::kDefaultMostAccounts;
    std::size_t mostConnections = server::HttpServer::kMostConnections;
    std::size_t mostLinks = server::MatchmakingServer::kMostLinks;
    int reviewReply = 200;
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
    {
        std::printf("tennis-server %s%s%s%s\n", TENNIS_VERSION, *TENNIS_GIT_DESCRIBE ? " (" : "",
                    TENNIS_GIT_DESCRIBE, *TENNIS_GIT_DESCRIBE ? ")" : "");
        return 0;
    }
    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        if (option == "--help")
            return usage(stdout, 0);
        if (i + 1 >= argc)
            return usage();
        if (option == "--http")
            http = argv[++i];
        else if (option == "--matchmaking")
            matchmaking = argv[++i];
        else if (option == "--data")
            data = argv[++i];
        else if (option == "--database")
            database = argv[++i];
        else if (option == "--most-accounts")
        {
            char* end = nullptr;
            const unsigned long long most = std::strtoull(argv[++i], &end, 10);
            if (*end != '\0' || most == 0 || argv[i][0] == '-')
                return usage();
            mostAccounts = static_cast<std::size_t>(most);
        }
        else if (option == "--most-connections" || option == "--most-links")
        {
            const std::size_t most = positive(argv[++i]);
            if (most == 0)
                return usage();
            (option == "--most-links" ? mostLinks : mostConnections) = most;
        }
        else if (option == "--path")
            path = argv[++i];
        else if (option == "--catalogue")
            catalogue = argv[++i];
        else if (option == "--review-reply")
        {
            const std::string reply = argv[++i];
            reviewReply = reply == "never" ? 0 : std::atoi(reply.c_str());
            if (reviewReply != 0 && (reviewReply < 100 || reviewReply > 599))
                return usage();
        }
        else
            return usage();
    }
    std::string address;
    int port = 0;
    if (!server::parseEndpoint(http, address, port))
    {
        std::fprintf(stderr, "tennis-server: --http wants ADDR:PORT, got '%s'\n", http.c_str());
        return 2;
    }
    if (path.empty() || path[0] != '/')
    {
        std::fprintf(stderr, "tennis-server: --path must begin with '/'\n");
        return 2;
    }
    std::string mmAddress;
    int mmPort = 0;
    if (!server::parseEndpoint(matchmaking, mmAddress, mmPort))
    {
        std::fprintf(stderr, "tennis-server: --matchmaking wants ADDR:PORT, got '%s'\n",
                     matchmaking.c_str());
        return 2;
    }
    const sigset_t waiting = takeStopSignalsInTheWait();
    // The pool forks its helper processes while this is the only thread.
    server::HashingPool hashing(server::HashingPool::workersForMachine());
    // Lines go out through their own thread: a reader of the output that
    // falls behind (or has stopped) never holds the loop. The store's and
    // the database's complaints go through it too, to the standard error.
    server::LogWriter log(STDOUT_FILENO, server::LogWriter::kMostBuffered, STDERR_FILENO);
    server::logLine("tennis-server: %u password hashing workers\n", hashing.workers());
    raiseFileLimit(mostConnections + mostLinks + 64);
    // The listeners come first: a second copy on ports in use stops here,
    // before it has made a data folder or opened a store.
    std::string error;
    int webListener = -1;
    int webPort = 0;
    if (!server::openListener(address, port, webListener, webPort, error))
    {
        server::logError("tennis-server: cannot listen: %s\n", error.c_str());
        return 1;
    }
    int mmListener = -1;
    int mmBound = 0;
    if (!server::openListener(mmAddress, mmPort, mmListener, mmBound, error))
    {
        server::logError("tennis-server: cannot listen for matchmaking: %s\n", error.c_str());
        return 1;
    }
    server::Stores stores;
    if (!server::openStores(data, database, stores, error, stopSignalWaiting))
    {
        if (stopSignalWaiting())
        {
            server::logLine("tennis-server: stopped while opening the store, which is as it "
                            "was\n");
            return 0;
        }
        server::logError("tennis-server: cannot open the account store: %s\n", error.c_str());
        return 1;
    }
    struct stat catalogueStatus
    {
    };
    if (::stat(catalogue.c_str(), &catalogueStatus) != 0 || !S_ISDIR(catalogueStatus.st_mode))
        server::logLine("tennis-server: warning: no catalogue folder %s: the promotion pages will "
                        "find nothing\n",
                        catalogue.c_str());
    server::AccountStore& store = *stores.accounts;
    store.setMostAccounts(mostAccounts);
    server::PollLoop loop;
    // The writes of one turn of the loop are committed together at its end,
    // and what acknowledges them is sent only after that.
    store.useTurns(true);
    // A back end that can answer the leaderboards and take the score
    // uploads from the loop, without holding it while the database works.
    store.serveOn(loop);
    // And the shared sessions' list, for the matchmaking service.
    if (stores.sessions)
        stores.sessions->serveOn(loop);
    loop.watch(hashing.fd(), [&hashing] { hashing.deliver(); });
    server::WebScript script(store, path, &hashing);
    // The sign-ups are settled after the turn's deadlines have closed what
    // they close, and before the commit.
    loop.atTurnEnd(
        [&script, &store]
        {
            script.settle();
            store.commitTurn();
        });
    server::PromoServer promo(catalogue);
    promo.setReviewReply(reviewReply);
    server::HttpServer* answering = nullptr;
    server::HttpServer web(
        loop,
        [&script, &promo, &answering](const std::string& head, std::uint32_t peer)
        {
            std::string target;
            std::vector<std::pair<std::string, std::string>> query;
            if (server::PromoServer::isReview(head))
                return promo.respond(head, peer);
            if (server::readRequestLine(head, target, query) &&
                server::PromoServer::handles(target))
                return promo.respond(head, peer);
            // The script answers at once, or after the password work and
            // the commit, through a ticket.
            struct Pending
            {
                bool inside = true;
                std::optional<std::string> now;
                server::HttpServer::Ticket ticket;
            };
            auto pending = std::make_shared<Pending>();
            server::Exchange exchange;
            exchange.deadline = answering->deadline();
            exchange.open = [pending, web = answering]
            { return pending->inside || web->open(pending->ticket); };
            script.respond(
                head,
                [pending, web = answering](std::string response)
                {
                    if (pending->inside)
                        pending->now = std::move(response);
                    else
                        web->answer(pending->ticket, std::move(response));
                },
                std::move(exchange));
            pending->inside = false;
            if (pending->now)
                return std::move(*pending->now);
            // Not done by the connection's deadline (the hashing pool or
            // the database overloaded), it is told to try later.
            pending->ticket = answering->later(server::WebScript::overdue(head));
            return std::string();
        },
        mostConnections);
    answering = &web;
    web.listenOn(webListener, webPort);
    // The matchmaking logins use the keys the web script hands out: one
    // store serves both.
    server::MatchmakingServer mm(loop, store, stores.sessions.get(), mostLinks);
    mm.listenOn(mmListener, mmBound);
    server::logLine("tennis-server: matchmaking on %s:%d\n", mmAddress.c_str(), mm.port());
    server::logLine("tennis-server: web script on %s:%d%s (%zu accounts)\n", address.c_str(),
                    web.port(), path.c_str(), store.size());
    while (s_stop == 0)
        loop.turn(-1, &waiting);
    server::logLine("tennis-server: stopped\n");
    return 0;
}

// tennis-server: the reference server of the game's online service.
//   tennis-server [--http ADDR:PORT] [--matchmaking ADDR:PORT] [--data DIR]
//                 [--path PATH] [--catalogue DIR] [--review-reply STATUS|never]
// Prints one line per listener with the port it got; SIGINT and SIGTERM stop
// it.
#include "core/AccountStore.h"
#include "core/HttpServer.h"
#include "core/Matchmaking.h"
#include "core/PromoServer.h"
#include "core/WebScript.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

int usage()
{
    std::fprintf(stderr,
                 "usage: tennis-server [--http ADDR:PORT] [--matchmaking ADDR:PORT] [--data DIR]\n"
                 "                     [--path PATH] [--catalogue DIR]\n"
                 "                     [--review-reply STATUS|never]\n"
                 "  --http  address and port of the web script (default %s; port 0 picks one)\n"
                 "  --matchmaking  address and port of the matchmaking service (default %s;\n"
                 "                 port 0 picks one)\n"
                 "  --data  folder of the account store (default ./%s)\n"
                 "  --path  path the web script answers (default %s)\n"
                 "  --catalogue  folder of the promotion catalogue (default ./%s)\n"
                 "  --review-reply  the HTTP status posted reviews get (default 200), or\n"
                 "                  never: no answer at all (to try a client's time-out)\n",
                 kDefaultHttp, kDefaultMatchmaking, kDefaultData, kDefaultPath, kDefaultCatalogue);
    return 2;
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
    int reviewReply = 200;
    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        if (i + 1 >= argc)
            return usage();
        if (option == "--http")
            http = argv[++i];
        else if (option == "--matchmaking")
            matchmaking = argv[++i];
        else if (option == "--data")
            data = argv[++i];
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
    std::string error;
    server::AccountStore store;
    if (!store.open(data, error))
    {
        std::fprintf(stderr, "tennis-server: cannot open the account store: %s\n", error.c_str());
        return 1;
    }
    server::WebScript script(store, path);
    server::PromoServer promo(catalogue);
    promo.setReviewReply(reviewReply);
    server::HttpServer web(
        [&script, &promo](const std::string& head)
        {
            std::string target;
            std::vector<std::pair<std::string, std::string>> query;
            if (server::PromoServer::isReview(head))
                return promo.respond(head);
            if (server::readRequestLine(head, target, query) &&
                server::PromoServer::handles(target))
                return promo.respond(head);
            return script.respond(head);
        });
    if (!web.listen(address, port, error))
    {
        std::fprintf(stderr, "tennis-server: cannot listen: %s\n", error.c_str());
        return 1;
    }
    // The matchmaking logins use the keys the web script hands out: one
    // store serves both.
    server::MatchmakingServer mm(store);
    if (!mm.listen(mmAddress, mmPort, error))
    {
        std::fprintf(stderr, "tennis-server: cannot listen for matchmaking: %s\n", error.c_str());
        return 1;
    }
    struct sigaction action
    {
    };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    std::printf("tennis-server: matchmaking on %s:%d\n", mmAddress.c_str(), mm.port());
    std::printf("tennis-server: web script on %s:%d%s (%zu accounts)\n", address.c_str(),
                web.port(), path.c_str(), store.size());
    while (s_stop == 0)
    {
        web.step(5);
        mm.step(5);
    }
    std::printf("tennis-server: stopped\n");
    return 0;
}

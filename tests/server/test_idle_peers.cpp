// Idle peers cannot shut the door: sockets that connect and send nothing,
// held open in the hundreds from one address, leave the web script and the
// matchmaking service answering another peer at once, and each goes by its
// deadline. On loopback every peer is 127.0.0.1 unless bound otherwise: the
// fresh peer here binds to 127.0.0.2.
#include "ServerLoopback.h"
#include "TestSupport.h"
#include "core/HttpServer.h"
#include "core/Matchmaking.h"
#include "core/PeerAdmission.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using servertest::ServerProcess;

namespace
{

long long msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start)
        .count();
}

struct HeldSockets
{
    std::vector<int> fds;
    ~HeldSockets()
    {
        for (int fd : fds)
            ::close(fd);
    }
    void open(int count, int port)
    {
        for (int i = 0; i < count; ++i)
            if (const int fd = servertest::connectFrom("127.0.0.1", port); fd >= 0)
                fds.push_back(fd);
    }
};

} // namespace

TEST(PeerAdmissionTest, TheIdleLongestMakesRoom)
{
    using server::Peer;
    const std::uint32_t a = 0x7F000001;
    const std::uint32_t b = 0x7F000002;
    std::vector<Peer> sixteenOfA;
    for (int i = 0; i < static_cast<int>(server::kMostPerAddress); ++i)
        sixteenOfA.push_back({100 + i, a, 50 - i});
    struct Case
    {
        const char* what;
        std::vector<Peer> peers;
        std::uint32_t address;
        std::size_t most;
        int closed;
    };
    const Case cases[] = {
        {"room left", {{1, a, 5}, {2, b, 3}}, a, 8, -1},
        {"process full: idle longest of all", {{1, a, 5}, {2, b, 3}, {3, a, 9}}, b, 3, 2},
        {"address full: its idle longest", sixteenOfA, a, 1000, 115},
        {"address full, another address has room", sixteenOfA, b, 1000, -1},
        {"nobody yet", {}, a, 1, -1},
    };
    for (const Case& c : cases)
    {
        server::PeerTable table;
        for (const Peer& peer : c.peers)
            table.add(peer);
        EXPECT_EQ(table.roomFor(c.address, c.most), c.closed) << c.what;
    }
}

// The table's answers follow its changes: a peer gone is never chosen, a
// peer that spoke is no longer the idle longest.
TEST(PeerAdmissionTest, TheTableFollowsClosesAndActivity)
{
    using server::Peer;
    const std::uint32_t a = 0x7F000001;
    const std::uint32_t b = 0x7F000002;
    struct Case
    {
        const char* what;
        std::vector<int> removed;
        std::vector<std::pair<int, long long>> touched;
        std::uint32_t address;
        std::size_t most;
        int closed;
    };
    const Case cases[] = {
        {"as added", {}, {}, b, 3, 1},
        {"the idle longest closed: the next", {1}, {}, b, 2, 2},
        {"the idle longest spoke", {}, {{1, 50}}, b, 3, 2},
        {"room again after a close", {3}, {}, b, 3, -1},
        {"all gone", {1, 2, 3}, {}, a, 1, -1},
    };
    for (const Case& c : cases)
    {
        server::PeerTable table;
        for (const Peer& peer : {Peer{1, a, 1}, Peer{2, a, 2}, Peer{3, b, 3}})
            table.add(peer);
        for (const int fd : c.removed)
            table.remove(fd);
        for (const auto& [fd, when] : c.touched)
            table.touch(fd, when);
        EXPECT_EQ(table.roomFor(c.address, c.most), c.closed) << c.what;
        EXPECT_EQ(table.size(), 3 - c.removed.size()) << c.what;
    }
    // An address's own bound counts only its connections.
    server::PeerTable table;
    for (int i = 0; i < static_cast<int>(server::kMostPerAddress); ++i)
        table.add({10 + i, a, 100 - i});
    table.remove(25);
    EXPECT_EQ(table.roomFor(a, 1000), -1);
    table.add({40, a, 1});
    EXPECT_EQ(table.roomFor(a, 1000), 40);
}

TEST(IdlePeersTest, HundredsOfIdleSocketsLeaveTheServerAnswering)
{
    testsupport::TempDir folder;
    ServerProcess server(folder.path().string());
    ASSERT_GT(server.port(), 0) << server.transcript();
    ASSERT_GT(server.matchmakingPort(), 0) << server.transcript();
    HeldSockets web;
    HeldSockets links;
    web.open(300, server.port());
    links.open(150, server.matchmakingPort());
    ASSERT_EQ(web.fds.size(), 300u);
    ASSERT_EQ(links.fds.size(), 150u);

    auto start = std::chrono::steady_clock::now();
    const std::string reply = servertest::httpExchange(
        "127.0.0.2", server.port(), "GET /empty.txt HTTP/1.1\r\nHost: h\r\n\r\n", 1000);
    const long long webMs = msSince(start);
    EXPECT_EQ(reply.substr(0, 15), "HTTP/1.0 200 OK") << reply;
    EXPECT_LT(webMs, 1000);

    start = std::chrono::steady_clock::now();
    const int link = servertest::connectFrom("127.0.0.2", server.matchmakingPort());
    ASSERT_GE(link, 0);
    EXPECT_TRUE(servertest::sendAll(link, servertest::establish()));
    EXPECT_EQ(servertest::receive(link, 3, 1000), servertest::frame("ss"));
    const long long linkMs = msSince(start);
    EXPECT_LT(linkMs, 1000);
    ::close(link);

    // Those kept (at most 16 of the one address) go by their deadlines: a
    // request head within 2 s, a login within 5 s.
    for (int fd : web.fds)
        EXPECT_TRUE(servertest::closedWithin(fd, 4000));
    for (int fd : links.fds)
        EXPECT_TRUE(servertest::closedWithin(fd, 7000));
    EXPECT_EQ(server.stop(), 0) << server.transcript();
}

TEST(IdlePeersTest, ANonReadingLinkIsDroppedBeforeItsRepliesGrowTheServer)
{
    testsupport::TempDir folder;
    // The address sanitizer's quarantine keeps freed blocks a while: its
    // growth would hide the server's own.
    ServerProcess server(folder.path().string(), {}, "quarantine_size_mb=1");
    ASSERT_GT(server.matchmakingPort(), 0) << server.transcript();
    // A logged-in link, so that only its flood can end it.
    const std::string key = servertest::accountKey(server, "flood");
    ASSERT_FALSE(key.empty()) << server.transcript();
    const int link = servertest::connectFrom("127.0.0.1", server.matchmakingPort());
    ASSERT_GE(link, 0);
    ASSERT_TRUE(servertest::sendAll(
        link, servertest::establish() + servertest::frame("gri" + servertest::text("1-" + key))));
    ASSERT_EQ(servertest::receive(link, 8, 2000),
              servertest::frame("ss") + servertest::frame("gris"));
    const long before = server.residentKb();
    ASSERT_GT(before, 0);
    // List requests, each answered, none read. 64 MB of them would leave
    // 50 MB of replies waiting.
    std::string burst;
    while (burst.size() < (1u << 20))
        burst += servertest::frame("grl\x0A" + servertest::number(0));
    long largest = before;
    bool dropped = false;
    for (int megabyte = 0; megabyte < 64 && !dropped; ++megabyte)
    {
        dropped = !servertest::sendAll(link, burst, 20000);
        largest = std::max(largest, server.residentKb());
    }
    EXPECT_TRUE(dropped) << "the link was never dropped";
    EXPECT_LT(largest - before, 16 * 1024)
        << "resident memory grew by " << largest - before << " kB";
    ::close(link);
    EXPECT_EQ(server.stop(), 0) << server.transcript();
    EXPECT_NE(server.transcript().find("it reads no replies"), std::string::npos);
}

namespace
{

// `count` idle connections spread over loopback addresses 127.0.X.Y, at
// most `perAddress` to each, with the time each was opened.
struct SpreadSockets : HeldSockets
{
    std::vector<std::chrono::steady_clock::time_point> opened;
    void open(int count, int port, int perAddress, int firstBlock)
    {
        for (int i = 0; i < count; ++i)
        {
            const int address = i / perAddress;
            const std::string local = "127.0." + std::to_string(firstBlock + address / 250) + "." +
                                      std::to_string(1 + address % 250);
            if (const int fd = servertest::connectFrom(local.c_str(), port); fd >= 0)
            {
                fds.push_back(fd);
                opened.push_back(std::chrono::steady_clock::now());
            }
        }
    }
    // How many of those opened within the last `ms` the server has closed.
    int closedAmongRecent(long long ms) const
    {
        int closed = 0;
        for (std::size_t i = 0; i < fds.size(); ++i)
            if (msSince(opened[i]) < ms && servertest::closedWithin(fds[i], 0))
                ++closed;
        return closed;
    }
};

void raiseOwnFileLimit()
{
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);
}

} // namespace

// Thousands of idle connections and links held, within the per-address
// bound, leave every real request whole: the default limits hold far more
// than the idle ones, and nothing live is taken to make room.
TEST(IdlePeersTest, ThousandsOfIdlePeersCutNoRealRequest)
{
    constexpr int kIdleWeb = 4000;
    constexpr int kIdleLinks = 2000;
    raiseOwnFileLimit();
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    if (files.rlim_cur < kIdleWeb + kIdleLinks + 512)
        GTEST_SKIP() << "the open-file limit " << files.rlim_cur << " is too low";
    testsupport::TempDir folder;
    ServerProcess server(folder.path().string());
    ASSERT_GT(server.port(), 0) << server.transcript();
    SpreadSockets web;
    SpreadSockets links;
    web.open(kIdleWeb, server.port(), static_cast<int>(server::kMostPerAddress), 1);
    links.open(kIdleLinks, server.matchmakingPort(), static_cast<int>(server::kMostPerAddress),
               101);
    ASSERT_EQ(web.fds.size(), static_cast<std::size_t>(kIdleWeb));
    ASSERT_EQ(links.fds.size(), static_cast<std::size_t>(kIdleLinks));

    int cut = 0;
    for (int i = 0; i < 100; ++i)
    {
        const std::string local = "127.0.0." + std::to_string(2 + i % 10);
        const std::string reply = servertest::httpExchange(
            local.c_str(), server.port(), "GET /empty.txt HTTP/1.1\r\nHost: h\r\n\r\n", 2000);
        if (reply.rfind("HTTP/1.0 200 OK", 0) != 0)
            ++cut;
    }
    EXPECT_EQ(cut, 0) << "real requests cut among 100";
    const int link = servertest::connectFrom("127.0.0.2", server.matchmakingPort());
    ASSERT_GE(link, 0);
    EXPECT_TRUE(servertest::sendAll(link, servertest::establish()));
    EXPECT_EQ(servertest::receive(link, 3, 2000), servertest::frame("ss"));
    ::close(link);
    // No idle one went before its own deadline (a head within 2 s, a login
    // within 5 s), as an eviction would have taken them.
    EXPECT_EQ(web.closedAmongRecent(server::HttpServer::kHeadDeadlineMs - 300), 0);
    EXPECT_EQ(links.closedAmongRecent(server::MatchmakingService::kLoginDeadlineMs - 300), 0);
    EXPECT_EQ(server.stop(), 0) << server.transcript();
}

// Idle peers cannot shut the door: sockets that connect and send nothing,
// held open in the hundreds from one address, leave the web script and the
// matchmaking service answering another peer at once, and each goes by its
// deadline. On loopback every peer is 127.0.0.1 unless bound otherwise: the
// fresh peer here binds to 127.0.0.2.
#include "ServerLoopback.h"
#include "TestSupport.h"
#include "core/PeerAdmission.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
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

// Online clients against the reference server's matchmaking service on
// loopback: accounts and keys from the web script, establish and login on the
// link, sessions created, listed and pinged, a peer-to-peer join, the host's
// start sequence, game data, the finish, and sessions that go with their
// host's link.
#include "NetFixtures.h"
#include "OnlineFixtures.h"
#include "TextPackets.h"
#include "net/online/Connection.h"
#include "net/online/OnlineGameRoom.h"
#include "net/online/Varlink.h"
#include "net/online/XSocket.h"
#include "net/wire/DefaultDataPacket.h"
#include "net/wire/VLApi.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <functional>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

using nettest::freePort;
using nettest::napMs;
using onlinetest::ClientFolders;
using onlinetest::pollOutcome;
using onlinetest::ServerProcess;

namespace
{

using nettest::textOf;
using nettest::textPacket;

const std::string kRoomText = "fifteen-chars-T";

struct MatchmakingFixture : ::testing::Test
{
    MatchmakingFixture() : server(store.path().string()), folders(server.port()) {}

    // A client with its own game and ping ports, logged in on the web script
    // (which hands out its account key) and reachable on loopback.
    std::unique_ptr<Varlink> client(const char* name, const char* country)
    {
        gamePort = freePort(SOCK_STREAM);
        pingPort = freePort(SOCK_DGRAM);
        folders.writeConfig(
            "QDX: 1234\nVarlinkURL: http://127.0.0.1:" + std::to_string(server.port()) +
            "/tennis/web\nVLPHPVerNo: 3\nVarlinkMPURL: tcp://127.0.0.1:" +
            std::to_string(server.matchmakingPort()) + "\nUPNPPort: " + std::to_string(gamePort) +
            "\nPINGPort: " + std::to_string(pingPort) + "\nUPNPPortTry: 3\n");
        auto made = std::make_unique<Varlink>();
        made->sendRegister(name, "pw", country, "p@example.org", 0);
        EXPECT_EQ(pollOutcome(*made, &Varlink::handleRegister), 0);
        made->sendLogin(name, "pw");
        EXPECT_EQ(pollOutcome(*made, &Varlink::handleLogin), 0);
        made->setLocalIPOverride("127.0.0.1");
        made->mpSendUPnPPortMapping();
        EXPECT_EQ(made->getLastError(), 0);
        return made;
    }

    static void goOnline(Varlink& c)
    {
        for (int i = 0; i < 5000 && c.getP2PConnectState() < 2; ++i)
        {
            c.mpSendEstablishConnection();
            napMs(1);
        }
        ASSERT_EQ(c.getP2PConnectState(), 2);
        c.setP2PConnectState(0);
        ASSERT_EQ(pollOutcome(c, &Varlink::mpHandleEstablishConnection), 0);
        EXPECT_EQ(c.getLinkState(), 1);
        c.mpSendLogin();
        ASSERT_EQ(pollOutcome(c, &Varlink::mpHandleLogin), 0);
        EXPECT_EQ(c.getLinkState(), 2);
    }

    static int list(Varlink& c)
    {
        c.mpP2PSendListRoom(10, 0, nullptr);
        return pollOutcome(c, &Varlink::mpP2PHandleListRoom);
    }

    // Runs `step` on one client and pumps the others' rooms until the
    // condition holds.
    static bool until(const std::function<void()>& step, const std::function<bool()>& done,
                      int limit = 5000)
    {
        for (int i = 0; i < limit; ++i)
        {
            step();
            if (done())
                return true;
            napMs(1);
        }
        return false;
    }

    testsupport::TempDir store;
    ServerProcess server;
    ClientFolders folders;
    int gamePort = 0;
    int pingPort = 0;
};

// A raw datagram to the port and whatever comes back within the wait.
std::string bounce(int port, const std::string& bytes, int waitMs,
                   const std::function<void()>& pump)
{
    const int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::sendto(socket, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
    std::string got;
    for (int i = 0; i < waitMs && got.empty(); ++i)
    {
        pump();
        pollfd entry{socket, POLLIN, 0};
        if (::poll(&entry, 1, 1) == 1)
        {
            char buffer[512];
            const ssize_t n = ::recv(socket, buffer, sizeof(buffer), 0);
            if (n > 0)
                got.assign(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(socket);
    return got;
}

} // namespace

TEST_F(MatchmakingFixture, TwoPlayersMeetPlayAndLeaveTheServer)
{
    ASSERT_GT(server.matchmakingPort(), 0) << server.transcript();
    auto ann = client("ann", "US");
    const int annGame = gamePort;
    const int annPing = pingPort;
    auto bob = client("bob", "FR");
    goOnline(*ann);
    goOnline(*bob);

    // Ann hosts.
    auto roomData = textPacket(kRoomText);
    auto hostData = textPacket("I'm host");
    ann->mpP2PSendCreateRoom("ann", roomData.get(), hostData.get(), 2, 2, nullptr);
    ASSERT_EQ(pollOutcome(*ann, &Varlink::mpP2PHandleCreateRoom), 0);
    EXPECT_EQ(ann->getSessionState(), 4);
    EXPECT_TRUE(ann->mpP2PIsHost());
    EXPECT_TRUE(ann->mpP2PIsInRoom());
    const std::string sessionData = "127.0.0.1|127.0.0.1|" + std::to_string(annGame) + "|" +
                                    std::to_string(annGame) + "|" + std::to_string(annPing) +
                                    "|US|0|" + std::string(1, '\x0F') + kRoomText;
    EXPECT_EQ(std::string(ann->getSessionData()), sessionData);
    ann->mpP2PSendCreateRoom("again", roomData.get(), hostData.get(), 2, 2, nullptr);
    EXPECT_EQ(ann->getLastError(), 50) << "already hosting";

    // Bob finds the session with the host's addresses and room data.
    ASSERT_EQ(list(*bob), 0);
    ASSERT_NE(bob->getRoomList(), nullptr);
    ASSERT_EQ(bob->getRoomList()->GetCount(), 1);
    COnlineGameRoom* listed = bob->getRoomList()->Get(0);
    EXPECT_STREQ(listed->GetName(), "ann");
    EXPECT_EQ(listed->GetPlayerCount(), 1);
    ASSERT_NE(listed->GetHost(), nullptr);
    EXPECT_EQ(listed->GetHost()->GetExternalTcpPort(), annGame);
    EXPECT_EQ(listed->GetHost()->GetExternalPingPort(), annPing);
    EXPECT_EQ(textOf(listed->GetData()), kRoomText);

    auto annPump = [&]() { ann->mpP2PHandleUpdate(); };
    // The host's ping socket answers only pings of its room, byte for byte.
    EXPECT_EQ(bounce(annPing, "p|ann|12345", 500, annPump), "p|ann|12345");
    EXPECT_EQ(bounce(annPing, "p|someone-else|12345", 100, annPump), "");
    EXPECT_EQ(bounce(annPing, std::string(100, 'x'), 100, annPump), "");
    EXPECT_EQ(bounce(annPing, "p|ann|12a", 100, annPump), "");

    // Bob pings the listed session.
    ASSERT_TRUE(until(
        [&]()
        {
            bob->mpP2PHandlePing();
            ann->mpP2PHandleUpdate();
        },
        [&]() { return listed->GetPingTime() != 0; }));
    EXPECT_GE(listed->GetPingTime(), 0);

    // Bob joins peer to peer.
    auto joinData = textPacket("bob's params");
    ASSERT_TRUE(until(
        [&]()
        {
            bob->mpP2PSendJoinRoom("ann", joinData.get(), nullptr);
            ann->mpP2PHandleUpdate();
        },
        [&]() { return bob->getP2PConnectState() >= 2; }));
    ASSERT_EQ(bob->getP2PConnectState(), 2);
    bob->setP2PConnectState(0);
    ASSERT_TRUE(until(
        [&]()
        {
            bob->mpP2PHandleJoinRoom();
            ann->mpP2PHandleUpdate();
        },
        [&]() { return bob->getLastError() != -1; }));
    EXPECT_EQ(bob->getLastError(), 0);
    EXPECT_TRUE(bob->mpP2PIsInRoom());
    EXPECT_FALSE(bob->mpP2PIsHost());
    ASSERT_TRUE(until(annPump, [&]() { return ann->getCurrentRoom()->GetPlayerCount() == 2; }));
    EXPECT_TRUE(ann->mpP2PCanStartGame());
    EXPECT_FALSE(bob->mpP2PCanStartGame());

    // The host starts: start, finish (the session is withdrawn), the peer
    // game; both leave the server.
    ann->mpP2PSendStartGame();
    ASSERT_EQ(ann->getLastError(), -1);
    ASSERT_TRUE(until(
        [&]()
        {
            ann->mpP2PHandleStartGame();
            bob->mpP2PHandleUpdate();
        },
        [&]() { return ann->getLastError() != -1; }));
    EXPECT_EQ(ann->getLastError(), 0);
    EXPECT_TRUE(ann->mpP2PIsInGame());
    ASSERT_TRUE(until(
        [&]()
        {
            ann->mpP2PHandleUpdate();
            bob->mpP2PHandleUpdate();
        },
        [&]()
        { return bob->mpP2PIsInGame() && ann->getLinkState() == 0 && bob->getLinkState() == 0; }))
        << "links " << int(ann->getLinkState()) << " " << int(bob->getLinkState());

    // Game data both ways, by TCP and by UDP.
    for (const bool reliable : {true, false})
    {
        auto serve = textPacket(reliable ? "serve" : "volley");
        ann->mpP2PSendGameData(serve.get(), reliable);
        EXPECT_EQ(ann->getLastError(), 0);
        auto reply = textPacket(reliable ? "return" : "smash");
        bob->mpP2PSendGameData(reply.get(), reliable);
        char* sender = nullptr;
        DataPacket* got = nullptr;
        ASSERT_TRUE(until(
            [&]()
            {
                bob->mpP2PHandleUpdate();
                ann->mpP2PHandleUpdate();
            },
            [&]() { return bob->mpP2PCheckGameData(sender, got); }));
        EXPECT_STREQ(sender, "ann");
        EXPECT_EQ(textOf(got), reliable ? "serve" : "volley");
        delete[] sender;
        delete got;
        ASSERT_TRUE(until(
            [&]()
            {
                ann->mpP2PHandleUpdate();
                bob->mpP2PHandleUpdate();
            },
            [&]() { return ann->mpP2PCheckGameData(sender, got); }));
        EXPECT_STREQ(sender, "bob");
        EXPECT_EQ(textOf(got), reliable ? "return" : "smash");
        delete[] sender;
        delete got;
    }

    // Bob finishes; the host hears it.
    bob->mpP2PSendFinishGame();
    ASSERT_TRUE(until(
        [&]()
        {
            bob->mpP2PHandleFinishGame();
            ann->mpP2PHandleUpdate();
        },
        [&]() { return bob->getLastError() != -1; }));
    EXPECT_EQ(bob->getLastError(), 0);
    EXPECT_EQ(bob->getCurrentRoom(), nullptr);
    EXPECT_TRUE(ann->mpP2PIsGameFinished());
    ann->mpP2PHandleFinishGame();
    EXPECT_EQ(ann->getLastError(), 0);
    EXPECT_EQ(ann->getCurrentRoom(), nullptr);
}

TEST_F(MatchmakingFixture, SessionsGoWithTheirHostsLinkAndLoginNeedsAKey)
{
    ASSERT_GT(server.matchmakingPort(), 0) << server.transcript();
    auto ann = client("ann", "US");
    auto cy = client("cy", "IT");
    auto bob = client("bob", "FR");
    goOnline(*ann);
    goOnline(*cy);
    goOnline(*bob);
    auto data = textPacket(kRoomText);
    for (Varlink* host : {ann.get(), cy.get()})
    {
        host->mpP2PSendCreateRoom(host->GetUsername(), data.get(), data.get(), 2, 2, nullptr);
        ASSERT_EQ(pollOutcome(*host, &Varlink::mpP2PHandleCreateRoom), 0);
    }
    ASSERT_EQ(list(*bob), 0);
    ASSERT_EQ(bob->getRoomList()->GetCount(), 2);
    EXPECT_STREQ(bob->getRoomList()->Get(1)->GetName(), "cy");

    // Cy's device goes away: its link closes and its session with it.
    cy.reset();
    ASSERT_TRUE(until(
        []() {}, [&]() { return list(*bob) == 0 && bob->getRoomList()->GetCount() == 1; }, 200));
    EXPECT_STREQ(bob->getRoomList()->Get(0)->GetName(), "ann");

    // A host that leaves withdraws its session too.
    ann->mpP2PSendLeaveRoom();
    ASSERT_EQ(pollOutcome(*ann, &Varlink::mpP2PHandleLeaveRoom), 0);
    EXPECT_EQ(ann->getSessionState(), 0);
    EXPECT_EQ(ann->getLinkState(), 2);
    ASSERT_EQ(list(*bob), 0);
    ASSERT_NE(bob->getRoomList(), nullptr);
    EXPECT_EQ(bob->getRoomList()->GetCount(), 0);

    // A key that a later login replaced no longer opens the link.
    auto eve = client("eve", "SE");
    Varlink eveElsewhere;
    eveElsewhere.sendLogin("eve", "pw");
    ASSERT_EQ(pollOutcome(eveElsewhere, &Varlink::handleLogin), 0);
    for (int i = 0; i < 5000 && eve->getP2PConnectState() < 2; ++i)
    {
        eve->mpSendEstablishConnection();
        napMs(1);
    }
    ASSERT_EQ(pollOutcome(*eve, &Varlink::mpHandleEstablishConnection), 0);
    eve->mpSendLogin();
    EXPECT_EQ(pollOutcome(*eve, &Varlink::mpHandleLogin), 3);
    EXPECT_EQ(eve->getLinkState(), 1);
    eve->mpSendDisconnect();
    EXPECT_EQ(pollOutcome(*eve, &Varlink::mpHandleDisconnect), 0);
    EXPECT_EQ(eve->getLinkState(), 0);
}

// The server's end of the link closes while the client sits logged in (as
// it does for a link silent past its limit): the client notices on its next
// poll, and the next connect makes a new link and logs in on it, rather
// than taking the old logged-in state for a live link and failing the
// log-in as if the service could not be reached.
TEST_F(MatchmakingFixture, ALinkTheServerClosedIsMadeAgain)
{
    ASSERT_GT(server.matchmakingPort(), 0) << server.transcript();
    auto ann = client("ann", "US");
    goOnline(*ann);
    const Connection* first = ann->getLink();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(::shutdown(first->getSocket()->getSocket(), SHUT_RDWR), 0);
    ASSERT_TRUE(until([&]() { ann->mpP2PKeepConnectionToGameServer(); },
                      [&]() { return !ann->getLink()->isConnected(); }));
    EXPECT_EQ(ann->getLinkState(), 2) << "the client's word for the link it had";

    goOnline(*ann);
    ASSERT_NE(ann->getLink(), nullptr);
    EXPECT_TRUE(ann->getLink()->isConnected());
    auto data = textPacket(kRoomText);
    ann->mpP2PSendCreateRoom(ann->GetUsername(), data.get(), data.get(), 2, 2, nullptr);
    EXPECT_EQ(pollOutcome(*ann, &Varlink::mpP2PHandleCreateRoom), 0);
}

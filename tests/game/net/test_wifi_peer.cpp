// The game's WiFi transport against an independent peer: a Python script of
// the standard library plays the other device on the loopback network, once
// as host and once as joiner, and checks what the game sends and when.
#include "NetFixtures.h"

#include "net/wifi/WIFIPlayer.h"
#include "net/wire/DefaultDataPacket.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <sys/socket.h>
#include <vector>

using nettest::ChildProcess;

namespace
{

using Bytes = std::vector<unsigned char>;

constexpr const char* kGameName = "Gamer";
constexpr const char* kPeerName = "PyPeer";
constexpr const char* kSessionData = "2|0|3|1|0|5|1|1200";
constexpr const char* kJoinData = "4|1|1|0|2|3|0|900";
// The peer's in-match bytes, and the game's, as the script knows them.
const Bytes kFromPeer = {0x6a, 1, 2, 3, 4};
const Bytes kFromGame = {0x6c, 0x10, 0x20};
// Every run ends by itself well before this.
constexpr double kRunLimitSeconds = 45.0;

class WifiPeer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!testsupport::haveProgram("python3"))
            GTEST_SKIP() << "python3 is not installed";
        settings.announceAddress = nettest::kLoopbackBroadcast;
        settings.announcePort = nettest::freePort(SOCK_DGRAM);
        settings.linkPort = nettest::freePort(SOCK_STREAM);
        settings.localAddress = nettest::loopback(1);
    }

    std::unique_ptr<ChildProcess> startPeer(const char* role)
    {
        const std::string script = (testsupport::sourceDir() / "tests/game/net/wifi_peer.py");
        return std::make_unique<ChildProcess>(std::vector<std::string>{
            "python3", "-u", script, role, "--announce-to", "127.255.255.255", "--announce-port",
            std::to_string(settings.announcePort), "--link-port", std::to_string(settings.linkPort),
            "--name", kPeerName, "--peer", kGameName, "--data", kSessionData, "--join-data",
            kJoinData});
    }

    // One frame of the game's transport, as the menu drives it.
    static void frame(WIFIPlayer& game)
    {
        if (game.getLastError() == -1)
            game.handleJoinSession();
        else
            game.handleUpdates();
    }

    static void sendFromGame(WIFIPlayer& game)
    {
        DefaultDataPacket packet;
        for (unsigned char b : kFromGame)
            packet.addByte(b);
        game.sendGameData(&packet);
    }

    static bool isFromPeer(const DataPacket& packet)
    {
        Bytes expected = {static_cast<unsigned char>(kFromPeer.size())};
        expected.insert(expected.end(), kFromPeer.begin(), kFromPeer.end());
        return Bytes(packet.getMessageBody(), packet.getMessageBody() + packet.getMessageLen()) ==
               expected;
    }

    nettest::StdoutCapture log;
    wifi::Settings settings;
};

} // namespace

TEST_F(WifiPeer, GameJoinsAPeerHost)
{
    WIFIPlayer game(settings);
    game.SetUsername(kGameName);
    game.startListSession();
    std::unique_ptr<ChildProcess> peer = startPeer("host");
    ASSERT_TRUE(peer->started());

    double stoppedAt = 0;
    // When the list let the session go. The peer's line saying when it
    // stopped may come after that on a loaded machine: the two are compared
    // at the end.
    double droppedAt = 0;
    bool listed = false;
    bool joined = false;
    bool answered = false;
    int status = -1;
    const double start = nettest::monotonicSeconds();
    while (!peer->finished(status) && nettest::monotonicSeconds() - start < kRunLimitSeconds)
    {
        for (const std::string& line : peer->readLines())
        {
            if (line.rfind("STOPPED ", 0) == 0)
                stoppedAt = std::stod(line.substr(8));
        }
        frame(game);
        const int sessions = game.getSessionCount();
        if (!joined && sessions == 1 && !listed)
        {
            listed = true;
            EXPECT_STREQ(game.getSessionList()[0], kPeerName);
            EXPECT_STREQ(game.getSessionData(0), kSessionData);
        }
        else if (!joined && sessions == 0 && listed && droppedAt == 0)
        {
            droppedAt = nettest::monotonicSeconds();
        }
        else if (!joined && sessions == 1 && droppedAt != 0)
        {
            joined = true;
            game.joinSession(kPeerName, kJoinData);
            EXPECT_EQ(game.getLastError(), -1);
        }
        if (std::unique_ptr<DataPacket> packet = game.getNextInGameMessage())
        {
            EXPECT_TRUE(isFromPeer(*packet));
            EXPECT_EQ(game.getMPConnectLevel(), WIFIPlayer::LEVEL_PLAYING_JOINER);
            sendFromGame(game);
            answered = true;
        }
        nettest::napMs(5);
    }
    peer->readLines();
    EXPECT_EQ(status, 0) << peer->transcript();
    EXPECT_NE(peer->transcript().find("PASS"), std::string::npos) << peer->transcript();
    // The list lets a session go 3.1 s after its last announcement; the upper
    // bound is loose because a loaded machine delays this loop's frames.
    ASSERT_GT(stoppedAt, 0) << peer->transcript();
    const double droppedAfter = droppedAt - stoppedAt;
    EXPECT_GT(droppedAfter, 3.09);
    EXPECT_LT(droppedAfter, 8.0);
    EXPECT_TRUE(answered);
    // The peer closed the link: the joiner is back to idle.
    for (int i = 0; i < 200 && game.hasLink(); ++i, nettest::napMs(5))
        frame(game);
    EXPECT_FALSE(game.hasLink());
    EXPECT_EQ(game.getMPConnectLevel(), WIFIPlayer::LEVEL_IDLE);
    EXPECT_EQ(game.getPlayerCount(), 0);
}

TEST_F(WifiPeer, APeerJoinsTheGamesSession)
{
    WIFIPlayer game(settings);
    game.SetUsername(kGameName);
    game.createSession("unused", kSessionData);
    std::unique_ptr<ChildProcess> peer = startPeer("joiner");
    ASSERT_TRUE(peer->started());

    bool received = false;
    int status = -1;
    const double start = nettest::monotonicSeconds();
    while (!peer->finished(status) && nettest::monotonicSeconds() - start < kRunLimitSeconds)
    {
        for (const std::string& line : peer->readLines())
        {
            if (line != "START")
                continue;
            EXPECT_EQ(game.getPlayerCount(), 2);
            EXPECT_STREQ(game.getPlayerList()[1], kPeerName);
            EXPECT_STREQ(game.getJoinInfo(), kJoinData);
            game.sendStartGame();
            sendFromGame(game);
        }
        frame(game);
        if (std::unique_ptr<DataPacket> packet = game.getNextInGameMessage())
        {
            EXPECT_TRUE(isFromPeer(*packet));
            received = true;
        }
        nettest::napMs(5);
    }
    for (int i = 0; i < 200 && game.hasLink(); ++i, nettest::napMs(5))
    {
        frame(game);
        if (game.getNextInGameMessage())
            received = true;
    }
    peer->readLines();
    EXPECT_EQ(status, 0) << peer->transcript();
    EXPECT_NE(peer->transcript().find("PASS"), std::string::npos) << peer->transcript();
    EXPECT_TRUE(received);
    // The joiner left: the host keeps its level, alone again.
    EXPECT_FALSE(game.hasLink());
    EXPECT_EQ(game.getMPConnectLevel(), WIFIPlayer::LEVEL_PLAYING_HOST);
    EXPECT_EQ(game.getPlayerCount(), 1);
}

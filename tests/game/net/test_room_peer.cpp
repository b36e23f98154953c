// The game's rooms and matchmaking link against an independent peer: a
// Python script of the standard library plays a room host, a joiner and a
// matchmaking server on the loopback network and checks every byte.
#include "NetFixtures.h"
#include "TextPackets.h"
#include "net/online/Connection.h"
#include "net/online/OnlineGameRoom.h"
#include "net/wire/DefaultDataPacket.h"
#include "net/wire/VLApi.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <vector>

using nettest::ChildProcess;
using nettest::freePort;
using nettest::napMs;

namespace
{

using nettest::textOf;
using nettest::textPacket;

constexpr const char* kLoopback = "127.0.0.1";
// Real seconds, because the other side is a separate process that the driven clock doesn't reach.
constexpr double kRunLimitSeconds = 30.0;

// The game's side picks the ports for both ends and hands them to the script on its command line,
// so each knows where to find the other.
struct Ports
{
    int tcp = freePort(SOCK_STREAM);
    int udp = freePort(SOCK_DGRAM);
    int ping = freePort(SOCK_DGRAM);
};

// The test and the script run side by side: the script reports with lines on its output (READY,
// WAIT, PASS) and with its exit status, while the test keeps its room or link moving through the
// step functions it passes in.
class RoomPeer : public ::testing::Test
{
protected:
    // A skip in SetUp() keeps the test body from running, so start() is never reached without an
    // interpreter.
    void SetUp() override
    {
        if (!testsupport::haveProgram("python3"))
            GTEST_SKIP() << "python3 is not installed";
    }

    // Puts the interpreter and the script's path before the caller's arguments. The -u switch
    // turns off Python's output buffering; without it a line such as READY could stay in the
    // script while the test waits for it.
    void start(std::vector<std::string> args)
    {
        const std::string script = (testsupport::sourceDir() / "tests/game/net/room_peer.py");
        args.insert(args.begin(), {"python3", "-u", script});
        peer = std::make_unique<ChildProcess>(args);
        ASSERT_TRUE(peer->started());
    }

    // Runs `step` until the peer says the line (or ends); false on time-out.
    bool until(const std::string& line, const std::function<void()>& step)
    {
        const double begin = nettest::monotonicSeconds();
        while (nettest::monotonicSeconds() - begin < kRunLimitSeconds)
        {
            for (const std::string& said : peer->readLines())
                if (said == line)
                    return true;
            int status = 0;
            // A peer that has ended won't say the line any more, so the wait stops here instead of
            // using up its 30 seconds.
            if (peer->finished(status))
                return false;
            // The script may itself be waiting for the game, so the game's side has to go on
            // moving during the wait.
            step();
            napMs(1);
        }
        return false;
    }

    bool pumpUntil(const std::function<void()>& step, const std::function<bool()>& done)
    {
        const double begin = nettest::monotonicSeconds();
        while (nettest::monotonicSeconds() - begin < kRunLimitSeconds)
        {
            step();
            if (done())
                return true;
            napMs(1);
        }
        return false;
    }

    // The peer's verdict after it ended.
    void expectPass(const std::function<void()>& step)
    {
        // Starts as a failure, so a peer that never ends also fails the check of its status.
        int status = -1;
        EXPECT_TRUE(pumpUntil(step, [&]() { return peer->finished(status); }));
        // Takes in what the peer wrote last, as the transcript is searched next.
        peer->readLines();
        // Both signs are required: an exit status of 0 and the word PASS. A script that stops
        // early without an error doesn't count as a success.
        EXPECT_EQ(status, 0) << peer->transcript();
        EXPECT_NE(peer->transcript().find("PASS"), std::string::npos) << peer->transcript();
    }

    nettest::StdoutCapture log;
    std::unique_ptr<ChildProcess> peer;
};

} // namespace

TEST_F(RoomPeer, GameJoinsAPeerHost)
{
    Ports host;
    Ports game;
    start({"host",
           "--tcp",
           std::to_string(host.tcp),
           "--udp",
           std::to_string(host.udp),
           "--game-tcp",
           std::to_string(game.tcp),
           "--game-udp",
           std::to_string(game.udp),
           "--game-ping",
           std::to_string(game.ping),
           "--name",
           "py",
           "--peer",
           "ann",
           "--country",
           "FR",
           "--password",
           "pw",
           "--join-data",
           "06706172616d73"});
    // The script has to be listening before the first attempt, or the connection could be refused.
    ASSERT_TRUE(until("READY", []() {})) << peer->transcript();

    COnlineGameRoom room;
    room.SetName("py");
    room.AddPlayer("py", "DE", nullptr, kLoopback, kLoopback, host.tcp, host.udp, host.ping);
    room.SetHost(0);
    room.SetPassword("pw");
    auto params = textPacket("params");
    room.AddPlayer("ann", "FR", params.get(), kLoopback, kLoopback, game.tcp, game.udp, game.ping);
    // JoinRoom() is called again until the link is decided. State 3, a failure, also ends the
    // loop, so the next check insists on 2.
    ASSERT_TRUE(pumpUntil(
        [&]() {
            room.JoinRoom("ann", "FR", nullptr, kLoopback, kLoopback, game.tcp, game.udp,
                          game.ping);
        },
        [&]() { return room.m_connectState >= 2; }));
    ASSERT_EQ(room.m_connectState, 2);
    ASSERT_TRUE(pumpUntil([&]() { room.UpdateData(); }, [&]() { return room.m_resultCode != -1; }));
    EXPECT_EQ(room.m_resultCode, 0);
    EXPECT_EQ(room.m_roomState, COnlineGameRoom::ROOM_IN);
    EXPECT_EQ(textOf(room.GetHost()->m_data), "I'm host");

    std::vector<std::string> got;
    ASSERT_TRUE(pumpUntil([&]() { room.UpdateData(); },
                          [&]()
                          {
                              // Takes at most one message a round and frees the name and packet it
                              // was given. The condition therefore collects as it goes and holds
                              // once both messages are in.
                              char* sender = nullptr;
                              DataPacket* packet = nullptr;
                              if (room.CheckGameData(sender, packet))
                              {
                                  got.push_back(std::string(sender) + ":" + textOf(packet));
                                  delete[] sender;
                                  delete packet;
                              }
                              return got.size() == 2;
                          }));
    // TCP and UDP keep no order between them.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"py:ping", "py:pong"}));
    EXPECT_GE(room.IsPlayerExisted("cy"), 0) << "the joined notice";

    auto swing = textPacket("swing");
    auto volley = textPacket("volley");
    // One message goes by TCP and one by UDP, so the script gets game data over both routes.
    room.SendGameData(swing.get(), true);
    room.SendGameData(volley.get(), false);
    ASSERT_TRUE(pumpUntil([&]() { room.UpdateData(); },
                          [&]() { return room.m_roomState == COnlineGameRoom::ROOM_GAME; }));
    // The member cy exists only in the script's notices: it was announced as joined above and must
    // be gone by the time the game starts.
    EXPECT_LT(room.IsPlayerExisted("cy"), 0) << "kicked";
    ASSERT_TRUE(room.FinishGame());
    ASSERT_TRUE(pumpUntil([&]() { room.UpdateData(); },
                          [&]() { return room.m_roomState == COnlineGameRoom::ROOM_FINISHED; }));
    ASSERT_TRUE(
        pumpUntil([&]() { room.UpdateData(); }, [&]() { return room.GetPlayers() == nullptr; }))
        << "host gone drops the room";
    EXPECT_EQ(room.m_roomState, COnlineGameRoom::ROOM_OUT);
    // The room is already out, so nothing needs pumping while the script finishes.
    expectPass([]() {});
}

TEST_F(RoomPeer, PeerJoinsTheGamesRoom)
{
    Ports host;
    Ports joiner;
    COnlineGameRoom room;
    room.SetName("host");
    room.m_maxMembers = 2;
    room.m_minMembers = 2;
    room.SetPassword("pw");
    auto hostData = textPacket("I'm host");
    room.AddPlayer("host", "US", hostData.get(), kLoopback, kLoopback, host.tcp, host.udp,
                   host.ping);
    room.SetHost(0);
    room.SetMyself(0);
    // The room is opened before the script starts, so the port is already listening and there is
    // no need to wait for READY.
    room.StartRoom();
    start({"joiner", "--tcp", std::to_string(joiner.tcp), "--udp", std::to_string(joiner.udp),
           "--ping", std::to_string(joiner.ping), "--game-tcp", std::to_string(host.tcp),
           "--game-udp", std::to_string(host.udp), "--name", "bob", "--peer", "host", "--country",
           "SE", "--password", "pw"});

    std::vector<std::string> got;
    ASSERT_TRUE(pumpUntil([&]() { room.UpdateData(); },
                          [&]()
                          {
                              char* sender = nullptr;
                              DataPacket* packet = nullptr;
                              if (room.CheckGameData(sender, packet))
                              {
                                  got.push_back(std::string(sender) + ":" + textOf(packet));
                                  delete[] sender;
                                  delete packet;
                              }
                              return got.size() == 2;
                          }))
        << peer->transcript();
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"bob:hi", "bob:yo"}));
    EXPECT_EQ(room.GetPlayerCount(), 2);
    auto serve = textPacket("serve");
    auto lob = textPacket("lob");
    room.SendGameData(serve.get(), true);
    room.SendGameData(lob.get(), false);
    // The room must be pumped until the script ends, since it has to deal with the joiner's leave
    // while the script is still running.
    expectPass([&]() { room.UpdateData(); });
    EXPECT_EQ(room.GetPlayers()->GetCount(), 1) << "the leaver is gone";
}

TEST_F(RoomPeer, PeerServerChecksTheLinksFrames)
{
    // The link's keep-alive is measured on this clock, so the test can step exactly onto its limit
    // without waiting.
    nettest::DrivenClock clock(700000);
    const int port = freePort(SOCK_STREAM);
    start({"server", "--tcp", std::to_string(port), "--name", "ann", "--login", "1234-abcd"});
    ASSERT_TRUE(until("READY", []() {})) << peer->transcript();
    Connection link(kLoopback, port);
    link.setName("ann");
    // connect() is repeated until the link is made or has failed, which is step 3. The check after
    // the loop tells the two apart.
    ASSERT_TRUE(pumpUntil([&]() { link.connect(); },
                          [&]() { return link.isConnected() || link.getConnectStep() == 3; }));
    ASSERT_TRUE(link.isConnected());
    link.sendLoginPackage("1234-abcd");
    link.sendCreateSessionPackage("ann", nullptr);
    std::vector<std::string> answers;
    // Empties the link's queue into answers. Each packet belongs to the caller and is deleted
    // here, and its text is built from pointer and length, as the body need not end with a zero.
    auto drain = [&]()
    {
        link.receiveDataLen();
        while (DataPacket* packet = link.getNextIncomingPacket())
        {
            answers.emplace_back(reinterpret_cast<const char*>(packet->getMessageBody()),
                                 static_cast<std::size_t>(packet->getMessageLen()));
            delete packet;
        }
    };
    ASSERT_TRUE(until("WAIT", drain)) << peer->transcript();
    // The WAIT line and the answers travel by different channels, so the line may be seen before
    // the last answer has come in.
    ASSERT_TRUE(pumpUntil(drain, [&]() { return answers.size() >= 3; }));
    EXPECT_EQ(answers, (std::vector<std::string>{"ss", "gris", "grcs"}));
    // The three calls probe the limit: exactly at the interval, 1 ms beyond it, and once more with
    // the clock unmoved. The script at the other end sees which of them sent something.
    clock.advance(Connection::kKeepAliveMs);
    link.keepConnectionAlive();
    clock.advance(1);
    link.keepConnectionAlive();
    link.keepConnectionAlive();
    // A real pause, which leaves the driven clock where it is, gives the script time to read
    // before the link closes.
    napMs(200);
    link.disconnect();
    expectPass([]() {});
    EXPECT_FALSE(link.isConnected());
}

// Peer-to-peer rooms and their members over loopback sockets, with the
// network clock driven by the tests: joins and refusals, notices, leaving,
// the game's start and end, game data by TCP and UDP, framing of the receive
// buffers and the liveness rules.
#include "NetFixtures.h"
#include "TextPackets.h"
#include "net/online/OnlineGameRoom.h"
#include "net/online/OnlinePlayer.h"
#include "net/online/XSocket.h"
#include "net/wire/DefaultDataPacket.h"
#include "net/wire/VLApi.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <functional>
#include <memory>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

using nettest::DrivenClock;
using nettest::freePort;
using nettest::napMs;

namespace
{

using nettest::textOf;
using nettest::textPacket;

constexpr const char* kLoopback = "127.0.0.1";

// Each instance picks its own three ports, so a host and several joiners can share the one
// loopback address in a single process.
struct Ports
{
    // TCP and UDP number their ports separately, so each port is looked for with the socket type
    // that will later use it.
    int tcp = freePort(SOCK_STREAM);
    int udp = freePort(SOCK_DGRAM);
    int ping = freePort(SOCK_DGRAM);
};

// Gives a running room whose only member is the host itself. With the default of two members a
// single joiner fills it, which the refusal and start checks rely on; a null password leaves the
// room open.
std::unique_ptr<COnlineGameRoom> hostRoom(const Ports& ports, const char* password,
                                          int maxMembers = 2)
{
    auto room = std::make_unique<COnlineGameRoom>();
    room->SetName("host");
    room->m_maxMembers = maxMembers;
    room->m_minMembers = 2;
    room->SetPassword(password);
    auto data = textPacket("I'm host");
    room->AddPlayer("host", "US", data.get(), kLoopback, kLoopback, ports.tcp, ports.udp,
                    ports.ping);
    // Both calls take a list index, so they come after the AddPlayer that creates entry 0, and
    // before StartRoom opens the room.
    room->SetHost(0);
    room->SetMyself(0);
    room->StartRoom();
    return room;
}

// A joiner as the client makes it from a session list row.
struct Joiner
{
    // Builds the joiner's own view of the room: entry 0 is the host with its address but no data
    // yet, entry 1 is the joiner. The members own and room are initialized before this body runs,
    // so the ports are ready to use here.
    Joiner(const Ports& host, const char* name, const char* password) : name(name)
    {
        room.SetName("host");
        room.AddPlayer("host", "US", nullptr, kLoopback, kLoopback, host.tcp, host.udp, host.ping);
        room.SetHost(0);
        room.SetPassword(password);
        // The joiner's data is stored only with its own entry. step() passes no packet, yet the
        // host is expected to end up with this text, so the join request has to take it from here.
        auto data = textPacket(std::string("params of ") + name);
        room.AddPlayer(name, "FR", data.get(), kLoopback, kLoopback, own.tcp, own.udp, own.ping);
    }
    // Makes one attempt at moving the join forward and is called again and again. The callers
    // ignore the result and watch m_connectState instead.
    bool step()
    {
        return room.JoinRoom(name, "FR", nullptr, kLoopback, kLoopback, own.tcp, own.udp, own.ping);
    }
    const char* name;
    Ports own;
    COnlineGameRoom room;
};

// No member marked for removal outlives the host's update.
void hostUpdate(COnlineGameRoom& host)
{
    // The update may drop the whole room, for instance when a game loses its last joiner, so the
    // list is fetched afterwards and may be null. A failed ASSERT_TRUE returns from this helper
    // only: the test is marked as failed, but the caller goes on pumping.
    host.UpdateData();
    COnlinePlayerList* players = host.GetPlayers();
    for (int i = 0; players != nullptr && i < players->GetCount(); ++i)
        ASSERT_TRUE(players->Get(i)->m_alive) << "member " << i << " kept after its removal";
}

// Pumps the rooms until the condition holds; false after two seconds.
bool pumpUntil(COnlineGameRoom& host, std::initializer_list<COnlineGameRoom*> members,
               const std::function<bool()>& done)
{
    // The limit is a count of rounds with a real nap of 1 ms each, not a reading of the network
    // clock. That clock stands still unless a test moves it, so waiting here never brings a member
    // closer to its silence limit.
    for (int i = 0; i < 2000; ++i)
    {
        hostUpdate(host);
        for (COnlineGameRoom* member : members)
            member->UpdateData();
        // The condition is tested after the pumping, so it sees the rooms after at least one
        // update, and its side effects run once a round.
        if (done())
            return true;
        napMs(1);
    }
    return false;
}

// Runs the joiner's steps with the host's updates until the join answer.
int join(COnlineGameRoom& host, Joiner& joiner, std::initializer_list<COnlineGameRoom*> others = {})
{
    // First phase: the link is still being made while m_connectState is below 2. State 2 means
    // connected and 3 means failed, which is reported as -2 so that it can't be mistaken for the
    // -1 of an answer that never came.
    for (int i = 0; i < 2000 && joiner.room.m_connectState < 2; ++i)
    {
        joiner.step();
        if (joiner.room.m_connectState == 3)
            return -2;
        hostUpdate(host);
        napMs(1);
    }
    // Second phase: the joiner is updated inside the condition because the list of pumped rooms is
    // fixed by the caller. The result of pumpUntil can be ignored, since after a time-out
    // m_resultCode is still -1 and is returned as such.
    pumpUntil(host, others,
              [&]()
              {
                  joiner.room.UpdateData();
                  return joiner.room.m_resultCode != -1;
              });
    return joiner.room.m_resultCode;
}

// GoogleTest builds a new fixture for each test, so each one starts with the clock at 100000 and
// with new host ports. Time passes for the rooms only through clock.advance().
struct RoomTest : ::testing::Test
{
    DrivenClock clock{100000};
    Ports hostPorts;
};

} // namespace

TEST_F(RoomTest, JoinIsAcceptedAndAThirdDeviceIsRefusedAndRemoved)
{
    auto host = hostRoom(hostPorts, nullptr);
    Joiner ann(hostPorts, "ann", nullptr);
    ASSERT_EQ(join(*host, ann), 0);
    EXPECT_EQ(ann.room.m_roomState, COnlineGameRoom::ROOM_IN);
    EXPECT_EQ(host->GetPlayerCount(), 2);
    EXPECT_EQ(ann.room.GetPlayerCount(), 2);
    // Two of two places are taken, so nobody else may join, and the minimum of two is reached, so
    // the host may start. The joiner sees the same two members but may not start, as it isn't the
    // host.
    EXPECT_FALSE(host->CanJoin());
    EXPECT_TRUE(host->CanStart());
    EXPECT_FALSE(ann.room.CanStart());

    COnlinePlayer* member = host->GetPlayers()->Get(1);
    EXPECT_STREQ(member->GetName(), "ann");
    EXPECT_STREQ(member->GetNationality(), "FR");
    EXPECT_EQ(member->GetExternalTcpPort(), ann.own.tcp);
    EXPECT_EQ(member->GetInternalUdpPort(), ann.own.udp);
    EXPECT_EQ(member->GetExternalPingIP(), nullptr) << "the ping port is not kept";
    EXPECT_EQ(textOf(member->m_data), "params of ann");
    // The joiner learnt the host's data from the answer.
    COnlinePlayer* hostSeen = ann.room.GetHost();
    EXPECT_TRUE(hostSeen->m_joined);
    EXPECT_EQ(textOf(hostSeen->m_data), "I'm host");

    Joiner bob(hostPorts, "bob", nullptr);
    // Bob does get a link, otherwise join() would return -2. The refusal is an answer from the
    // full room: 504 here, as opposed to 505 for a wrong password.
    EXPECT_EQ(join(*host, bob, {&ann.room}), 504);
    EXPECT_EQ(bob.room.m_roomState, COnlineGameRoom::ROOM_OUT);
    // GetCount() counts the entries that haven't joined as well, so 2 proves that bob's entry was
    // removed and not merely left unjoined.
    EXPECT_EQ(host->GetPlayers()->GetCount(), 2);
    EXPECT_EQ(ann.room.GetPlayerCount(), 2) << "a refused join is not announced";
}

TEST_F(RoomTest, PasswordDecidesTheJoin)
{
    struct Case
    {
        const char* room;
        const char* given;
        int result;
    };
    // A room with a password refuses a wrong one and a missing one alike with 505. A room without
    // one accepts whatever is given, including nothing.
    const Case cases[] = {
        {"secret", "wrong", 505}, {"secret", "secret", 0}, {"secret", nullptr, 505},
        {nullptr, "anything", 0}, {nullptr, nullptr, 0},
    };
    for (const Case& c : cases)
    {
        // Every case gets new ports, so no room has to bind a port that the case before has only
        // just given up.
        Ports ports;
        auto host = hostRoom(ports, c.room);
        Joiner ann(ports, "ann", c.given);
        EXPECT_EQ(join(*host, ann), c.result)
            << (c.room ? c.room : "(none)") << " / " << (c.given ? c.given : "(none)");
        // After a refusal only the host itself is counted; after an accepted join it is the host
        // and ann.
        EXPECT_EQ(host->GetPlayerCount(), c.result == 0 ? 2 : 1);
    }
}

TEST_F(RoomTest, NoticesOfJoinKickAndHostGone)
{
    // With four places neither joiner is refused, and the room still has space after both are in.
    auto host = hostRoom(hostPorts, nullptr, 4);
    Joiner ann(hostPorts, "ann", nullptr);
    Joiner bob(hostPorts, "bob", nullptr);
    ASSERT_EQ(join(*host, ann), 0);
    ASSERT_EQ(join(*host, bob, {&ann.room}), 0);
    // Ann hears of bob through a notice from the host, which may arrive later than bob's own
    // answer, so the rooms are pumped until she counts host, ann and bob.
    ASSERT_TRUE(
        pumpUntil(*host, {&ann.room, &bob.room}, [&]() { return ann.room.GetPlayerCount() == 3; }));
    EXPECT_GE(ann.room.IsPlayerExisted("bob"), 0);
    EXPECT_EQ(bob.room.GetPlayerCount(), 3);

    // Kicking bob: ann stays in the room without him, bob is out.
    ASSERT_TRUE(host->KickoutPlayer("bob"));
    EXPECT_FALSE(host->KickoutPlayer("nobody"));
    // The two sides see the kick differently: ann's list loses one entry, while bob's room drops
    // its list altogether, so GetPlayers() turns null there.
    ASSERT_TRUE(pumpUntil(
        *host, {&ann.room, &bob.room},
        [&]() { return ann.room.IsPlayerExisted("bob") < 0 && bob.room.GetPlayers() == nullptr; }));
    EXPECT_EQ(ann.room.m_roomState, COnlineGameRoom::ROOM_IN);
    EXPECT_EQ(bob.room.m_roomState, COnlineGameRoom::ROOM_OUT);
    EXPECT_EQ(host->GetPlayerCount(), 2);
    EXPECT_FALSE(host->m_peerLost) << "bob was kicked";

    // An announced leave empties the joiner's room just as a lost link would. Only m_peerLost,
    // which stays false here, tells the two apart.
    host->HostLeave();
    ASSERT_TRUE(pumpUntil(*host, {&ann.room}, [&]() { return ann.room.GetPlayers() == nullptr; }));
    EXPECT_EQ(ann.room.m_roomState, COnlineGameRoom::ROOM_OUT);
    EXPECT_EQ(ann.room.GetMyself(), nullptr);
    EXPECT_FALSE(ann.room.m_peerLost) << "the host said it left";
}

TEST_F(RoomTest, LeaveIsAnsweredAndTheMemberGoes)
{
    auto host = hostRoom(hostPorts, nullptr);
    Joiner ann(hostPorts, "ann", nullptr);
    ASSERT_EQ(join(*host, ann), 0);
    EXPECT_FALSE(host->LeaveRoom()) << "a host leaves through the server";
    ASSERT_TRUE(ann.room.LeaveRoom());
    // The join left 0 in m_resultCode. LeaveRoom() has to set it back to -1, or the wait below
    // would take the old result for the answer to the leave.
    EXPECT_EQ(ann.room.m_resultCode, -1);
    ASSERT_TRUE(pumpUntil(*host, {&ann.room}, [&]() { return ann.room.m_resultCode != -1; }));
    EXPECT_EQ(ann.room.m_resultCode, 0);
    EXPECT_EQ(ann.room.m_roomState, COnlineGameRoom::ROOM_OUT);
    // Ann's room is already out, so only the host is pumped. Its entry for her may go an update or
    // more after the answer was sent.
    ASSERT_TRUE(pumpUntil(*host, {}, [&]() { return host->GetPlayers()->GetCount() == 1; }));
    EXPECT_FALSE(host->m_peerLost) << "ann said it left";
}

TEST_F(RoomTest, GameStartsCarriesDataBothWaysAndFinishes)
{
    auto host = hostRoom(hostPorts, nullptr);
    Joiner ann(hostPorts, "ann", nullptr);
    ASSERT_EQ(join(*host, ann), 0);
    // Only the host can start the game; the same call on a joiner is turned down.
    EXPECT_FALSE(ann.room.StartGame());
    ASSERT_TRUE(host->StartGame());
    ASSERT_TRUE(pumpUntil(*host, {&ann.room},
                          [&]() { return ann.room.m_roomState == COnlineGameRoom::ROOM_GAME; }));

    // The same exchange runs over both routes. The texts differ by route, so a message left over
    // from the TCP round can't pass for one of the UDP round.
    for (const bool reliable : {true, false})
    {
        SCOPED_TRACE(reliable ? "TCP" : "UDP");
        auto serve = textPacket(reliable ? "serve t" : "serve u");
        ASSERT_TRUE(host->SendGameData(serve.get(), reliable));
        auto swing = textPacket(reliable ? "swing t" : "swing u");
        ASSERT_TRUE(ann.room.SendGameData(swing.get(), reliable));
        // CheckGameData() fills both pointers when it returns true, and the caller then owns them:
        // the name is released with delete[] and the packet with delete.
        char* sender = nullptr;
        DataPacket* got = nullptr;
        ASSERT_TRUE(
            pumpUntil(*host, {&ann.room}, [&]() { return ann.room.CheckGameData(sender, got); }));
        EXPECT_STREQ(sender, "host");
        EXPECT_EQ(textOf(got), reliable ? "serve t" : "serve u");
        delete[] sender;
        delete got;
        // The host reads its members' data with the room's pump, not by
        // pumping itself only: the datagram is matched to ann.
        ASSERT_TRUE(
            pumpUntil(*host, {&ann.room}, [&]() { return host->CheckGameData(sender, got); }));
        EXPECT_STREQ(sender, "ann");
        EXPECT_EQ(textOf(got), reliable ? "swing t" : "swing u");
        delete[] sender;
        delete got;
        EXPECT_FALSE(host->CheckGameData(sender, got)) << "each message is taken once";
    }

    // A joiner may finish the game too. Its call brings the host's room as well as its own to
    // ROOM_FINISHED.
    ASSERT_TRUE(ann.room.FinishGame());
    ASSERT_TRUE(pumpUntil(*host, {&ann.room},
                          [&]()
                          {
                              return host->m_roomState == COnlineGameRoom::ROOM_FINISHED &&
                                     ann.room.m_roomState == COnlineGameRoom::ROOM_FINISHED;
                          }));
}

TEST_F(RoomTest, DatagramsFromStrangersAreDropped)
{
    auto host = hostRoom(hostPorts, nullptr);
    Joiner ann(hostPorts, "ann", nullptr);
    ASSERT_EQ(join(*host, ann), 0);
    ASSERT_TRUE(host->StartGame());
    ASSERT_TRUE(pumpUntil(*host, {&ann.room},
                          [&]() { return ann.room.m_roomState == COnlineGameRoom::ROOM_GAME; }));
    // A game message naming ann, from a socket that is not ann's.
    auto inner = textPacket("forged");
    // Built like a real game message: the two type bytes, the sender's name with its length of 3,
    // then the nested packet. packMessage() must come before Packet2String(), which writes the
    // frame and its size.
    DefaultDataPacket forged;
    forged.addByte('g');
    forged.addByte('g');
    forged.addString("ann", 3);
    forged.addPacket(inner.get());
    forged.packMessage();
    char frame[FRAME_BUFFER_SIZE];
    int count = 0;
    ASSERT_TRUE(forged.Packet2String(frame, count));
    // The socket isn't bound, so the system gives it a port of its own at the first send. The
    // address is the same loopback as ann's, which leaves the source port as the only thing that
    // differs from her.
    const int stranger = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(hostPorts.udp));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::sendto(stranger, frame, count, 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)),
              count);
    ::close(stranger);
    char* sender = nullptr;
    DataPacket* got = nullptr;
    // The absence of a message can only be shown by waiting, so this runs through all 2000 rounds.
    // The clock stands still meanwhile, so ann isn't dropped for silence.
    EXPECT_FALSE(pumpUntil(*host, {&ann.room}, [&]() { return host->CheckGameData(sender, got); }));
    EXPECT_EQ(got, nullptr);
}

TEST_F(RoomTest, SilentMembersAreDroppedAndAnEmptyGameEnds)
{
    auto host = hostRoom(hostPorts, nullptr);
    Joiner ann(hostPorts, "ann", nullptr);
    ASSERT_EQ(join(*host, ann), 0);
    ASSERT_TRUE(host->StartGame());
    ASSERT_TRUE(pumpUntil(*host, {&ann.room},
                          [&]() { return ann.room.m_roomState == COnlineGameRoom::ROOM_GAME; }));
    // Ann's device goes quiet: its room is no longer pumped.
    clock.advance(15051);
    hostUpdate(*host);
    // With ann gone the host is alone in a running game, which ends the room and drops its list. A
    // room still waiting for players survives the same loss, as the test of the vanished host
    // shows with its second room.
    EXPECT_EQ(host->m_roomState, COnlineGameRoom::ROOM_OUT);
    EXPECT_EQ(host->GetPlayers(), nullptr);
}

// The host's device goes quiet in its room: the joiner's room ends as a lost
// connection, which its menu tells from the host's leave.
TEST_F(RoomTest, ASilentHostEndsTheJoinersRoomAsALostConnection)
{
    auto host = hostRoom(hostPorts, nullptr);
    Joiner ann(hostPorts, "ann", nullptr);
    ASSERT_EQ(join(*host, ann), 0);
    // An update before the clock moves shows that the flag isn't set by an ordinary one, so the
    // later true comes from the silence alone.
    ann.room.UpdateData();
    EXPECT_FALSE(ann.room.m_peerLost);
    clock.advance(15051);
    ann.room.UpdateData();
    EXPECT_EQ(ann.room.GetPlayers(), nullptr);
    EXPECT_EQ(ann.room.m_roomState, COnlineGameRoom::ROOM_OUT);
    EXPECT_TRUE(ann.room.m_peerLost);
}

// The host's process dies: its links close without its leave. The joiner's
// room ends as a lost connection, not as a host that left; and a host whose
// member falls silent, or whose member's process dies, knows it lost it.
TEST_F(RoomTest, AHostThatVanishesIsLostNotGone)
{
    auto host = hostRoom(hostPorts, nullptr);
    Joiner ann(hostPorts, "ann", nullptr);
    ASSERT_EQ(join(*host, ann), 0);
    // Destroying the room closes its sockets without HostLeave(), so the joiner gets the end of
    // the connection but no notice.
    host.reset();
    // pumpUntil() needs a host room to update and there is none any more, so the joiner is pumped
    // by hand with the same limit.
    for (int i = 0; i < 2000 && ann.room.GetPlayers() != nullptr; ++i)
    {
        ann.room.UpdateData();
        napMs(1);
    }
    EXPECT_EQ(ann.room.GetPlayers(), nullptr);
    EXPECT_EQ(ann.room.m_roomState, COnlineGameRoom::ROOM_OUT);
    EXPECT_TRUE(ann.room.m_peerLost) << "a closed link is no leave";

    const Ports nextPorts;
    auto next = hostRoom(nextPorts, nullptr);
    Joiner bob(nextPorts, "bob", nullptr);
    ASSERT_EQ(join(*next, bob), 0);
    EXPECT_FALSE(next->m_peerLost);
    clock.advance(15051);
    // Bob's room isn't pumped after his join, so he is silent for 15051. No game is running, so
    // the host keeps its room with itself as the only member and notes the loss.
    hostUpdate(*next);
    EXPECT_EQ(next->GetPlayerCount(), 1);
    EXPECT_TRUE(next->m_peerLost);

    const Ports lastPorts;
    auto last = hostRoom(lastPorts, nullptr);
    // Held by pointer so that the whole device, sockets included, can be destroyed in the middle
    // of the test.
    auto cal = std::make_unique<Joiner>(lastPorts, "cal", nullptr);
    ASSERT_EQ(join(*last, *cal), 0);
    cal.reset();
    EXPECT_TRUE(pumpUntil(*last, {}, [&]() { return last->GetPlayerCount() == 1; }));
    EXPECT_TRUE(last->m_peerLost) << "a closed link is no leave";
}

// --- members ---------------------------------------------------------------------

namespace
{

// A member whose TCP link is one end of a socket pair.
struct LinkedMember
{
    // The player gets one end of the pair and the test keeps the other as peer, so raw bytes can
    // be written to and read from the member without a room. The fixture closes only its own end.
    LinkedMember()
    {
        int fds[2];
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
        auto* socket = XSocketFactory::GetXSocket(nullptr, 0, nullptr);
        socket->SetSocket(fds[0]);
        player.SetTcpSocket(socket);
        peer = fds[1];
        // Both flags are set by hand because no join takes place. The liveness checks leave out a
        // member that isn't linked, and KeepAlive() sends only for one that has joined.
        player.m_linked = true;
        player.m_joined = true;
    }
    ~LinkedMember()
    {
        // A test that closes the peer itself sets it to -1, so the descriptor isn't closed a
        // second time.
        if (peer >= 0)
            ::close(peer);
    }
    std::string readPeer()
    {
        char bytes[4096];
        std::string got;
        while (true)
        {
            // MSG_DONTWAIT makes the read end as soon as nothing is waiting. A member that sent
            // nothing therefore yields an empty string instead of blocking the test.
            const ssize_t n = ::recv(peer, bytes, sizeof(bytes), MSG_DONTWAIT);
            if (n <= 0)
                return got;
            got.append(bytes, static_cast<std::size_t>(n));
        }
    }
    int incoming() const
    {
        int n = 0;
        // Walks the linked packets without taking any out, so it can be called repeatedly.
        for (DataPacket* p = player.GetIncoming(); p != nullptr; p = p->getNextPacket())
            ++n;
        return n;
    }
    COnlinePlayer player;
    int peer = -1;
};

} // namespace

TEST(RoomMember, KeepAliveAfterMoreThanFiveSecondsWithoutSending)
{
    DrivenClock clock(50000);
    LinkedMember member;
    member.player.m_lastSend = clock.now();
    // The limit itself is still within the rule: at 5000 nothing is sent, at 5001 the keep-alive
    // goes out. The result is true both times, so only the peer's bytes show the difference.
    clock.setAfter(member.player.m_lastSend, 5000);
    EXPECT_TRUE(member.player.KeepAlive());
    EXPECT_EQ(member.readPeer(), "");
    clock.setAfter(member.player.m_lastSend, 5001);
    EXPECT_TRUE(member.player.KeepAlive());
    // The frame is a two-byte length, high byte first, followed by the two bytes of the message.
    // The explicit size of 4 is needed because the text starts with a zero byte.
    EXPECT_EQ(member.readPeer(), std::string("\x00\x02ga", 4));
    EXPECT_EQ(member.player.m_lastSend, clock.now());
    member.player.m_joined = false;
    clock.advance(6000);
    EXPECT_FALSE(member.player.KeepAlive()) << "a member not joined sends none";
}

TEST(RoomMember, SilenceBeyondItsLimitEndsTheMember)
{
    DrivenClock clock(-20); // right across the clock's wrap
    COnlinePlayer player;
    player.m_linked = true;
    player.m_joined = true;
    player.m_lastReceive = clock.now();
    // Counted from -20, the limit falls at 15030, so the reading changes sign during the silence
    // and the elapsed time must still come out as 15050.
    clock.setAfter(player.m_lastReceive, 15050);
    EXPECT_TRUE(player.CheckAlive());
    clock.setAfter(player.m_lastReceive, 15051);
    EXPECT_FALSE(player.CheckAlive());
    player.m_linked = false;
    EXPECT_TRUE(player.CheckAlive()) << "only linked members are checked";
}

TEST(RoomMember, ReceiveBufferKeepsTheUnfinishedFrame)
{
    DrivenClock clock(1000);
    LinkedMember member;
    // Thirteen bytes in one send: two whole frames of 4 and 5 bytes, then a frame that announces 4
    // bytes but brings only 2. The sizes are given because each length starts with a zero byte.
    const std::string frames =
        std::string("\x00\x02ga", 4) + std::string("\x00\x03grq", 5) + std::string("\x00\x04gp", 4);
    ASSERT_EQ(::send(member.peer, frames.data(), frames.size(), 0),
              static_cast<ssize_t>(frames.size()));
    ASSERT_TRUE(member.player.ReceiveTCPData());
    EXPECT_EQ(member.incoming(), 2);
    // The unfinished frame stays in the buffer with its header: 2 length bytes and 2 of its 4
    // message bytes.
    EXPECT_EQ(member.player.m_tcpBuffered, 4);
    EXPECT_EQ(member.player.m_lastReceive, 1000);
    // These two bytes complete the announced 4, so the third packet is queued behind the others
    // and the buffer is empty again.
    ASSERT_EQ(::send(member.peer, "k\x01", 2, 0), 2);
    ASSERT_TRUE(member.player.ReceiveTCPData());
    EXPECT_EQ(member.incoming(), 3);
    EXPECT_EQ(member.player.m_tcpBuffered, 0);
    DataPacket* third = member.player.GetIncoming()->getNextPacket()->getNextPacket();
    // The message length leaves out the two bytes of the frame's header.
    EXPECT_EQ(third->getMessageLen(), 4);
    EXPECT_EQ(third->getDataType(), ONLINE_TCP);
}

TEST(RoomMember, BrokenOrClosedLinkEndsTheMember)
{
    {
        // A frame longer than any peer can send would never complete.
        LinkedMember member;
        // The header reads 0x03FF, so 1023 bytes are announced. The member ends at once rather
        // than waiting for the rest.
        ASSERT_EQ(::send(member.peer, "\x03\xFFgg", 4, 0), 4);
        EXPECT_FALSE(member.player.ReceiveTCPData());
        EXPECT_FALSE(member.player.m_alive);
        EXPECT_EQ(member.incoming(), 0);
    }
    {
        LinkedMember member;
        ::close(member.peer);
        // Keeps the destructor from closing a number that the system may have handed out again.
        member.peer = -1;
        EXPECT_FALSE(member.player.ReceiveTCPData());
        EXPECT_FALSE(member.player.m_alive);
    }
}

TEST(RoomMember, ListFormatsAddressesAndHoldsTen)
{
    COnlinePlayerList list;
    // Without an internal address the ports count for the external side only, so the internal port
    // stays 0. The ping address is taken from the external one.
    COnlinePlayer* first =
        list.AddPlayer("ann", "FR", nullptr, "1.2.3.4", nullptr, 5000, 5001, 5002);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->GetExternalIP(), "1.2.3.4");
    EXPECT_EQ(first->GetExternalTcpPort(), 5000);
    EXPECT_EQ(first->GetExternalUdpPort(), 5001);
    EXPECT_STREQ(first->GetExternalPingIP(), "1.2.3.4");
    EXPECT_EQ(first->GetExternalPingPort(), 5002);
    EXPECT_EQ(first->GetInternalIP(), nullptr);
    EXPECT_EQ(first->GetInternalTcpPort(), 0);
    // Nine blank entries bring the list to its limit of ten. None of them has joined, so the limit
    // applies to entries and not to joined members.
    for (int i = 1; i < 10; ++i)
        ASSERT_NE(list.AddPlayer(nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 0), nullptr);
    EXPECT_EQ(list.AddPlayer("late", nullptr, nullptr, nullptr, nullptr, 0, 0, 0), nullptr);

    // Only joined members count, and removal closes the gap.
    list.Get(3)->m_joined = true;
    // Get() indexes all entries and GetPlayer() only the joined ones, so entry 3 is player 0 here.
    EXPECT_EQ(list.GetPlayer(0), list.Get(3));
    EXPECT_EQ(list.GetPlayerCount(), 1);
    EXPECT_TRUE(list.RemovePlayer("ann"));
    EXPECT_EQ(list.GetCount(), 9);
    // The old entry 3 has moved up to position 2 but keeps its m_index of 3, so m_index must not
    // be used as a position after a removal.
    EXPECT_EQ(list.Get(2)->m_index, 3);
    // Nine entries are left at positions 0 to 8, so 9 is out of range and nothing is removed.
    EXPECT_FALSE(list.RemovePlayer(9));
}

// --- the session list ---------------------------------------------------------

namespace
{

// The length travels in one byte, so the text may have at most 255 characters.
void addText(DataPacket& packet, const std::string& text)
{
    packet.addString(text.data(), static_cast<unsigned char>(text.size()));
}

} // namespace

TEST(SessionList, RowsCarryTheirHostAndRoomData)
{
    // The layout is a count as a byte and again as an int, then a name and a member count for each
    // room, and only after all of those one host row per room in the same order.
    DefaultDataPacket list;
    list.addByte(3);
    list.addInt(3);
    addText(list, "ann");
    list.addByte(1);
    addText(list, "bob");
    list.addByte(2);
    addText(list, "cy");
    list.addByte(1);
    // The fields are internal address, external address, the TCP, UDP and ping ports, country, a
    // flag and the room data. Here the flag is 1 and the data starts with its own length, 5 for
    // "rules"; in the rows with 0 no data follows.
    addText(list, "192.168.1.5|10.0.0.1|5000|5001|5002|US|1|" + std::string(1, '\x05') + "rules");
    addText(list, "10.0.0.2|10.0.0.2|99999|5001|5002|US|0|"); // port out of range
    addText(list, "1.2.3.4|5.6.7.8|1|2|3|DE|0|");             // no room data
    list.packMessage();
    DefaultDataPacket reading(&list);
    COnlineGameRoomList rooms(&reading);
    ASSERT_EQ(rooms.GetCount(), 3);
    COnlineGameRoom* ann = rooms.Get(0);
    EXPECT_STREQ(ann->GetName(), "ann");
    EXPECT_EQ(ann->GetPlayerCount(), 1);
    ASSERT_NE(ann->GetHost(), nullptr);
    EXPECT_STREQ(ann->GetHost()->GetName(), "ann");
    EXPECT_STREQ(ann->GetHost()->GetInternalIP(), "192.168.1.5");
    EXPECT_STREQ(ann->GetHost()->GetExternalIP(), "10.0.0.1");
    EXPECT_EQ(ann->GetHost()->GetExternalUdpPort(), 5001);
    EXPECT_EQ(ann->GetHost()->GetExternalPingPort(), 5002);
    EXPECT_STREQ(ann->GetHost()->GetNationality(), "US");
    ASSERT_NE(ann->GetData(), nullptr);
    EXPECT_EQ(textOf(ann->GetData()), "rules");
    // An unusable host row costs the room its host but not its place in the list. The member count
    // of 2 comes from the first part of the list and stays.
    EXPECT_EQ(rooms.Get(1)->GetHost(), nullptr);
    EXPECT_EQ(rooms.Get(1)->GetPlayerCount(), 2);
    ASSERT_NE(rooms.Get(2)->GetHost(), nullptr);
    EXPECT_EQ(rooms.Get(2)->GetData(), nullptr);
    EXPECT_EQ(rooms.Get(3), nullptr);
}

TEST(SessionList, EmptyShortAndOverlongLists)
{
    DefaultDataPacket empty;
    empty.addByte(0);
    empty.addInt(77); // not read
    empty.packMessage();
    DefaultDataPacket emptyRead(&empty);
    COnlineGameRoomList none(&emptyRead);
    EXPECT_EQ(none.GetCount(), 0);
    EXPECT_EQ(emptyRead.getPosition(), 1);

    DefaultDataPacket many;
    // All twelve names stand before the twelve host rows. The two names beyond the limit must be
    // read past as well, or the host rows would be looked for in the wrong place.
    many.addByte(12);
    many.addInt(12);
    for (int i = 0; i < 12; ++i)
    {
        addText(many, "p" + std::to_string(i));
        many.addByte(1);
    }
    for (int i = 0; i < 12; ++i)
        addText(many, "1.2.3.4|1.2.3.4|1|2|3|US|0|");
    many.packMessage();
    DefaultDataPacket manyRead(&many);
    COnlineGameRoomList ten(&manyRead);
    EXPECT_EQ(ten.GetCount(), 10);
    EXPECT_STREQ(ten.Get(9)->GetName(), "p9");
    EXPECT_EQ(manyRead.getPosition(), many.getMessageLen()) << "the rows beyond ten are read past";

    // Two rooms are announced but the data ends after the first name and count. The room that
    // could be read is kept, without a host because no host row followed.
    DefaultDataPacket cut;
    cut.addByte(2);
    cut.addInt(2);
    addText(cut, "ann");
    cut.addByte(1);
    cut.packMessage();
    DefaultDataPacket cutRead(&cut);
    COnlineGameRoomList partial(&cutRead);
    EXPECT_EQ(partial.GetCount(), 1);
    EXPECT_EQ(partial.Get(0)->GetHost(), nullptr);
}

TEST(RoomPing, TimeIsZeroUntilAnsweredAndMinusOneAfterAFailedSend)
{
    COnlineGameRoom room;
    EXPECT_EQ(room.GetPingTime(), 0);
    room.m_pingSent = -5; // the clock reads negative values too
    room.m_pingReceived = 20;
    EXPECT_EQ(room.GetPingTime(), 25);
    // -1 as the sending time is reserved for a failed send and wins over the stored answer; plain
    // subtraction would give 21.
    room.m_pingSent = -1;
    EXPECT_EQ(room.GetPingTime(), -1);
}

// The client's link to the matchmaking server against a raw loopback peer:
// the bytes on the wire, the keep-alive, bodies that come in pieces, and the
// reader's sorting of responses, notices and messages to drop.
#include "NetFixtures.h"
#include "OnlineFixtures.h"
#include "net/online/Connection.h"
#include "net/online/Varlink.h"
#include "net/wire/DefaultDataPacket.h"
#include "net/wire/VLApi.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

using nettest::DrivenClock;
using nettest::napMs;

namespace
{

// A listener on a free loopback port and the one link it accepts.
class RawPeer
{
public:
    // The port is left at zero, so the system picks a free one and getsockname reads it back.
    // Listening starts here, which lets a client's connect finish before accept() is called, and
    // so one thread can play both ends.
    RawPeer()
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(local);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&local), sizeof(local));
        ::listen(listener_, 4);
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&local), &size);
        port_ = ntohs(local.sin_port);
    }
    // The link is -1 when none was accepted or close() has already run, and is then skipped.
    ~RawPeer()
    {
        if (link_ >= 0)
            ::close(link_);
        ::close(listener_);
    }
    int port() const { return port_; }
    bool accept()
    {
        // Polls first, because a bare accept would block the test forever if the client never
        // connected.
        pollfd entry{listener_, POLLIN, 0};
        if (::poll(&entry, 1, 2000) != 1)
            return false;
        link_ = ::accept(listener_, nullptr, nullptr);
        return link_ >= 0;
    }
    // Exactly `count` bytes, or what came within the wait.
    std::string read(std::size_t count, int waitMs = 2000)
    {
        std::string got;
        while (got.size() < count)
        {
            // The wait applies to each piece and not to the whole read. Asking for more than can
            // come, as read(1000, 100) does, therefore drains the link until it has been quiet for
            // that long.
            pollfd entry{link_, POLLIN, 0};
            if (::poll(&entry, 1, waitMs) != 1)
                break;
            char bytes[512];
            // Takes no more than is still wanted, so the bytes of the next frame stay in the
            // socket for the next read.
            const ssize_t n = ::recv(link_, bytes, std::min(sizeof(bytes), count - got.size()), 0);
            if (n <= 0)
                break;
            got.append(bytes, static_cast<std::size_t>(n));
        }
        return got;
    }
    void write(const std::string& bytes)
    {
        ::send(link_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }
    void close()
    {
        ::close(link_);
        // Keeps the destructor from closing the same descriptor again, which by then could belong
        // to another socket. The listener stays open.
        link_ = -1;
    }

private:
    int listener_ = -1;
    int link_ = -1;
    int port_ = 0;
};

// The matchmaking link puts one length byte before a body, unlike the two of Packet2String, so a
// body can have at most 255 bytes here. For example "grs" becomes 03 'g' 'r' 's'.
std::string frame(const std::string& body)
{
    return std::string(1, static_cast<char>(body.size())) + body;
}

bool connectLink(Connection& link, RawPeer& peer)
{
    // connect() doesn't wait: it is called again until it returns true, and step 3 means it has
    // failed for good. The peer accepts only after that.
    for (int i = 0; i < 2000; ++i)
    {
        if (link.connect())
            return peer.accept();
        if (link.getConnectStep() == 3)
            return false;
        napMs(1);
    }
    return false;
}

std::string bodyOf(DataPacket* packet)
{
    return packet == nullptr ? std::string("(none)")
                             : std::string(reinterpret_cast<const char*>(packet->getMessageBody()),
                                           static_cast<std::size_t>(packet->getMessageLen()));
}

// Reads until a packet comes or the wait ends.
DataPacket* nextPacket(Connection& link, int waitMs = 1000)
{
    for (int i = 0; i < waitMs; ++i)
    {
        // One pass per millisecond or so, as nothing else reads the socket. The packet is looked
        // for before the connection state, so one that arrived just ahead of a close is still
        // delivered. The caller owns the result and has to delete it.
        link.receiveDataLen();
        if (DataPacket* packet = link.getNextIncomingPacket())
            return packet;
        if (!link.isConnected())
            return nullptr;
        napMs(1);
    }
    return nullptr;
}

} // namespace

TEST(MatchmakingLink, EstablishLoginAndSessionFramesOnTheWire)
{
    RawPeer peer;
    Connection link("127.0.0.1", peer.port());
    link.setName("ann");
    ASSERT_TRUE(connectLink(link, peer));
    EXPECT_TRUE(link.isConnected());
    // Two frames of seven bytes: a length of 6, two letters and a four-byte number, which is the
    // same in both.
    const std::string establish = peer.read(14);
    ASSERT_EQ(establish.size(), 14u);
    EXPECT_EQ(establish.substr(0, 3), "\x06sw");
    EXPECT_EQ(establish.substr(7, 3), "\x06sr");
    EXPECT_EQ(establish.substr(3, 4), establish.substr(10, 4)) << "one number for both";

    link.sendLoginPackage("1234-abcd");
    // The length 0x0D is 13: three letters, the string's length byte and its nine characters. The
    // literal is split because a hex escape takes in every hex digit after it, so "\x09" followed
    // directly by "1234" would be read as one escape.
    EXPECT_EQ(peer.read(14), std::string("\x0D"
                                         "gri\x09"
                                         "1234-abcd"));
    auto expectFrames = [&](const std::string& expected)
    { EXPECT_EQ(peer.read(expected.size()), expected); };
    // With no session data a single space is sent, since a packet refuses empty and null strings.
    link.sendCreateSessionPackage("ann", nullptr);
    expectFrames(frame("grc\x03"
                       "ann\x01 "));
    link.sendCreateSessionPackage("ann", "1.2.3.4|");
    expectFrames(frame("grc\x03"
                       "ann\x08"
                       "1.2.3.4|"));
    link.sendListSessionsPackage(10, 0);
    // The explicit size of 8 is needed because the text holds zero bytes, where the plain
    // constructor would stop. The 10 travels as one byte and the 0 as four.
    expectFrames(frame(std::string("grl\x0A\0\0\0\0", 8)));
    link.sendUpdateSessionPackage(2);
    expectFrames(frame("gre\x02"));
    link.sendLeaveSessionPackage();
    link.sendStartGamePackage();
    link.sendFinishGamePackage();
    link.sendFinishConnectionPackage();
    expectFrames(frame("grq") + frame("grs") + frame("grf") + frame("sx"));
}

TEST(MatchmakingLink, KeepAliveOnlyAfterTenSecondsWithoutSending)
{
    DrivenClock clock(500000);
    RawPeer peer;
    Connection link("127.0.0.1", peer.port());
    ASSERT_TRUE(connectLink(link, peer));
    ASSERT_EQ(peer.read(14).size(), 14u);
    const int connected = clock.now();
    // Exactly ten seconds is not yet enough; the keep-alive is due from 10001 ms on. The empty
    // read after it proves that nothing was sent.
    clock.setAfter(connected, 10000);
    link.keepConnectionAlive();
    EXPECT_EQ(peer.read(1, 50), "");
    // A request in between postpones it.
    link.sendStartGamePackage();
    EXPECT_EQ(peer.read(4), frame("grs"));
    const int requested = clock.now();
    // Past ten seconds since connecting, but not since the request, and the last send is what
    // counts.
    clock.setAfter(connected, 10001);
    link.keepConnectionAlive();
    EXPECT_EQ(peer.read(1, 50), "");
    clock.setAfter(requested, 10001);
    link.keepConnectionAlive();
    link.keepConnectionAlive();
    // Asks for six bytes, room for two frames of three, so a second keep-alive would show. The
    // first one restarts the wait, and the second call at the same clock time sends nothing.
    EXPECT_EQ(peer.read(6, 100), frame("ga")) << "one keep-alive, not two";
}

TEST(MatchmakingLink, BodiesInPiecesAndStuckOrClosedLinks)
{
    DrivenClock clock(1000);
    RawPeer peer;
    Connection link("127.0.0.1", peer.port());
    ASSERT_TRUE(connectLink(link, peer));
    // Announces four bytes and brings two. The link has to keep them across many polls and join
    // them with the rest; until then there is no packet.
    peer.write("\x04gr");
    EXPECT_EQ(nextPacket(link, 30), nullptr);
    peer.write("is");
    DataPacket* whole = nextPacket(link);
    EXPECT_EQ(bodyOf(whole), "gris");
    delete whole;

    // A frame that never completes: the link goes after its time-out.
    peer.write("\x05g");
    EXPECT_EQ(nextPacket(link, 30), nullptr);
    EXPECT_TRUE(link.isConnected());
    clock.advance(Connection::kBodyTimeoutMs + 1);
    // The time-out is noticed only in this call. Moving the clock alone doesn't drop the link.
    link.receiveDataLen();
    EXPECT_FALSE(link.isConnected());

    RawPeer other;
    Connection second("127.0.0.1", other.port());
    ASSERT_TRUE(connectLink(second, other));
    // Closes only the accepted socket. The client sees the end of the stream while polling, and
    // nextPacket gives up early instead of using its whole wait.
    other.close();
    EXPECT_EQ(nextPacket(second), nullptr);
    EXPECT_FALSE(second.isConnected());
    // Sending on a dropped link loses the packet, quietly.
    second.sendStartGamePackage();
}

TEST(MatchmakingLink, MissingHostOrRefusedConnectFails)
{
    Connection none(nullptr, 4000);
    none.connect();
    EXPECT_EQ(none.getConnectStep(), 3);
    // Nobody listens on the port.
    const int port = nettest::freePort(SOCK_STREAM);
    Connection refused("127.0.0.1", port);
    // Stops at step 2 as well as 3, so the check below tells a connection made by mistake from the
    // refusal.
    for (int i = 0; i < 2000 && refused.getConnectStep() < 2; ++i)
    {
        refused.connect();
        napMs(1);
    }
    EXPECT_EQ(refused.getConnectStep(), 3);
    EXPECT_FALSE(refused.isConnected());
}

// --- the reader ----------------------------------------------------------------

namespace
{

// The packet is on the heap because read() below passes it on to the link and doesn't delete it.
DataPacket* message(const std::string& body)
{
    auto* packet = new DefaultDataPacket();
    packet->setMessageBody(reinterpret_cast<const unsigned char*>(body.data()),
                           static_cast<int>(body.size()));
    return packet;
}

struct ReaderTest : ::testing::Test
{
    ReaderTest() : folders(1)
    {
        folders.writeConfig("QDX: 1234\nVarlinkMPURL: tcp://127.0.0.1:1\n");
        client = std::make_unique<Varlink>();
        // This one call gives the client its link object. No server has to answer, because read()
        // puts each message straight among the link's incoming packets.
        client->mpSendEstablishConnection();
    }
    // True means a response is waiting for one of the handlers; false means the message was dealt
    // with on the spot or dropped.
    bool read(const std::string& body)
    {
        client->getLink()->addIncomingPacket(message(body));
        return client->mpProcessIncomingMessages();
    }
    onlinetest::ClientFolders folders;
    std::unique_ptr<Varlink> client;
};

} // namespace

TEST_F(ReaderTest, SortsResponsesNoticesAndMessagesToDrop)
{
    ASSERT_NE(client->getLink(), nullptr);
    struct Case
    {
        std::string body;
        bool response;
    };
    // A letter pair alone doesn't decide: "sq" is dropped where "ss", "se" and "sx" are responses.
    // Bodies too short to hold a header, down to the empty one, must be dropped without being read
    // past their end.
    const Case cases[] = {
        {"gris", true}, {"ss", true},  {"se", true}, {"sx", true}, {"sq", false}, {"gg", false},
        {"gh", false},  {"gt", false}, {"g", false}, {"", false},  {"x", false},  {"gpf", false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(read(c.body), c.response) << "'" << c.body << "'";
        if (c.response)
        {
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(client->getMessageBytes()), 2),
                      c.body.substr(0, 2));
        }
    }
}

TEST_F(ReaderTest, EndOfSessionNoticeCountsOnlyWhileHosting)
{
    client->setSessionState(0);
    EXPECT_FALSE(read("gpk"));
    EXPECT_EQ(client->getSessionState(), 0);
    // State 4 is what a client has after its session was created. Only from here does "gpk" change
    // anything; the other notices leave the state at 4.
    client->setSessionState(4);
    EXPECT_FALSE(read("gpj\x01\x03"
                      "bob"));
    EXPECT_FALSE(read("gpj\x01")); // cut short: logged and dropped
    EXPECT_FALSE(read("gps\x02\x01"
                      "a"));
    EXPECT_EQ(client->getSessionState(), 4);
    EXPECT_FALSE(read("gpk"));
    EXPECT_EQ(client->getSessionState(), 0);
}

TEST_F(ReaderTest, SessionDataText)
{
    client->getLocalAddress()->setIP("192.168.1.5");
    client->getExternalAddress()->setIP("10.0.0.1");
    client->getExternalAddress()->setPort(5000);
    client->getExternalAddress()->setUdpPort(5000);
    client->getPingAddress()->setUdpPort(5001);
    // The room data carries its own length byte, 15, before the fifteen characters. The escape
    // stands apart because the "f" after it is a hex digit.
    const std::string room = std::string(1, '\x0F') + "fifteen-chars-T";
    char* text = nullptr;
    ASSERT_TRUE(client->mpP2PBuildSessionData(&text, "US", room.data(),
                                              static_cast<int>(room.size()), false));
    const std::string expected = "192.168.1.5|10.0.0.1|5000|5000|5001|US|0|" + room;
    // Compares one byte past the text to make sure of the terminator. The buffer belongs to the
    // caller and goes back through VL_API_FREE.
    EXPECT_EQ(std::string(text, expected.size() + 1), expected + std::string(1, '\0'));
    VL_API_FREE(text);
    ASSERT_TRUE(client->mpP2PBuildSessionData(&text, "US", nullptr, 0, true));
    EXPECT_STREQ(text, "192.168.1.5|10.0.0.1|5000|5000|5001|US|1|");
    VL_API_FREE(text);
    // Room data with a zero byte, or too long for a message, is refused.
    const std::string broken("\x03"
                             "a\0b",
                             4);
    EXPECT_FALSE(client->mpP2PBuildSessionData(&text, "US", broken.data(), 4, false));
    // The fields before the room data take 41 bytes, so the text would reach 291, more than the
    // 255 a one-byte string length can state. After a refusal the pointer is null and there is
    // nothing to free.
    const std::string longData(250, 'x');
    EXPECT_FALSE(client->mpP2PBuildSessionData(&text, "US", longData.data(), 250, false));
    EXPECT_EQ(text, nullptr);
}

// --- the operations' outcomes against a scripted server ---------------------------

namespace
{

struct ScriptedServerTest : ::testing::Test
{
    ScriptedServerTest() : folders(1)
    {
        folders.writeConfig(
            "QDX: 1234\nVarlinkMPURL: tcp://127.0.0.1:" + std::to_string(peer.port()) + "\n");
        client = std::make_unique<Varlink>();
    }
    // Establish and login, the server answering as told.
    void online()
    {
        // Connecting takes several calls, and state 2 marks its success. The state stays there
        // until the caller sets it back to 0, which has to happen before the next operation that
        // uses it.
        for (int i = 0; i < 2000 && client->getP2PConnectState() < 2; ++i)
        {
            client->mpSendEstablishConnection();
            napMs(1);
        }
        ASSERT_EQ(client->getP2PConnectState(), 2);
        client->setP2PConnectState(0);
        ASSERT_TRUE(peer.accept());
        ASSERT_EQ(peer.read(14).size(), 14u);
        peer.write(frame("gg") + frame("ss")); // the game message is dropped
        ASSERT_EQ(onlinetest::pollOutcome(*client, &Varlink::mpHandleEstablishConnection), 0);
        client->mpSendLogin();
        // Ten bytes: the frame length, "gri", the string length 5 and "1234-". The part after the
        // dash is empty because this client never logged in on the web.
        ASSERT_EQ(peer.read(10), frame("gri\x05"
                                       "1234-"))
            << "no key yet";
        peer.write(frame("gris"));
        ASSERT_EQ(onlinetest::pollOutcome(*client, &Varlink::mpHandleLogin), 0);
        ASSERT_EQ(client->getLinkState(), 2);
    }
    // Declared before the other two because its port goes into the config written by the
    // constructor. Members are destroyed in reverse, so the client goes while its peer is still
    // there.
    RawPeer peer;
    onlinetest::ClientFolders folders;
    std::unique_ptr<Varlink> client;
};

} // namespace

TEST_F(ScriptedServerTest, OutcomesOfTheOperations)
{
    online();
    // Establishing again while logged in ends at once.
    client->mpSendEstablishConnection();
    EXPECT_EQ(client->getP2PConnectState(), 2);
    EXPECT_EQ(client->getLastError(), 0);
    client->setP2PConnectState(0);

    client->getLocalAddress()->setIP("127.0.0.1");
    client->getExternalAddress()->setIP("127.0.0.1");
    auto data = std::make_unique<DefaultDataPacket>();
    client->mpP2PSendCreateRoom("ann", nullptr, data.get(), 2, 2, nullptr);
    // -1 means the operation is still waiting for its answer; polling the matching handler brings
    // the final result.
    EXPECT_EQ(client->getLastError(), -1);
    peer.read(1000, 100); // the create request
    peer.write(frame("grcn"));
    EXPECT_EQ(onlinetest::pollOutcome(*client, &Varlink::mpP2PHandleCreateRoom), 54);
    EXPECT_EQ(client->getSessionState(), 0);

    client->mpP2PSendListRoom(0, 0, nullptr);
    EXPECT_EQ(peer.read(9).substr(0, 4), std::string("\x08grl", 4));
    // An answer that belongs to another operation ends the listing with 40, while "grl" with an
    // unknown letter after it gives 54.
    peer.write(frame("ss"));
    EXPECT_EQ(onlinetest::pollOutcome(*client, &Varlink::mpP2PHandleListRoom), 40);
    client->mpP2PSendListRoom(10, 0, nullptr);
    peer.read(9);
    peer.write(frame("grl?"));
    EXPECT_EQ(onlinetest::pollOutcome(*client, &Varlink::mpP2PHandleListRoom), 54);

    // A name the list does not hold.
    client->mpP2PSendJoinRoom("nobody", data.get(), nullptr);
    // The failure is known at once from the client's own list, so no answer is awaited. State 3
    // has to be cleared like state 2.
    EXPECT_EQ(client->getLastError(), -2);
    EXPECT_EQ(client->getP2PConnectState(), 3);
    client->setP2PConnectState(0);

    // The refused session's room was never entered: nothing to leave,
    // start or finish, and without any room nothing to pump.
    for (void (Varlink::*send)() : {&Varlink::mpP2PSendLeaveRoom, &Varlink::mpP2PSendStartGame,
                                    &Varlink::mpP2PSendFinishGame})
    {
        (client.get()->*send)();
        EXPECT_EQ(client->getLastError(), 50);
    }
    client->mpP2PClearRoomData();
    client->mpP2PHandleUpdate();
    EXPECT_EQ(client->getLastError(), 40);

    // Hosting: the start's first success keeps the step going.
    client->mpP2PSendCreateRoom("ann", nullptr, data.get(), 1, 2, nullptr);
    peer.read(1000, 100);
    peer.write(frame("grcs"));
    ASSERT_EQ(onlinetest::pollOutcome(*client, &Varlink::mpP2PHandleCreateRoom), 0);
    EXPECT_EQ(client->getSessionState(), 4);
    ASSERT_TRUE(client->mpP2PCanStartGame());
    peer.read(400, 100); // everything sent so far
    client->mpP2PSendStartGame();
    EXPECT_EQ(peer.read(4), frame("grs"));
    peer.write(frame("grss"));
    // The answer to the start isn't the end of it: the client goes on to send "grf" and still
    // reports -1.
    EXPECT_EQ(onlinetest::pollOutcome(*client, &Varlink::mpP2PHandleStartGame, 300), -1);
    EXPECT_EQ(peer.read(4), frame("grf")) << "the session is withdrawn first";
    // The notice comes first and is handled on the way, setting the session state to 0, and the
    // handler still finds its own answer behind it. Only then does the step succeed and "sx" go
    // out to leave the server.
    peer.write(frame("gpk") + frame("grfs"));
    EXPECT_EQ(onlinetest::pollOutcome(*client, &Varlink::mpP2PHandleStartGame), 0);
    EXPECT_TRUE(client->mpP2PIsInGame());
    EXPECT_EQ(client->getSessionState(), 0) << "the server ended the session";
    EXPECT_EQ(peer.read(3), frame("sx"));
}

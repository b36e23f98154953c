// Two (or more) WiFi transports in one process on the loopback network, on a
// clock the test drives.
#include "NetFixtures.h"

#include "net/wifi/Announcement.h"
#include "net/wifi/CommonSocket.h"
#include "net/wifi/WIFIPlayer.h"
#include "net/wire/DefaultDataPacket.h"
#include "net/wire/VLApi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <functional>
#include <memory>
#include <netinet/in.h>
#include <set>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

using nettest::loopback;
using wifi::CommonSocket;
using wifi::EndPoint;
using wifi::Message;

namespace
{

using Bytes = std::vector<unsigned char>;

constexpr const char* kSessionData = "3|1|2|0|1|4|0|1500";

Bytes bodyOf(const DataPacket& packet)
{
    return Bytes(packet.getMessageBody(), packet.getMessageBody() + packet.getMessageLen());
}

DefaultDataPacket* packetOf(const Bytes& bytes, DefaultDataPacket& packet)
{
    for (unsigned char b : bytes)
        packet.addByte(b);
    return &packet;
}

Bytes patternOf(int size)
{
    Bytes bytes;
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<unsigned char>(i * 7 + 1));
    return bytes;
}

// A plain TCP socket of the test, as a peer the transport does not control.
class RawStream
{
public:
    RawStream() : fd_(socket(AF_INET, SOCK_STREAM, 0)) {}
    ~RawStream()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    RawStream(const RawStream&) = delete;
    RawStream& operator=(const RawStream&) = delete;

    // From `from` (0: the address the system picks).
    bool connectTo(std::uint32_t address, int port, std::uint32_t from = 0)
    {
        if (from != 0)
        {
            sockaddr_in own{};
            own.sin_family = AF_INET;
            own.sin_addr.s_addr = htonl(from);
            if (bind(fd_, reinterpret_cast<sockaddr*>(&own), sizeof own) != 0)
                return false;
        }
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(address);
        to.sin_port = htons(static_cast<std::uint16_t>(port));
        return connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
    }
    void send(const Bytes& bytes) { ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    // What has arrived so far.
    Bytes receive()
    {
        Bytes bytes(4096);
        const ssize_t got = recv(fd_, bytes.data(), bytes.size(), MSG_DONTWAIT);
        bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        return bytes;
    }

    // Reads what has arrived: true once the other side has closed.
    bool closedByPeer()
    {
        unsigned char bytes[512];
        for (;;)
        {
            const ssize_t got = recv(fd_, bytes, sizeof bytes, MSG_DONTWAIT);
            if (got == 0)
                return true;
            if (got < 0)
                return errno != EAGAIN && errno != EWOULDBLOCK;
        }
    }

private:
    int fd_;
};

class WifiSession : public ::testing::Test
{
protected:
    WifiSession() : clock(INT_MAX - 4000)
    {
        settings.announceAddress = nettest::kLoopbackBroadcast;
        settings.announcePort = nettest::freePort(SOCK_DGRAM);
        settings.linkPort = nettest::freePort(SOCK_STREAM);
        settings.localAddress = loopback(1);
    }

    // A transport on 127.0.0.host.
    std::unique_ptr<WIFIPlayer> makePlayer(const char* name, int host = 1)
    {
        wifi::Settings own = settings;
        own.localAddress = loopback(host);
        auto player = std::make_unique<WIFIPlayer>(own);
        player->SetUsername(name);
        return player;
    }

    // One frame of each transport, as the menu drives it: while a join runs
    // only the join is polled, otherwise the transport is pumped.
    static void frame(const std::vector<WIFIPlayer*>& players)
    {
        for (WIFIPlayer* player : players)
        {
            if (player->getLastError() == -1)
                player->handleJoinSession();
            else
                player->handleUpdates();
        }
    }

    // Frames, with `stepMs` on the clock after each, until the condition
    // holds; false when it never did.
    bool pumpUntil(const std::vector<WIFIPlayer*>& players, const std::function<bool()>& done,
                   std::uint32_t stepMs = 0, int rounds = 400)
    {
        for (int round = 0; round < rounds; ++round)
        {
            frame(players);
            if (done())
                return true;
            clock.advance(stepMs);
            nettest::napMs(1);
        }
        return false;
    }

    // The joiner lists the host's session, joins and is accepted.
    void join(WIFIPlayer& host, WIFIPlayer& joiner, const char* joinData = "5|1|2")
    {
        joiner.startListSession();
        ASSERT_TRUE(pumpUntil(
            {&host, &joiner}, [&] { return joiner.getSessionCount() == 1; }, 1001));
        joiner.joinSession(host.GetUsername(), joinData);
        ASSERT_EQ(joiner.getLastError(), -1);
        ASSERT_TRUE(pumpUntil({&host, &joiner}, [&] { return joiner.getLastError() != -1; }));
        ASSERT_EQ(joiner.getLastError(), 0);
        ASSERT_TRUE(pumpUntil({&host, &joiner}, [&] { return host.getPlayerCount() == 2; }));
    }

    // The next game packet to arrive at the player.
    std::unique_ptr<DataPacket> nextPacket(const std::vector<WIFIPlayer*>& players, WIFIPlayer& at)
    {
        std::unique_ptr<DataPacket> packet;
        pumpUntil(players, [&] { return (packet = at.getNextInGameMessage()) != nullptr; });
        return packet;
    }

    nettest::StdoutCapture log;
    nettest::DrivenClock clock;
    wifi::Settings settings;
};

} // namespace

TEST_F(WifiSession, HostAndJoinerMeetStartAndExchangeGameData)
{
    // A listener of the test reads the announcements as any device would.
    CommonSocket listener(false);
    EndPoint any;
    any.Port(settings.announcePort);
    ASSERT_EQ(listener.Bind(any.sockaddrPtr()), 0);
    auto lastAnnouncement = [&]
    {
        wifi::Announcement last;
        std::unique_ptr<Message> datagram;
        while (listener.recvfrom_msg(datagram) == 1)
            wifi::readAnnouncement(*datagram, last);
        return last;
    };

    auto host = makePlayer("Hoster");
    auto joiner = makePlayer("Joiner");
    host->createSession("unused", kSessionData);
    EXPECT_EQ(host->getMPConnectLevel(), WIFIPlayer::LEVEL_HOSTING);
    EXPECT_EQ(host->getPlayerCount(), 1);
    EXPECT_STREQ(host->getPlayerList()[0], "Hoster");

    joiner->startListSession();
    ASSERT_TRUE(pumpUntil(
        {host.get(), joiner.get()}, [&] { return joiner->getSessionCount() == 1; }, 1001));
    EXPECT_STREQ(joiner->getSessionList()[0], "Hoster");
    EXPECT_STREQ(joiner->getSessionData(0), kSessionData);
    nettest::napMs(2);
    const wifi::Announcement alone = lastAnnouncement();
    EXPECT_EQ(alone.open, 1);
    EXPECT_STREQ(alone.name, "Hoster");
    EXPECT_STREQ(alone.data, kSessionData);

    joiner->joinSession("Hoster", "5|1|2");
    EXPECT_EQ(joiner->getLastError(), -1);
    EXPECT_EQ(joiner->getSessionCount(), 0);
    ASSERT_TRUE(
        pumpUntil({host.get(), joiner.get()}, [&] { return joiner->getLastError() != -1; }));
    EXPECT_EQ(joiner->getLastError(), 0);
    EXPECT_EQ(joiner->getMPConnectLevel(), WIFIPlayer::LEVEL_JOINED);
    EXPECT_EQ(joiner->getPlayerCount(), 2);
    EXPECT_STREQ(joiner->getPlayerList()[0], "Hoster");
    EXPECT_STREQ(joiner->getPlayerList()[1], "Joiner");
    EXPECT_EQ(host->getPlayerCount(), 2);
    EXPECT_STREQ(host->getPlayerList()[1], "Joiner");
    EXPECT_STREQ(host->getJoinInfo(), "5|1|2");

    // With a joiner in, the session is announced as no longer open.
    clock.advance(1001);
    host->handleUpdates();
    nettest::napMs(2);
    EXPECT_EQ(lastAnnouncement().open, 0);

    host->sendStartGame();
    EXPECT_EQ(host->getMPConnectLevel(), WIFIPlayer::LEVEL_PLAYING_HOST);
    ASSERT_TRUE(
        pumpUntil({host.get(), joiner.get()},
                  [&] { return joiner->getMPConnectLevel() == WIFIPlayer::LEVEL_PLAYING_JOINER; }));

    // Game data both ways, in order: the queued body is the body length,
    // then the body.
    const std::vector<WIFIPlayer*> both = {host.get(), joiner.get()};
    DefaultDataPacket first, second, back;
    host->sendGameData(packetOf({106, 1, 2, 3, 4}, first));
    host->sendGameData(packetOf({109, 9}, second));
    auto got = nextPacket(both, *joiner);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(bodyOf(*got), (Bytes{5, 106, 1, 2, 3, 4}));
    got = nextPacket(both, *joiner);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(bodyOf(*got), (Bytes{2, 109, 9}));
    joiner->sendGameData(packetOf({108, 7, 7}, back));
    got = nextPacket(both, *host);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(bodyOf(*got), (Bytes{3, 108, 7, 7}));
    EXPECT_EQ(joiner->getNextInGameMessage(), nullptr);
}

TEST_F(WifiSession, ASecondJoinerIsRefusedWith504)
{
    auto host = makePlayer("Hoster");
    auto first = makePlayer("First");
    auto second = makePlayer("Second");
    host->createSession(nullptr, kSessionData);
    join(*host, *first);

    second->startListSession();
    const std::vector<WIFIPlayer*> all = {host.get(), first.get(), second.get()};
    ASSERT_TRUE(pumpUntil(
        all, [&] { return second->getSessionCount() == 1; }, 1001));
    second->joinSession("Hoster", nullptr);
    EXPECT_EQ(second->getLastError(), -1);
    ASSERT_TRUE(pumpUntil(all, [&] { return second->getLastError() != -1; }));
    EXPECT_EQ(second->getLastError(), WIFIPlayer::ERROR_JOIN_DROPPED);
    EXPECT_FALSE(second->hasLink());
    EXPECT_NE(log.text().find("WIFIPlayer::updateGameData() connection rejected!"),
              std::string::npos);

    // The first joiner keeps its place.
    pumpUntil(
        all, [] { return false; }, 0, 20);
    EXPECT_EQ(host->getPlayerCount(), 2);
    EXPECT_STREQ(host->getPlayerList()[1], "First");
    EXPECT_TRUE(first->hasLink());
    EXPECT_EQ(first->getMPConnectLevel(), WIFIPlayer::LEVEL_JOINED);
}

// A link that sends only keep-alives held the single slot for ever; now each
// link that has not joined is dropped 2 s after it came, keep-alives or not.
TEST_F(WifiSession, ALinkThatNeverJoinsIsDroppedAfter2Seconds)
{
    auto host = makePlayer("Hoster");
    host->createSession(nullptr, kSessionData);
    RawStream squatter;
    ASSERT_TRUE(squatter.connectTo(loopback(1), settings.linkPort));
    ASSERT_TRUE(pumpUntil({host.get()}, [&] { return host->hasLink(); }));
    const int accepted = clock.now();
    const Bytes keepAlive = {5, 100, 0, 0, 0};
    for (std::uint32_t waited = 500; waited <= 2000; waited += 500)
    {
        squatter.send(keepAlive);
        nettest::napMs(2);
        clock.setAfter(accepted, waited);
        host->handleUpdates();
        ASSERT_EQ(host->getPendingLinkCount(), 1) << waited;
    }
    clock.setAfter(accepted, 2001);
    host->handleUpdates();
    EXPECT_EQ(host->getPendingLinkCount(), 0);
    EXPECT_FALSE(host->hasLink());
    EXPECT_NE(log.text().find("sent no join in time"), std::string::npos);
    EXPECT_TRUE(pumpUntil({host.get()}, [&] { return squatter.closedByPeer(); }));
    EXPECT_EQ(host->getPlayerCount(), 1);
}

// Links that never join, held open, reopened as they are dropped or trickling
// bytes, cost a real joiner nothing: its join is answered within 0.5 s, and
// the links waiting to join stay bounded per address and in all.
TEST_F(WifiSession, LinksThatNeverJoinDoNotDelayARealJoiner)
{
    struct Case
    {
        const char* what;
        int addresses; // squatting addresses, from 127.0.0.10 on
        int linksPerAddress;
        bool reopen;  // a dropped link is opened again
        bool trickle; // each link sends one byte of a message a frame
    };
    const Case cases[] = {
        {"fifty idle links from one address", 1, 50, false, false},
        {"fifty idle links from fifty addresses", 50, 1, false, false},
        {"a squatter that reopens its ten links", 1, 10, true, false},
        {"twenty addresses that reopen theirs", 20, 2, true, false},
        {"twenty links that trickle bytes", 5, 4, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        settings.linkPort = nettest::freePort(SOCK_STREAM);
        auto host = makePlayer("Hoster");
        auto joiner = makePlayer("Joiner", 2);
        host->createSession(nullptr, kSessionData);
        joiner->startListSession();
        ASSERT_TRUE(pumpUntil(
            {host.get(), joiner.get()}, [&] { return joiner->getSessionCount() == 1; }, 1001));

        std::vector<std::unique_ptr<RawStream>> links;
        std::vector<std::uint32_t> from;
        int mostPending = 0;
        auto hostFrame = [&]
        {
            host->handleUpdates();
            mostPending = std::max(mostPending, host->getPendingLinkCount());
        };
        for (int a = 0; a < c.addresses; ++a)
        {
            for (int l = 0; l < c.linksPerAddress; ++l)
            {
                links.push_back(std::make_unique<RawStream>());
                from.push_back(loopback(10 + a));
                ASSERT_TRUE(links.back()->connectTo(loopback(1), settings.linkPort, from.back()));
                // The host takes them as they come, as it would over frames.
                hostFrame();
                clock.advance(5);
            }
        }
        nettest::napMs(2);
        hostFrame();
        const Bytes trickled = {5, 100, 0, 0, 0};
        std::size_t trickledBytes = 0;
        auto squat = [&]
        {
            int reopened = 0;
            for (std::size_t i = 0; i < links.size(); ++i)
            {
                if (c.trickle && trickledBytes < trickled.size() - 1)
                    links[i]->send({trickled[trickledBytes]});
                // A few a frame, so that the listen queue has room for them.
                if (c.reopen && reopened < 4 && links[i]->closedByPeer())
                {
                    links[i] = std::make_unique<RawStream>();
                    links[i]->connectTo(loopback(1), settings.linkPort, from[i]);
                    ++reopened;
                }
            }
            ++trickledBytes;
        };

        joiner->joinSession("Hoster", nullptr);
        ASSERT_EQ(joiner->getLastError(), -1);
        const int started = clock.now();
        ASSERT_TRUE(pumpUntil(
            {host.get(), joiner.get()},
            [&]
            {
                squat();
                mostPending = std::max(mostPending, host->getPendingLinkCount());
                return joiner->getLastError() != -1;
            },
            50));
        EXPECT_EQ(joiner->getLastError(), 0);
        EXPECT_LE(VL_API_ELAPSED(started, clock.now()), 500u);
        ASSERT_TRUE(
            pumpUntil({host.get(), joiner.get()}, [&] { return host->getPlayerCount() == 2; }));
        EXPECT_STREQ(host->getPlayerList()[1], "Joiner");
        EXPECT_LE(mostPending, 16);
        // Four of the squatter's, and the joiner's own.
        if (c.addresses == 1)
        {
            EXPECT_LE(mostPending, 4 + 1);
        }
        // The joined game turns the others away.
        EXPECT_EQ(host->getPendingLinkCount(), 0);
        host->leaveSession();
        joiner->leaveSession();
    }
}

// A joiner whose whole join has arrived is never the link dropped for its
// address's limit: more links from the joiner's own address, taken in the
// same frame behind it, push out the idle ones, and the joiner is seated.
TEST_F(WifiSession, AnArrivedJoinIsNeverTheLinkDropped)
{
    auto host = makePlayer("Hoster");
    host->createSession(nullptr, kSessionData);
    std::vector<std::unique_ptr<RawStream>> squatters;
    const auto squat = [&](int count)
    {
        for (int i = 0; i < count; ++i)
        {
            squatters.push_back(std::make_unique<RawStream>());
            ASSERT_TRUE(squatters.back()->connectTo(loopback(1), settings.linkPort, loopback(2)));
        }
    };
    squat(3);
    ASSERT_TRUE(pumpUntil({host.get()}, [&] { return host->getPendingLinkCount() == 3; }));
    RawStream joiner;
    ASSERT_TRUE(joiner.connectTo(loopback(1), settings.linkPort, loopback(2)));
    Bytes join = {0, 101, 3, 'B', 'e', 'a', 1, 'x'};
    join[0] = static_cast<unsigned char>(join.size());
    joiner.send(join);
    squat(4);
    nettest::napMs(20);
    ASSERT_TRUE(pumpUntil({host.get()}, [&] { return host->getPlayerCount() == 2; }));
    EXPECT_STREQ(host->getPlayerList()[1], "Bea");
    EXPECT_FALSE(joiner.closedByPeer());
}

// A join whose name or data claims more bytes than its message holds seats
// nobody, and the link that sent it is dropped.
TEST_F(WifiSession, AJoinThatRunsPastItsMessageIsRefused)
{
    const std::vector<Bytes> joins = {
        {0, 101, 30, 'a', 'b', 'c'},   // the name
        {0, 101, 2, 'a', 'b', 9, 'x'}, // the data
        {0, 101, 2, 'a', 'b'},         // no data at all
        {0, 101, 255},                 // a length byte only
    };
    auto host = makePlayer("Hoster");
    host->createSession(nullptr, kSessionData);
    for (Bytes join : joins)
    {
        SCOPED_TRACE(::testing::PrintToString(join));
        join[0] = static_cast<unsigned char>(join.size());
        RawStream joiner;
        ASSERT_TRUE(joiner.connectTo(loopback(1), settings.linkPort));
        ASSERT_TRUE(pumpUntil({host.get()}, [&] { return host->hasLink(); }));
        joiner.send(join);
        EXPECT_TRUE(pumpUntil({host.get()}, [&] { return !host->hasLink(); }));
        EXPECT_EQ(host->getPlayerCount(), 1);
        EXPECT_STREQ(host->getPlayerList()[1], "");
        EXPECT_TRUE(pumpUntil({host.get()}, [&] { return joiner.closedByPeer(); }));
    }
    EXPECT_NE(log.text().find("before a valid join, will be disconnected!"), std::string::npos);
}

TEST_F(WifiSession, ANameNotListedFailsAtOnce)
{
    auto joiner = makePlayer("Joiner");
    auto host = makePlayer("Hoster");
    joiner->startListSession();
    joiner->joinSession("Nobody", nullptr);
    EXPECT_EQ(joiner->getLastError(), -2);
    EXPECT_FALSE(joiner->hasLink());
    joiner->handleJoinSession();
    EXPECT_EQ(joiner->getLastError(), -2);

    // Still listing: a host that shows up now is listed.
    host->createSession(nullptr, kSessionData);
    EXPECT_TRUE(pumpUntil(
        {host.get(), joiner.get()}, [&] { return joiner->getSessionCount() == 1; }, 1001));

    // A name left behind in a freed slot is not joined.
    joiner->stopListSession();
    EXPECT_STREQ(joiner->getSessionList()[0], "Hoster");
    joiner->joinSession("Hoster", nullptr);
    EXPECT_EQ(joiner->getLastError(), -2);
}

TEST_F(WifiSession, ASilentHostIsDroppedAfter20Seconds)
{
    auto host = makePlayer("Hoster");
    auto joiner = makePlayer("Joiner");
    host->createSession(nullptr, kSessionData);
    join(*host, *joiner);

    // The host's last word; from now on it is not pumped. The clock crosses
    // its wrap on the way.
    DefaultDataPacket last;
    host->sendGameData(packetOf({110, 1}, last));
    ASSERT_NE(nextPacket({joiner.get()}, *joiner), nullptr);
    const int heard = clock.now();
    for (std::uint32_t waited = 1000; waited <= 20000; waited += 1000)
    {
        clock.setAfter(heard, waited);
        joiner->handleUpdates();
        ASSERT_TRUE(joiner->hasLink()) << waited;
    }
    EXPECT_LT(clock.now(), heard);
    EXPECT_EQ(joiner->getMPConnectLevel(), WIFIPlayer::LEVEL_JOINED);
    clock.advance(1);
    joiner->handleUpdates();
    EXPECT_FALSE(joiner->hasLink());
    EXPECT_EQ(joiner->getMPConnectLevel(), WIFIPlayer::LEVEL_IDLE);
    EXPECT_EQ(joiner->getPlayerCount(), 0);
    // A lost connection, which the joiner's menu tells from a leave.
    EXPECT_TRUE(joiner->peerTimedOut());
    EXPECT_NE(
        log.text().find("updateGameData() peer 127.0.0.1:" + std::to_string(settings.linkPort) +
                        " timed out,will be disconnected!"),
        std::string::npos);

    // The host sees the link close and keeps hosting.
    ASSERT_TRUE(pumpUntil({host.get()}, [&] { return !host->hasLink(); }));
    EXPECT_EQ(host->getMPConnectLevel(), WIFIPlayer::LEVEL_HOSTING);
    EXPECT_EQ(host->getPlayerCount(), 1);
}

TEST_F(WifiSession, JoinWithoutAnAcceptEndsAfter5Seconds)
{
    // A host of the test that announces and takes the connection, but never
    // answers.
    const int rawListener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(loopback(3));
    at.sin_port = htons(static_cast<std::uint16_t>(settings.linkPort));
    ASSERT_EQ(bind(rawListener, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    ASSERT_EQ(listen(rawListener, 5), 0);
    CommonSocket announcer(false);
    EndPoint from;
    from.Address(loopback(3));
    ASSERT_EQ(announcer.Bind(from.sockaddrPtr()), 0);
    EndPoint broadcast;
    broadcast.Address(settings.announceAddress);
    broadcast.Port(settings.announcePort);
    announcer.set_peer(broadcast);

    auto joiner = makePlayer("Joiner");
    joiner->startListSession();
    ASSERT_TRUE(pumpUntil({joiner.get()},
                          [&]
                          {
                              Message announcement(true);
                              wifi::writeAnnouncement(announcement, true, "Silent", "1");
                              announcer.sendto_msg(announcement);
                              return joiner->getSessionCount() == 1;
                          }));
    joiner->joinSession("Silent", nullptr);
    ASSERT_EQ(joiner->getLastError(), -1);
    const int started = clock.now();
    ASSERT_TRUE(pumpUntil({joiner.get()}, [&] { return joiner->getJoinStep() == 1; }));
    clock.setAfter(started, 5000);
    frame({joiner.get()});
    EXPECT_EQ(joiner->getLastError(), -1);
    clock.setAfter(started, 5001);
    frame({joiner.get()});
    EXPECT_EQ(joiner->getLastError(), -2);
    EXPECT_FALSE(joiner->hasLink());
    close(rawListener);
}

TEST_F(WifiSession, TheListKeepsAnnouncedSessionsAndDropsSilentOnes)
{
    auto host = makePlayer("Hoster");
    auto listing = makePlayer("Listing");
    host->createSession(nullptr, kSessionData);
    listing->startListSession();
    // Announced every second for ten seconds: listed throughout.
    for (int second = 0; second < 10; ++second)
    {
        clock.advance(1001);
        host->handleUpdates();
        ASSERT_TRUE(
            pumpUntil({listing.get()}, [&] { return listing->getSessionSeen(0) == clock.now(); }))
            << second;
        EXPECT_EQ(listing->getSessionCount(), 1);
    }
    const int heard = clock.now();
    host->leaveSession();
    clock.setAfter(heard, 3099);
    listing->handleUpdates();
    EXPECT_EQ(listing->getSessionCount(), 1);
    clock.setAfter(heard, 3100);
    listing->handleUpdates();
    EXPECT_EQ(listing->getSessionCount(), 0);
}

TEST_F(WifiSession, ASessionStaysListedWhileTheClockMovesWithinAFrame)
{
    auto host = makePlayer("Hoster");
    auto listing = makePlayer("Listing");
    host->createSession(nullptr, kSessionData);
    listing->startListSession();
    clock.tickEachReading(1);
    // Announced about every second, heard in frames whose readings of the
    // clock differ: listed from the first announcement on, throughout.
    bool listed = false;
    for (int round = 0; round < 400 && !listed; ++round, nettest::napMs(1))
    {
        host->handleUpdates();
        listing->handleUpdates();
        listed = listing->getSessionCount() == 1;
    }
    ASSERT_TRUE(listed);
    for (int second = 0; second < 5; ++second)
    {
        const int heard = listing->getSessionSeen(0);
        clock.advance(1001);
        host->handleUpdates();
        ASSERT_TRUE(pumpUntil({listing.get()}, [&] { return listing->getSessionSeen(0) != heard; }))
            << second;
        EXPECT_EQ(listing->getSessionCount(), 1) << second;
    }
}

TEST_F(WifiSession, TenSessionsAreListedAndAnEleventhWaitsForAPlace)
{
    std::vector<std::unique_ptr<WIFIPlayer>> hosts;
    std::vector<WIFIPlayer*> all;
    for (int i = 0; i < 11; ++i)
    {
        const std::string name = "Host" + std::to_string(i + 2);
        hosts.push_back(makePlayer(name.c_str(), i + 2));
        hosts.back()->createSession(nullptr, kSessionData);
        all.push_back(hosts.back().get());
    }
    auto listing = makePlayer("Listing");
    listing->startListSession();
    all.push_back(listing.get());

    clock.advance(1001);
    ASSERT_TRUE(pumpUntil(all, [&] { return listing->getSessionCount() == 10; }));
    pumpUntil(
        all, [] { return false; }, 0, 10);
    auto listed = [&]
    {
        std::set<std::string> names;
        for (int slot = 0; slot < listing->getSessionCount(); ++slot)
            names.insert(listing->getSessionList()[slot]);
        return names;
    };
    std::set<std::string> names = listed();
    EXPECT_EQ(names.size(), 10u);
    std::string waiting;
    for (const auto& host : hosts)
    {
        if (names.count(host->GetUsername()) == 0)
            waiting = host->GetUsername();
    }
    ASSERT_FALSE(waiting.empty());

    // One listed host goes; the waiting one takes its place.
    const std::string leaving = listing->getSessionList()[3];
    for (auto& host : hosts)
    {
        if (leaving == host->GetUsername())
            host->leaveSession();
    }
    ASSERT_TRUE(pumpUntil(
        all, [&] { return listed().count(waiting) == 1; }, 1001));
    names = listed();
    EXPECT_EQ(names.size(), 10u);
    EXPECT_EQ(names.count(leaving), 0u);
}

TEST_F(WifiSession, KickAndLeaveCloseTheLinkWithoutAMessage)
{
    auto host = makePlayer("Hoster");
    auto joiner = makePlayer("Joiner");
    host->createSession(nullptr, kSessionData);
    join(*host, *joiner);

    host->kickOutPlayer("Joiner");
    EXPECT_EQ(host->getPlayerCount(), 1);
    EXPECT_FALSE(host->hasLink());
    EXPECT_EQ(host->getMPConnectLevel(), WIFIPlayer::LEVEL_HOSTING);
    ASSERT_TRUE(pumpUntil({host.get(), joiner.get()}, [&] { return !joiner->hasLink(); }));
    EXPECT_EQ(joiner->getMPConnectLevel(), WIFIPlayer::LEVEL_IDLE);
    EXPECT_EQ(joiner->getPlayerCount(), 0);
    // A closed link is the host's word, not a lost connection.
    EXPECT_FALSE(joiner->peerTimedOut());

    // The host still hosts: the same player joins again, then leaves.
    join(*host, *joiner);
    joiner->leaveSession();
    EXPECT_EQ(joiner->getMPConnectLevel(), WIFIPlayer::LEVEL_IDLE);
    EXPECT_EQ(joiner->getPlayerCount(), 0);
    ASSERT_TRUE(pumpUntil({host.get()}, [&] { return !host->hasLink(); }));
    EXPECT_EQ(host->getMPConnectLevel(), WIFIPlayer::LEVEL_HOSTING);
    EXPECT_EQ(host->getPlayerCount(), 1);

    host->leaveSession();
    EXPECT_EQ(host->getMPConnectLevel(), WIFIPlayer::LEVEL_IDLE);
    EXPECT_EQ(host->getPlayerCount(), 0);
}

TEST_F(WifiSession, GameDataThatAMessageCannotCarryIsNotSent)
{
    auto host = makePlayer("Hoster");
    auto joiner = makePlayer("Joiner");
    host->createSession(nullptr, kSessionData);
    join(*host, *joiner);
    host->sendStartGame();
    const std::vector<WIFIPlayer*> both = {host.get(), joiner.get()};
    ASSERT_TRUE(pumpUntil(
        both, [&] { return joiner->getMPConnectLevel() == WIFIPlayer::LEVEL_PLAYING_JOINER; }));

    for (int size : {99, 100, 101, 102, 103, 104, 253, 254, 300})
    {
        DefaultDataPacket packet;
        joiner->sendGameData(packetOf(patternOf(size), packet));
    }
    std::vector<int> arrived;
    for (std::unique_ptr<DataPacket> packet;
         arrived.size() < 3 && (packet = nextPacket(both, *host)) != nullptr;)
    {
        Bytes expected = {static_cast<unsigned char>(packet->getMessageLen() - 1)};
        const Bytes body = patternOf(packet->getMessageLen() - 1);
        expected.insert(expected.end(), body.begin(), body.end());
        EXPECT_EQ(bodyOf(*packet), expected);
        arrived.push_back(packet->getMessageLen() - 1);
    }
    pumpUntil(
        both, [] { return false; }, 0, 20);
    EXPECT_EQ(host->getNextInGameMessage(), nullptr);
    EXPECT_EQ(arrived, (std::vector<int>{99, 104, 253}));
    EXPECT_NE(log.text().find("WIFIPlayer::sendGameData() a body of 100 bytes cannot be sent"),
              std::string::npos);
    EXPECT_TRUE(joiner->hasLink());
}

TEST_F(WifiSession, TheHostReadsAJoinerItDoesNotControlWithCare)
{
    auto host = makePlayer("Hoster");
    host->createSession(nullptr, kSessionData);

    const std::string longName(40, 'n');
    const std::string joinData(127, 'd');
    RawStream joiner;
    ASSERT_TRUE(joiner.connectTo(loopback(1), settings.linkPort));
    ASSERT_TRUE(pumpUntil({host.get()}, [&] { return host->hasLink(); }));
    Bytes join = {0, 101, 40};
    join.insert(join.end(), longName.begin(), longName.end());
    join.push_back(127);
    join.insert(join.end(), joinData.begin(), joinData.end());
    join[0] = static_cast<unsigned char>(join.size());
    joiner.send(join);
    ASSERT_TRUE(pumpUntil({host.get()}, [&] { return host->getPlayerCount() == 2; }));
    EXPECT_EQ(std::string(host->getPlayerList()[1]), std::string(32, 'n'));
    EXPECT_EQ(std::string(host->getJoinInfo()), joinData);

    // The host answers keep-alive, then accept with both names.
    Bytes answer;
    pumpUntil({host.get()},
              [&]
              {
                  const Bytes more = joiner.receive();
                  answer.insert(answer.end(), more.begin(), more.end());
                  return answer.size() >= 5 + 42;
              });
    Bytes expected = {5, 100, 0, 0, 0, 42, 102, 6, 'H', 'o', 's', 't', 'e', 'r', 32};
    expected.insert(expected.end(), 32, 'n');
    EXPECT_EQ(answer, expected);

    // A start sent to the host does not make it a joiner; game data whose
    // length byte is not its size is dropped.
    joiner.send({2, 103});
    joiner.send({5, 7, 1, 2, 3});
    pumpUntil(
        {host.get()}, [] { return false; }, 0, 10);
    EXPECT_EQ(host->getMPConnectLevel(), WIFIPlayer::LEVEL_HOSTING);
    EXPECT_EQ(host->getNextInGameMessage(), nullptr);

    // A length byte of 1 loses the link.
    joiner.send({1, 0});
    ASSERT_TRUE(pumpUntil({host.get()}, [&] { return !host->hasLink(); }));
    EXPECT_EQ(host->getPlayerCount(), 1);
    EXPECT_EQ(host->getMPConnectLevel(), WIFIPlayer::LEVEL_HOSTING);
}

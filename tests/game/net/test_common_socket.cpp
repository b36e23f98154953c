// Whole messages over streams and datagrams.
#include "NetFixtures.h"

#include "net/wifi/CommonSocket.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

using wifi::CommonSocket;
using wifi::EndPoint;
using wifi::Message;

namespace
{

using Bytes = std::vector<unsigned char>;

// A stream socket pair: the transport's socket on one end, raw bytes on the
// other.
struct StreamPair
{
    // The CommonSocket under test gets one end of the pair and the fixture keeps the other as a
    // bare descriptor, so a test can send malformed or partial bytes that no Message would
    // produce.
    StreamPair()
    {
        int fds[2];
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
        socket = std::make_unique<CommonSocket>(fds[0]);
        peer = fds[1];
    }
    ~StreamPair() { closePeer(); }

    // A short send counts as a failure. The assertion returns from this helper only, so the
    // calling test carries on after it.
    void write(const Bytes& bytes)
    {
        ASSERT_EQ(::send(peer, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    }
    // Setting the descriptor to -1 lets a test close early: the destructor's second call then does
    // nothing, instead of closing a number the system may have given out again.
    void closePeer()
    {
        if (peer >= 0)
            ::close(peer);
        peer = -1;
    }
    // Bytes that have arrived at the socket's end but that recv_msg has not taken yet. A failed
    // ioctl leaves the count at 0.
    int pending() const
    {
        int count = 0;
        ioctl(socket->Handle(), FIONREAD, &count);
        return count;
    }

    std::unique_ptr<CommonSocket> socket;
    int peer = -1;
};

// Copies the whole message, its leading length byte included.
Bytes bytesOf(const Message& message)
{
    return Bytes(message.data(), message.data() + message.size());
}

EndPoint loopbackPoint(int port)
{
    EndPoint point;
    point.Address(nettest::loopback(1));
    point.Port(port);
    return point;
}

} // namespace

TEST(CommonSocket, AssemblesAStreamMessageOverSeveralCalls)
{
    StreamPair pair;
    std::unique_ptr<Message> message;
    // The first byte is the message's length and counts itself: of 10 bytes 4 arrive here, so 6
    // are still owed and no message is handed out.
    pair.write({10, 20, 1, 2});
    EXPECT_EQ(pair.socket->recv_msg(message), 0);
    EXPECT_EQ(message, nullptr);
    // The rest, and the first byte of the next message.
    pair.write({3, 4, 5, 6, 7, 8, 3});
    ASSERT_EQ(pair.socket->recv_msg(message), 1);
    EXPECT_EQ(bytesOf(*message), (Bytes{10, 20, 1, 2, 3, 4, 5, 6, 7, 8}));
    // Reading starts behind the length byte, so the first getByte gives 20 and not 10.
    EXPECT_EQ(message->offset(), 1);
    EXPECT_EQ(message->getByte(), 20);
    // The 3 that opens the next message is still queued: recv_msg stops at the message's end and
    // does not read ahead.
    EXPECT_EQ(pair.pending(), 1);

    EXPECT_EQ(pair.socket->recv_msg(message), 0);
    pair.write({0x41, 0x42});
    ASSERT_EQ(pair.socket->recv_msg(message), 1);
    EXPECT_EQ(bytesOf(*message), (Bytes{3, 0x41, 0x42}));
    // An open stream with nothing to read gives 0, which callers must tell from the -1 of a broken
    // one.
    EXPECT_EQ(pair.socket->recv_msg(message), 0);
}

TEST(CommonSocket, ABrokenStreamFailsTheLink)
{
    nettest::StdoutCapture quiet;
    struct Case
    {
        const char* what;
        Bytes bytes;
        bool closeAfter;
    };
    // A length that counts itself leaves no body below 2, so 0 and 1 cannot open a message. The
    // end of the stream breaks the link even when no message is half read.
    const Case cases[] = {
        {"length byte 0", {0x00, 0x01, 0x02}, false},
        {"length byte 1", {0x01, 0x01}, false},
        {"closed in a message", {0x05, 0x01}, true},
        {"closed between messages", {}, true},
    };
    for (const Case& c : cases)
    {
        StreamPair pair;
        if (!c.bytes.empty())
            pair.write(c.bytes);
        if (c.closeAfter)
            pair.closePeer();
        std::unique_ptr<Message> message;
        int result = 0;
        // The failure may need more than one call, as when the first takes the bytes that came
        // before the close, so a 0 is tried again.
        for (int call = 0; call < 3 && result == 0; ++call)
            result = pair.socket->recv_msg(message);
        EXPECT_EQ(result, -1) << c.what;
        EXPECT_EQ(message, nullptr) << c.what;
    }
}

TEST(CommonSocket, SendingToAClosedPeerFailsInsteadOfEndingTheProcess)
{
    StreamPair pair;
    // By default a write to a closed stream raises SIGPIPE, which ends the process; the test
    // passes only if send_msg returns -1 instead.
    pair.closePeer();
    Message message(true);
    message.setByte(103);
    EXPECT_EQ(pair.socket->send_msg(message), -1);
}

TEST(CommonSocket, ConnectsAcceptsAndCarriesMessagesOverLoopback)
{
    nettest::StdoutCapture capture;
    const int port = nettest::freePort(SOCK_STREAM);
    CommonSocket listener(true);
    EndPoint address = loopbackPoint(port);
    ASSERT_EQ(listener.do_listen(address, 5), 0);
    // With no client waiting, accept returns null at once, which lets the loop below poll it.
    EXPECT_EQ(listener.accept(), nullptr);

    CommonSocket client(true);
    EndPoint host = loopbackPoint(port);
    ASSERT_EQ(client.do_connect(host), 0);
    std::unique_ptr<CommonSocket> accepted;
    for (int tries = 0; tries < 200 && !accepted; ++tries, nettest::napMs(1))
        accepted = listener.accept();
    ASSERT_NE(accepted, nullptr);
    EXPECT_EQ(accepted->get_endpoint().GetAddress(), nettest::loopback(1));
    const std::string peer = accepted->get_endpoint().GetString();
    EXPECT_NE(capture.text().find("CommonSocket::accept() accept a connection from " + peer +
                                  ", addr 0x7f000001"),
              std::string::npos);

    EXPECT_EQ(client.writeable(), 1);
    EXPECT_EQ(accepted->readable(), 0);
    Message join(true);
    join.setByte(101);
    join.setString("ab");
    join.setString("c");
    // 7 bytes: the length, the byte 101 (0x65), then each string behind its own length, 1 + 2 for
    // "ab" and 1 + 1 for "c".
    EXPECT_EQ(client.send_msg(join), 7);
    std::unique_ptr<Message> message;
    int result = 0;
    for (int tries = 0; tries < 200 && result == 0; ++tries, nettest::napMs(1))
        result = accepted->recv_msg(message);
    ASSERT_EQ(result, 1);
    EXPECT_EQ(bytesOf(*message), (Bytes{0x07, 0x65, 0x02, 0x61, 0x62, 0x01, 0x63}));

    // A second listener cannot take the same port.
    CommonSocket second(true);
    EndPoint again = loopbackPoint(port);
    EXPECT_EQ(second.do_listen(again, 5), -1);
    EXPECT_NE(capture.text().find("CommonSocket::do_listen() can not bind address on 127.0.0.1:" +
                                  std::to_string(port) + "."),
              std::string::npos);
}

TEST(CommonSocket, ConnectToAPortWithoutListenerFails)
{
    nettest::StdoutCapture capture;
    CommonSocket client(true);
    EndPoint nobody = loopbackPoint(nettest::freePort(SOCK_STREAM));
    EXPECT_EQ(client.do_connect(nobody), -1);
    EXPECT_NE(capture.text().find("CommonSocket::do_connect() can not init connection! code : "),
              std::string::npos);
}

TEST(CommonSocket, DatagramsAreWholeMessagesFromTheirSender)
{
    nettest::StdoutCapture quiet;
    const int port = nettest::freePort(SOCK_DGRAM);
    CommonSocket receiver(false);
    EndPoint any;
    // Address 0 binds to every local address.
    any.Address(0);
    any.Port(port);
    ASSERT_EQ(receiver.Bind(any.sockaddrPtr()), 0);
    std::unique_ptr<Message> message;
    EXPECT_EQ(receiver.recvfrom_msg(message), 0);

    CommonSocket sender(false);
    EndPoint local;
    // The sender's address differs from the one it sends to, so the check on get_endpoint below
    // shows that the receiver reports the source.
    local.Address(nettest::loopback(7));
    local.Port(0);
    ASSERT_EQ(sender.Bind(local.sockaddrPtr()), 0);
    sender.set_peer(loopbackPoint(port));
    Message announcement(true);
    announcement.setByte(1);
    announcement.setString("host");
    EXPECT_EQ(sender.sendto_msg(announcement), 7);
    // An empty datagram and one too long for a message are passed over.
    EXPECT_EQ(sender.do_sendto("", 0), 0);
    // One length byte can state at most 255, so 300 bytes cannot be a message, though the send
    // itself succeeds.
    const std::string big(300, 'b');
    EXPECT_EQ(sender.do_sendto(big.c_str(), 300), 300);
    EXPECT_EQ(sender.sendto_msg(announcement), 7);

    std::vector<int> results;
    for (int tries = 0; tries < 200 && results.size() < 4; ++tries)
    {
        // recvfrom_msg gives 0 both for an empty queue and for a datagram passed over. Calling it
        // only when something is readable makes each recorded 0 stand for a datagram.
        if (receiver.readable() <= 0)
        {
            nettest::napMs(1);
            continue;
        }
        const int result = receiver.recvfrom_msg(message);
        results.push_back(result);
        if (result == 1)
        {
            EXPECT_EQ(bytesOf(*message), (Bytes{7, 1, 4, 'h', 'o', 's', 't'}));
            EXPECT_EQ(receiver.get_endpoint().GetAddress(), nettest::loopback(7));
        }
    }
    // The last 1 shows that the two bad datagrams were taken off the queue and did not block the
    // announcement behind them.
    EXPECT_EQ(results, (std::vector<int>{1, 0, 0, 1}));
}

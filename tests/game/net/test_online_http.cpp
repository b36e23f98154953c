// The polled socket and the web channel against scripted peers on loopback:
// the request bytes, the reply cut, replies in several segments, peers that
// never answer, error pages, and the address rules.
#include "NetFixtures.h"
#include "OnlineFixtures.h"
#include "net/online/CIPhoneSocket.h"
#include "net/online/XHttp.h"
#include "net/online/XIPAddress.h"
#include "net/wire/VLApi.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/socket.h>

using onlinetest::httpReply;
using onlinetest::pollChannel;
using onlinetest::ScriptedPeer;

namespace
{

// Drives the web channel, the socket below it and the address parser, mostly against local peers
// that play back prepared bytes. sendByGet() starts a request, and the test then has to poll
// through pollChannel() or UpdateRequest() until it ends. The outcome shows in the run state, the
// error flag and GetResponse(), which can be null even after a transfer that ended normally. The
// buffers stand before http because members are built in that order and its constructor takes
// pointers to them.
struct Channel
{
    explicit Channel(int port)
        : host("127.0.0.1:" + std::to_string(port)), http(host.data(), version, path)
    {
    }
    std::string host;
    char version[2] = "7";
    char path[8] = "/w";
    XHttp http;
};

// A null response becomes a marker text, since a std::string cannot be built from null and the
// tables compare missing replies too.
std::string response(XHttp& http)
{
    return http.GetResponse() != nullptr ? http.GetResponse() : "<none>";
}

} // namespace

TEST(XHttpTest, SendsTheRequestByteForByteToTheUrlsPort)
{
    ScriptedPeer peer({httpReply("f|0|r|s|")});
    Channel channel(peer.port());
    EXPECT_EQ(channel.http.getPort(), peer.port());
    const std::string url = "http://127.0.0.1:" + std::to_string(peer.port()) + "/w";
    ASSERT_TRUE(channel.http.sendByGet(url.c_str(), "b=abc"));
    ASSERT_TRUE(pollChannel(channel.http));
    ASSERT_EQ(peer.requests().size(), 1u);
    EXPECT_EQ(peer.requests()[0], "GET " + url + "?b=abc&v=7 HTTP/1.1\r\nHost: 127.0.0.1:" +
                                      std::to_string(peer.port()) + "\r\n\r\n");
    EXPECT_EQ(response(channel.http), "f|0|r|s|");
    EXPECT_EQ(channel.http.getSocket()->getRunState(), XSocket::RUN_DONE);
}

TEST(XHttpTest, HostWithoutPortGoesToPort80)
{
    char host[] = "example.invalid";
    XHttp http(host, nullptr, nullptr);
    EXPECT_EQ(http.getPort(), 80);
}

TEST(XHttpTest, MissingArgumentsSendNothing)
{
    nettest::StdoutCapture log;
    char host[] = "127.0.0.1";
    XHttp http(host, nullptr, nullptr);
    EXPECT_FALSE(http.sendByGet(nullptr, "b="));
    EXPECT_FALSE(http.sendByGet("http://x/", nullptr));
    // The null URL and the null query are refused before the socket starts, so the state is still
    // idle and there is nothing to poll.
    EXPECT_EQ(http.getSocket()->getRunState(), XSocket::RUN_IDLE);
    EXPECT_NE(log.text().find("XHttp::sendByGet() invalid parameters\n"), std::string::npos);
}

TEST(XHttpTest, RequestLongerThanItsBufferIsNotSent)
{
    char host[] = "127.0.0.1";
    XHttp http(host, nullptr, nullptr);
    // The query alone has 1102 characters; the request is refused whole instead of being sent cut
    // short.
    const std::string query = "b=" + std::string(1100, 'A');
    EXPECT_FALSE(http.sendByGet("http://127.0.0.1/w", query.c_str()));
    EXPECT_FALSE(http.IsInProgress());
}

// The reply is what follows the last line break before the final three bytes.
TEST(XHttpTest, CutRuleOnWholeReplies)
{
    // The search runs backwards from the third byte from the end. The break in "\r\nab" is
    // therefore still found and gives "ab", while a closing "\r\n" comes too late to cut at and
    // stays in the reply. A text without a break, a status such as 404 or 500, or a start that is
    // no status line gives no response.
    const struct
    {
        std::string received;
        std::string reply;
    } cases[] = {
        {"HTTP/1.1 200 OK\r\nX: y\r\n\r\nf|0|r|s|", "f|0|r|s|"},
        {"HTTP/1.1 200 OK\r\n\r\nf|0|r|s|\r\n", "f|0|r|s|\r\n"},
        {"HTTP/1.1 200 OK\r\nab", "ab"},
        {"HTTP/1.1 200 OK", "<none>"},
        {"HTTP/1.1 500 Oops\r\n\r\nf|0|r|s|", "<none>"},
        {"HTTP/1.1 404 Not Found\r\n\r\nf|15|r|s|u|k|", "<none>"},
        {"f|0|r|s|\nf|1|", "<none>"},
    };
    for (const auto& c : cases)
    {
        ScriptedPeer peer({c.received});
        Channel channel(peer.port());
        ASSERT_TRUE(channel.http.sendByGet("http://h/w", "b="));
        ASSERT_TRUE(pollChannel(channel.http)) << c.received;
        // The run state speaks of the connection, not of the content, so an unusable reply also
        // ends as done.
        EXPECT_EQ(channel.http.getSocket()->getRunState(), XSocket::RUN_DONE) << c.received;
        EXPECT_EQ(response(channel.http), c.reply) << c.received;
    }
}

TEST(XHttpTest, ReplyInTwoSegmentsIsReadWhole)
{
    const std::string whole = httpReply("f|12|r|s|n|1|ann|300|");
    // The first piece holds 30 bytes and the rest comes later, so the channel has to go on polling
    // after a partial read.
    ScriptedPeer peer({whole.substr(0, 30), whole.substr(30)}, 150);
    Channel channel(peer.port());
    ASSERT_TRUE(channel.http.sendByGet("http://h/w", "b="));
    ASSERT_TRUE(pollChannel(channel.http));
    EXPECT_EQ(response(channel.http), "f|12|r|s|n|1|ann|300|");
}

TEST(XHttpTest, ReplyWithoutContentLengthEndsWhenThePeerCloses)
{
    // The first piece alone would already cut to "f|0|"; without a length, the close is what tells
    // that "r|s|" belongs to the reply.
    ScriptedPeer peer({"HTTP/1.0 200 OK\r\n\r\nf|0|", "r|s|"}, 50);
    Channel channel(peer.port());
    ASSERT_TRUE(channel.http.sendByGet("http://h/w", "b="));
    ASSERT_TRUE(pollChannel(channel.http));
    EXPECT_EQ(response(channel.http), "f|0|r|s|");
}

TEST(XHttpTest, PeerThatNeverAnswersEndsInAnErrorAfterTheTimeOut)
{
    ScriptedPeer peer({}, 0, true);
    // The time limit is measured on this driven clock, so the naps below give the connection real
    // time without using up the limit.
    nettest::DrivenClock clock(1000);
    Channel channel(peer.port());
    ASSERT_TRUE(channel.http.sendByGet("http://h/w", "b="));
    for (int i = 0; i < 200 && channel.http.getSocket()->getRunState() != XSocket::RUN_RECEIVE; ++i)
    {
        channel.http.UpdateRequest();
        nettest::napMs(1);
    }
    ASSERT_EQ(channel.http.getSocket()->getRunState(), XSocket::RUN_RECEIVE);
    // Reaching the limit exactly is still allowed; the request fails one millisecond later.
    clock.advance(XSocket::kTransferTimeoutMs);
    channel.http.UpdateRequest();
    EXPECT_TRUE(channel.http.IsInProgress());
    clock.advance(1);
    channel.http.UpdateRequest();
    EXPECT_TRUE(channel.http.IsErrorOccurred());
    EXPECT_FALSE(channel.http.IsInProgress());
}

TEST(XHttpTest, RefusedConnectionEndsInError)
{
    const int port = nettest::freePort(SOCK_STREAM);
    Channel channel(port);
    ASSERT_TRUE(channel.http.sendByGet("http://h/w", "b="));
    ASSERT_TRUE(pollChannel(channel.http));
    EXPECT_TRUE(channel.http.IsErrorOccurred());
    // A failed request must not keep its descriptor, which reads -1 from then on.
    EXPECT_EQ(channel.http.getSocket()->getSocket(), -1);
}

// A server stopped while the request was on its way closes without a byte:
// that is the service gone, as a refused connection is; a reply that came
// and cannot be read stays a finished transfer without a response.
TEST(XHttpTest, PeerThatClosesWithoutAByteEndsInError)
{
    // The response is missing in all three rows, so the error flag alone tells a server that is
    // gone from an unreadable reply.
    const struct
    {
        std::vector<std::string> chunks;
        bool error;
    } cases[] = {
        {{}, true},
        {{"HTTP/1.1 200"}, false},
        {{"garbage"}, false},
    };
    for (const auto& c : cases)
    {
        ScriptedPeer peer(c.chunks);
        Channel channel(peer.port());
        ASSERT_TRUE(channel.http.sendByGet("http://h/w", "b="));
        ASSERT_TRUE(pollChannel(channel.http));
        EXPECT_EQ(channel.http.IsErrorOccurred(), c.error) << c.chunks.size();
        EXPECT_EQ(response(channel.http), "<none>");
    }
}

// Cancel has no effect before a request starts or after it was cancelled. A cancelled request is
// neither in progress nor an error, so a caller must look at the run state to notice it.
TEST(XSocketTest, CancelOnlyStopsARunningRequest)
{
    ScriptedPeer peer({}, 0, true);
    Channel channel(peer.port());
    channel.http.Cancel();
    EXPECT_EQ(channel.http.getSocket()->getRunState(), XSocket::RUN_IDLE);
    ASSERT_TRUE(channel.http.sendByGet("http://h/w", "b="));
    for (int i = 0; i < 200 && channel.http.getSocket()->getRunState() != XSocket::RUN_RECEIVE; ++i)
    {
        channel.http.UpdateRequest();
        nettest::napMs(1);
    }
    channel.http.Cancel();
    EXPECT_EQ(channel.http.getSocket()->getRunState(), XSocket::RUN_CANCELLED);
    EXPECT_FALSE(channel.http.IsInProgress());
    EXPECT_FALSE(channel.http.IsErrorOccurred());
    channel.http.Cancel();
    EXPECT_EQ(channel.http.getSocket()->getRunState(), XSocket::RUN_CANCELLED);
}

TEST(XSocketTest, HostCacheKeepsFourNames)
{
    // The cache is shared by all sockets, so names left by other tests have to go first.
    CIPhoneSocket::Clearup();
    CIPhoneSocket socket(nullptr, 0, nullptr);
    char names[5][16] = {"127.0.0.1", "127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"};
    for (auto& name : names)
        ASSERT_NE(socket.GetHostByName(name), nullptr);
    EXPECT_EQ(CIPhoneSocket::cachedHostCount(), 4);
    const int before = CIPhoneSocket::resolverCalls();
    for (int round = 0; round < 3; ++round)
        for (auto& name : names)
            socket.GetHostByName(name);
    // Four names are answered from the cache and the fifth is not stored, so each round over the
    // five costs one lookup, 3 in all. A cache that gave up old entries for new ones would ask
    // more often.
    EXPECT_EQ(CIPhoneSocket::resolverCalls() - before, 3);
    const XHostEntry* entry = socket.GetHostByName(names[1]);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->length, 4);
    EXPECT_EQ(entry->address[3], 2);
    CIPhoneSocket::Clearup();
    EXPECT_EQ(CIPhoneSocket::cachedHostCount(), 0);
}

TEST(XSocketTest, BindWithoutAddressTakesAnyAndDatagramsCarryTheSender)
{
    CIPhoneSocket receiver(nullptr, 0, nullptr);
    ASSERT_TRUE(receiver.CreateUdpSocket());
    ASSERT_EQ(receiver.Bind(nullptr, 0), 0);
    const int port = receiver.GetSocketPort();
    ASSERT_GT(port, 0);
    CIPhoneSocket sender(nullptr, 0, nullptr);
    ASSERT_TRUE(sender.CreateUdpSocket());
    ASSERT_EQ(sender.SendTo("ping", 4, "127.0.0.1", port), 4);
    for (int i = 0; i < 500 && receiver.Select(XSocket::SELECT_READ) <= 0; ++i)
        nettest::napMs(1);
    ASSERT_TRUE(receiver.IsReadyForRW());
    // Zero filled, so the four bytes received end as a string.
    char data[8] = {};
    char* ip = nullptr;
    int from = 0;
    EXPECT_EQ(receiver.RecvFromUnkownIP(data, sizeof(data), &ip, &from), 4);
    EXPECT_STREQ(data, "ping");
    EXPECT_STREQ(ip, "127.0.0.1");
    // The sender was not bound; the system gave it a port on sending, so the port can be compared
    // only after SendTo().
    EXPECT_EQ(from, sender.GetSocketPort());
    // The address text is allocated by the receiving call and must be freed by the caller.
    VL_API_FREE(ip);
}

TEST(XSocketTest, SelectWithoutDescriptorFails)
{
    CIPhoneSocket socket(nullptr, 0, nullptr);
    EXPECT_EQ(socket.Select(XSocket::SELECT_READ), -1);
}

TEST(XSocketTest, LocalAddressIsNotLoopback)
{
    CIPhoneSocket socket(nullptr, 0, nullptr);
    char address[32] = "unset";
    ASSERT_TRUE(socket.GetLocalIP(address));
    EXPECT_STRNE(address, "127.0.0.1");
}

TEST(XIPAddressTest, ParsesAndTellsPrivateNetworks)
{
    const struct
    {
        const char* text;
        const char* ip;
        int port;
        bool isPrivate;
    } cases[] = {
        {"10.1.2.3:5000", "10.1.2.3", 5000, true},
        {"100.1.2.3:1", "100.1.2.3", 1, false},
        {"172.15.0.1:2", "172.15.0.1", 2, false},
        {"172.16.0.1:2", "172.16.0.1", 2, true},
        {"172.31.255.255:2", "172.31.255.255", 2, true},
        {"172.32.0.1:2", "172.32.0.1", 2, false},
        {"192.168.0.9:80", "192.168.0.9", 80, true},
        {"192.169.0.9:80", "192.169.0.9", 80, false},
        {"1.2.3.4:5:6", "1.2.3.4", 5, false},
        {"1.2.3.4", nullptr, 0, false},
        {nullptr, nullptr, 0, false},
    };
    for (const auto& c : cases)
    {
        XIPAddress address(c.text);
        if (c.ip == nullptr)
            EXPECT_EQ(address.getIP(), nullptr);
        else
            EXPECT_STREQ(address.getIP(), c.ip);
        EXPECT_EQ(address.getPort(), c.port);
        EXPECT_EQ(address.getUdpPort(), c.port);
        EXPECT_EQ(address.IsPrivateAddress(), c.isPrivate) << (c.text ? c.text : "null");
    }
}

// The listener's reading of requests over a real loopback socket: a body
// of "Content-Length" bytes handed over whole, however it arrives, and the
// held connection of a responder that answers nothing.
#include "core/HttpServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{

class Client
{
public:
    explicit Client(int port)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<std::uint16_t>(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof(to));
    }
    ~Client() { ::close(fd_); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    void send(const std::string& bytes) { ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    // Reads what arrived; true once the server closed its side.
    bool read(std::string& into)
    {
        char chunk[1024];
        while (true)
        {
            const ssize_t count = ::recv(fd_, chunk, sizeof(chunk), 0);
            if (count == 0)
                return true;
            if (count < 0)
                return false;
            into.append(chunk, static_cast<std::size_t>(count));
        }
    }

private:
    int fd_ = -1;
};

class HttpServerReading : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(server.listen("127.0.0.1", 0, error)) << error;
    }
    // Steps the server until the client's reply is closed or the steps run
    // out; false when it never closed.
    bool exchange(Client& client, const std::vector<std::string>& pieces, std::string& reply,
                  int steps = 400)
    {
        for (const std::string& piece : pieces)
        {
            client.send(piece);
            for (int i = 0; i < 3; ++i)
                server.step(2);
        }
        for (int i = 0; i < steps; ++i)
        {
            server.step(5);
            if (client.read(reply))
                return true;
        }
        return false;
    }

    std::vector<std::string> seen;
    std::string answer = "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok";
    server::PollLoop loop;
    server::HttpServer server{loop, [this](const std::string& request, std::uint32_t)
                              {
                                  seen.push_back(request);
                                  return answer;
                              }};
};

TEST_F(HttpServerReading, ContentLengthValues)
{
    struct Case
    {
        const char* head;
        long long length;
    };
    const Case cases[] = {
        {"GET / HTTP/1.0\r\nHost: a\r\n", 0},
        {"POST / HTTP/1.1\r\nContent-Length: 12\r\n", 12},
        {"POST / HTTP/1.1\r\ncontent-length:7\r\nHost: a\r\n", 7},
        {"POST / HTTP/1.1\r\nContent-Length: -3\r\n", -1},
        {"POST / HTTP/1.1\r\nContent-Length: 12x\r\n", -1},
        {"POST / HTTP/1.1\r\nContent-Length: 99999999999999999999\r\n", -1},
        {"POST / HTTP/1.1\r\nX-Content-Length: 5\r\n", 0},
        // One head, one length: two of them, or one beside a transfer
        // coding, could be read as two different bodies.
        {"POST / HTTP/1.1\r\nContent-Length: 3\r\nContent-Length: 3\r\n", -1},
        {"POST / HTTP/1.1\r\nContent-Length: 3\r\ncontent-length: 30\r\n", -1},
        {"POST / HTTP/1.1\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n", -1},
        {"POST / HTTP/1.1\r\ntransfer-encoding: chunked\r\nContent-Length: 3\r\n", -1},
        {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\nHost: a\r\n", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(server::contentLength(c.head), c.length) << c.head;
}

TEST_F(HttpServerReading, ABodyInPiecesIsHandedOverWhole)
{
    Client client(server.port());
    std::string reply;
    ASSERT_TRUE(exchange(client,
                         {"POST /redir/review.php HTTP/1.1\r\nHost: a\r\nContent-Le",
                          "ngth: 13\r\n\r\ngame=", "TE", "ST&a=b"},
                         reply));
    EXPECT_EQ(reply, answer);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(
        seen[0],
        "POST /redir/review.php HTTP/1.1\r\nHost: a\r\nContent-Length: 13\r\n\r\ngame=TEST&a=b");
}

TEST_F(HttpServerReading, AHeadWithoutBodyKeepsItsOldForm)
{
    Client client(server.port());
    std::string reply;
    ASSERT_TRUE(exchange(client, {"GET /x HTTP/1.0\r\nHost: a\r\n\r\n"}, reply));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "GET /x HTTP/1.0\r\nHost: a\r\n");
}

// Heads ended by bare line feeds, and one empty line before the request
// line (a client's line end after an earlier body), as RFC 9112 lets a
// server read them.
TEST_F(HttpServerReading, HeadsOfTheLenientFormsAreRead)
{
    struct Case
    {
        std::vector<std::string> pieces;
        std::string handed;
    };
    const Case cases[] = {
        {{"GET /a HTTP/1.1\nHost: h\n\n"}, "GET /a HTTP/1.1\r\nHost: h\r\n"},
        {{"GET /b HTTP/1.1\r\nHost: h\n", "\r\n"}, "GET /b HTTP/1.1\r\nHost: h\r\n"},
        {{"GET /c HTTP/1.0\n", "\n"}, "GET /c HTTP/1.0\r\n"},
        {{"POST /d HTTP/1.1\nHost: h\nContent-Length: 3\n\nx=y"},
         "POST /d HTTP/1.1\r\nHost: h\r\nContent-Length: 3\r\n\r\nx=y"},
        {{"\r\nGET /e HTTP/1.1\r\nHost: h\r\n\r\n"}, "GET /e HTTP/1.1\r\nHost: h\r\n"},
        {{"\r", "\nGET /f HTTP/1.0\r\n\r\n"}, "GET /f HTTP/1.0\r\n"},
        {{"\r\n", "GET /g HTTP/1.0\r\n\r\n"}, "GET /g HTTP/1.0\r\n"},
        {{"\nGET /h HTTP/1.0\n\n"}, "GET /h HTTP/1.0\r\n"},
    };
    for (const Case& c : cases)
    {
        seen.clear();
        Client client(server.port());
        std::string reply;
        ASSERT_TRUE(exchange(client, c.pieces, reply)) << c.handed;
        EXPECT_EQ(reply, answer);
        ASSERT_EQ(seen.size(), 1u) << c.handed;
        EXPECT_EQ(seen[0], c.handed);
    }
}

TEST_F(HttpServerReading, AConnectionWithoutAHeadGoesByItsDeadline)
{
    Client silent(server.port());
    Client partial(server.port());
    partial.send("GET /slow HTTP/1.1\r\nHost:");
    std::string reply;
    const long long start = server::nowMs();
    bool silentClosed = false;
    bool partialClosed = false;
    while ((!silentClosed || !partialClosed) &&
           server::nowMs() - start < 3 * server::HttpServer::kHeadDeadlineMs)
    {
        server.step(50);
        silentClosed = silentClosed || silent.read(reply);
        partialClosed = partialClosed || partial.read(reply);
    }
    EXPECT_TRUE(silentClosed);
    EXPECT_TRUE(partialClosed);
    EXPECT_GE(server::nowMs() - start, server::HttpServer::kHeadDeadlineMs - 50);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(server.connectionCount(), 0u);
}

// RFC 9112's reading of a head: what another reader (a proxy in front)
// could take differently is refused, not guessed at.
TEST_F(HttpServerReading, HeadForms)
{
    struct Case
    {
        std::string head;
        int problem;
    };
    const Case cases[] = {
        {"GET /x?b=1 HTTP/1.1\r\nHost: a\r\n", 0},
        {"GET http://h/x HTTP/1.0\r\n", 0},
        {"POST / HTTP/1.1\r\nHost: a\r\nContent-Length:3\r\nX-Empty:\r\nX-Tab:\tv \t\r\n", 0},
        {"GET / HTTP/1.1\r\nUser-Agent: a:b/c (d)\r\nHost: a\r\n", 0},
        {"GET / HTTP/1.1\r\nContent-Length : 3\r\n", 400},
        {"GET / HTTP/1.1\r\nHost\t: a\r\n", 400},
        {"GET / HTTP/1.1\r\nHost a\r\n", 400},
        {"GET / HTTP/1.1\r\n: a\r\n", 400},
        {"GET / HTTP/1.1\r\nX-A: one\r\n two\r\n", 400},
        {"GET / HTTP/1.1\r\nX-A: one\r\n\ttwo\r\n", 400},
        {std::string("GET / HTTP/1.1\r\nX-A: o\0e\r\n", 26), 400},
        {"GET / HTTP/1.1\r\nX-A: o\re\r\n", 400},
        {"GET / HTTP/9.9\r\n", 505},
        {"GET / HTTP/2.0\r\nHost: a\r\n", 505},
        {"GET / HTTP/1.10\r\n", 400},
        {"GET / http/1.1\r\n", 400},
        {"GET  / HTTP/1.1\r\n", 400},
        {"GET / HTTP/1.1 \r\n", 400},
        {"GET /a b HTTP/1.1\r\n", 400},
        {"G(T / HTTP/1.1\r\n", 400},
        {"GET /\x01 HTTP/1.1\r\n", 400},
        {"POST / HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n", 501},
        {"POST / HTTP/1.1\r\ntransfer-encoding: gzip, chunked\r\nHost: a\r\n", 501},
        {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\nContent-Length: 3\r\n", 400},
        // One authority a request: HTTP/1.1 names it once, HTTP/1.0 may not.
        {"GET / HTTP/1.1\r\n", 400},
        {"GET / HTTP/1.1\r\nX-Host: a\r\n", 400},
        {"GET / HTTP/1.1\r\nHost: a\r\nhost: a\r\n", 400},
        {"GET / HTTP/1.0\r\nHost: a\r\nHost: b\r\n", 400},
        {"GET / HTTP/1.1\r\nHost: a b\r\n", 400},
        {"GET / HTTP/1.1\r\nHost: a/b\r\n", 400},
        {"GET / HTTP/1.1\r\nHost: a:80x\r\n", 400},
        {"GET / HTTP/1.1\r\nHost: user@a\r\n", 400},
        {"GET / HTTP/1.1\r\nHost: [::1\r\n", 400},
        {"GET / HTTP/1.1\r\nHost: %4\r\n", 400},
        {"GET / HTTP/1.1\r\nHost: 127.0.0.1:8780\r\n", 0},
        {"GET / HTTP/1.1\r\nHOST:\t[::1]:8780 \r\n", 0},
        {"GET / HTTP/1.1\r\nHost: sub-1.example%2D_~:\r\n", 0},
        {"GET / HTTP/1.1\r\nHost:\r\n", 0},
        // Methods no resource here answers, whatever the rest.
        {"BREW /pot HTTP/1.1\r\nHost: a\r\n", 501},
        {"get / HTTP/1.1\r\nHost: a\r\n", 501},
        {"PUT / HTTP/1.0\r\n", 501},
        {"POST / HTTP/1.0\r\n", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(server::headProblem(c.head), c.problem) << testing::PrintToString(c.head);
}

// What a head over the longest one read is refused with depends on where
// in it the bound fell.
TEST_F(HttpServerReading, HeadsPastTheBound)
{
    const std::string longest(server::HttpServer::kLongestHead, 'a');
    const std::pair<std::string, int> cases[] = {
        {"GET /" + longest, 414},
        {"GET http://h/" + longest, 414},
        {"GET /a HTTP/1.1\r\nHost: " + longest, 431},
        {"GET / HTTP/1.1\nX-A: " + longest, 431},
        {"GET /a HTTP/1.1" + longest, 400},
        {"G(T /" + longest, 400},
        {"GET" + longest, 501},
        {"G\x01T" + longest, 400},
    };
    for (const auto& [bytes, status] : cases)
        EXPECT_EQ(server::unendedHeadProblem(bytes), status) << bytes.substr(0, 20);
}

TEST_F(HttpServerReading, HostileRequestsAreRefusedUnread)
{
    // The head's bound holds at its byte, wherever the reads' pieces end:
    // a head of the longest length is served, a target one byte past 8 KiB
    // is refused.
    const std::string bounded = "GET /" + std::string(8165, 'a') + " HTTP/1.1\r\nHost: a\r\n\r\n";
    static_assert(server::HttpServer::kLongestHead == 8192);
    const std::string target = "/" + std::string(server::HttpServer::kLongestHead, 'a');
    const std::pair<std::string, std::string> cases[] = {
        {bounded, "HTTP/1.0 200 OK"},
        {"GET " + target + " HTTP/1.1\r\nHost: a\r\n\r\n", "HTTP/1.1 414 URI Too Long"},
        {"GET /" + std::string(9000, 'a') + " HTTP/1.1\r\nHost: a\r\n\r\n",
         "HTTP/1.1 414 URI Too Long"},
        {"GET / HTTP/1.1\r\nHost: a\r\nX-A: " + std::string(8166, 'a') + "\r\n\r\n",
         "HTTP/1.1 431 Request Header Fields Too Large"},
        // One empty line before the request line is passed over, not two.
        {"\r\n\r\nGET / HTTP/1.1\r\nHost: a\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"POST / HTTP/1.1\r\nContent-Length: nope\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"POST / HTTP/1.1\r\nHost: a\r\nContent-Length: 16385\r\n\r\n",
         "HTTP/1.1 413 Content Too Large"},
        {"POST / HTTP/1.1\r\nContent-Length: 3\r\nContent-Length: 3\r\n\r\na=b",
         "HTTP/1.1 400 Bad Request"},
        {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\nContent-Length: 3\r\n\r\n"
         "3\r\na=b\r\n0\r\n\r\n",
         "HTTP/1.1 400 Bad Request"},
        {"POST / HTTP/1.1\r\nContent-Length : 3\r\n\r\na=b", "HTTP/1.1 400 Bad Request"},
        // No chunked body is read here: the body would be taken for the
        // next request.
        {"POST / HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n3\r\na=b\r\n0\r\n\r\n",
         "HTTP/1.1 501 Not Implemented"},
        {"GET / HTTP/1.1\r\nHost a\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"GET / HTTP/1.1\r\nHost: a\r\n folded\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {std::string("GET / HTTP/1.1\r\nHost: a\0b\r\n\r\n", 29), "HTTP/1.1 400 Bad Request"},
        {"GET / HTTP/1.1\r\nHost: a\rb\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"GET / HTTP/9.9\r\nHost: a\r\n\r\n", "HTTP/1.1 505 HTTP Version Not Supported"},
        // Lines ended by a bare CR never end the head: refused as soon as
        // seen, not left to the head's deadline.
        {"GET / HTTP/1.1\rHost: a\r\r", "HTTP/1.1 400 Bad Request"},
        {"GET / HTTP/1.1\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"GET / HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"BREW /pot HTTP/1.1\r\nHost: a\r\n\r\n", "HTTP/1.1 501 Not Implemented"},
        {"GET /" + std::string(100000, 'a') + " HTTP/1.1\r\nHost: a\r\n\r\n",
         "HTTP/1.1 414 URI Too Long"},
        {"GET / HTTP/1.1\r\nHost: a\r\nX-A: " + std::string(100000, 'a') + "\r\n\r\n",
         "HTTP/1.1 431 Request Header Fields Too Large"},
    };
    for (const auto& [request, status] : cases)
    {
        Client client(server.port());
        std::string reply;
        ASSERT_TRUE(exchange(client, {request}, reply, 100)) << testing::PrintToString(request);
        EXPECT_EQ(reply.substr(0, reply.find("\r\n")), status)
            << testing::PrintToString(request.substr(0, 80));
    }
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].size() + 2, server::HttpServer::kLongestHead);
}

// A client on a blocking socket that goes on sending its request in
// pieces on one thread while it reads the reply on another, as a client
// that watches for an early answer does.
class SendingPeer
{
public:
    SendingPeer(int port, std::string request, std::size_t pieces)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<std::uint16_t>(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof(to)) == 0;
        if (!connected_)
            return;
        writer_ = std::thread(
            [this, request = std::move(request), pieces]
            {
                for (std::size_t at = 0; at < request.size() && sendError_ == 0; at += pieces)
                {
                    const std::size_t size = std::min(pieces, request.size() - at);
                    for (std::size_t done = 0; done < size && sendError_ == 0;)
                    {
                        const ssize_t count =
                            ::send(fd_, request.data() + at + done, size - done, MSG_NOSIGNAL);
                        if (count < 0)
                        {
                            sendError_ = errno;
                            break;
                        }
                        done += static_cast<std::size_t>(count);
                        sent_ += static_cast<std::size_t>(count);
                    }
                }
                if (sendError_ == 0)
                    ::shutdown(fd_, SHUT_WR);
                writing_ = false;
            });
        reader_ = std::thread(
            [this]
            {
                char chunk[4096];
                ssize_t count = 0;
                while ((count = ::recv(fd_, chunk, sizeof(chunk), 0)) > 0)
                    reply_.append(chunk, static_cast<std::size_t>(count));
                readError_ = count < 0 ? errno : 0;
                reading_ = false;
            });
    }
    ~SendingPeer()
    {
        // A peer still blocked in a call is woken by the shutdown.
        ::shutdown(fd_, SHUT_RDWR);
        if (writer_.joinable())
            writer_.join();
        if (reader_.joinable())
            reader_.join();
        ::close(fd_);
    }
    SendingPeer(const SendingPeer&) = delete;
    SendingPeer& operator=(const SendingPeer&) = delete;

    bool connected() const { return connected_; }
    bool done() const { return !writing_ && !reading_; }
    // Only once done().
    const std::string& reply() const { return reply_; }
    int readError() const { return readError_; }
    int sendError() const { return sendError_; }
    std::size_t sent() const { return sent_; }

private:
    int fd_ = -1;
    bool connected_ = false;
    std::atomic<bool> writing_{true};
    std::atomic<bool> reading_{true};
    std::atomic<int> sendError_{0};
    std::atomic<std::size_t> sent_{0};
    std::string reply_;
    int readError_ = 0;
    std::thread writer_;
    std::thread reader_;
};

// Steps the server until `done`, with a deadline far past any drain.
template <typename Done> bool serveUntil(server::HttpServer& server, Done done)
{
    const long long start = server::nowMs();
    while (!done())
    {
        if (server::nowMs() - start > 60000)
            return false;
        server.step(5);
    }
    return true;
}

// A reply made while the client is still sending reaches it, and the rest
// of what it sends goes out without a reset: the server reads and drops it
// instead of closing on it, and frees the slot once the client has done.
TEST_F(HttpServerReading, AStillSendingClientReadsItsRefusal)
{
    const std::string megabyte(1000000, 'a');
    const std::pair<std::string, std::string> cases[] = {
        {"GET / HTTP/1.1\r\nHost: a\r\nX-A: " + megabyte + "\r\n\r\n",
         "HTTP/1.1 431 Request Header Fields Too Large"},
        {"POST / HTTP/1.1\r\nHost: a\r\nContent-Length: 1000000\r\n\r\n" + megabyte,
         "HTTP/1.1 413 Content Too Large"},
        {"GET /" + megabyte + " HTTP/1.1\r\nHost: a\r\n\r\n", "HTTP/1.1 414 URI Too Long"},
        // Answered, with more than its request behind it.
        {"POST / HTTP/1.1\r\nHost: a\r\nContent-Length: 3\r\n\r\na=b" + megabyte,
         "HTTP/1.0 200 OK"},
    };
    for (const auto& [request, status] : cases)
    {
        SendingPeer peer(server.port(), request, 4096);
        ASSERT_TRUE(peer.connected());
        ASSERT_TRUE(serveUntil(server, [&peer] { return peer.done(); })) << status;
        EXPECT_EQ(peer.reply().substr(0, peer.reply().find("\r\n")), status);
        EXPECT_EQ(peer.readError(), 0) << std::strerror(peer.readError());
        EXPECT_EQ(peer.sendError(), 0) << std::strerror(peer.sendError());
        EXPECT_EQ(peer.sent(), request.size()) << status;
        EXPECT_TRUE(serveUntil(server, [this] { return server.connectionCount() == 0; }));
    }
    EXPECT_EQ(seen.size(), 1u);
}

// Draining is bounded: a client that never stops sending after its
// refusal is cut off, and holds no slot.
TEST_F(HttpServerReading, AClientThatNeverStopsSendingIsCutOff)
{
    const std::string endless = "POST / HTTP/1.1\r\nHost: a\r\nContent-Length: 99999999\r\n\r\n" +
                                std::string(4 * server::HttpServer::kMostDrained, 'a');
    SendingPeer peer(server.port(), endless, 65536);
    ASSERT_TRUE(peer.connected());
    ASSERT_TRUE(serveUntil(server, [&peer] { return peer.done(); }));
    EXPECT_EQ(peer.reply().substr(0, peer.reply().find("\r\n")), "HTTP/1.1 413 Content Too Large");
    EXPECT_NE(peer.sendError(), 0);
    EXPECT_LT(peer.sent(), endless.size());
    EXPECT_TRUE(serveUntil(server, [this] { return server.connectionCount() == 0; }));
}

TEST_F(HttpServerReading, AnEmptyAnswerHoldsTheConnectionWithoutAByte)
{
    answer.clear();
    Client client(server.port());
    std::string reply;
    EXPECT_FALSE(exchange(client, {"POST / HTTP/1.1\r\nHost: a\r\nContent-Length: 3\r\n\r\na=b"},
                          reply, 60));
    EXPECT_TRUE(reply.empty());
    EXPECT_EQ(seen.size(), 1u);
    // More bytes on a held connection are dropped, not taken as a request.
    EXPECT_FALSE(exchange(client, {"GET / HTTP/1.0\r\n\r\n"}, reply, 20));
    EXPECT_EQ(seen.size(), 1u);
}

// A full listener closes what is past its own deadline before it takes a
// live connection: idle sockets that outstayed their time cannot push out a
// request that is being served.
TEST(HttpServerAdmission, ConnectionsPastTheirDeadlinesMakeRoomBeforeLiveOnes)
{
    constexpr int kEach = 5;
    server::PollLoop loop;
    // Every request is held unanswered: the live connections stay open.
    server::HttpServer small(
        loop, [](const std::string&, std::uint32_t) { return std::string(); }, 2 * kEach);
    std::string error;
    ASSERT_TRUE(small.listen("127.0.0.1", 0, error)) << error;
    const auto turns = [&small](int count)
    {
        for (int i = 0; i < count; ++i)
            small.step(5);
    };
    std::vector<std::unique_ptr<Client>> live;
    for (int i = 0; i < kEach; ++i)
    {
        live.push_back(std::make_unique<Client>(small.port()));
        live.back()->send("GET /held HTTP/1.0\r\n\r\n");
    }
    turns(10);
    // The idle ones come later: the live ones are the idle longest.
    ::usleep(100 * 1000);
    std::vector<std::unique_ptr<Client>> idle;
    for (int i = 0; i < kEach; ++i)
        idle.push_back(std::make_unique<Client>(small.port()));
    turns(10);
    ASSERT_EQ(small.connectionCount(), 2u * kEach);
    // Past the idle ones' head deadline, before the loop has closed them.
    ::usleep((server::HttpServer::kHeadDeadlineMs + 100) * 1000);
    Client fresh(small.port());
    fresh.send("GET /fresh HTTP/1.0\r\n\r\n");
    turns(10);
    std::string bytes;
    for (const auto& client : live)
        EXPECT_FALSE(client->read(bytes)) << "a live connection was closed";
    for (const auto& client : idle)
        EXPECT_TRUE(client->read(bytes)) << "an expired connection is still open";
    EXPECT_FALSE(fresh.read(bytes));
    EXPECT_EQ(small.connectionCount(), kEach + 1u);
}

// What a store and a worker pool rely on: a reply goes out only after the
// turn's end hooks (where the turn's writes are committed), and a reply
// handed over later, through a ticket, goes to its own connection only.
TEST(HttpServerTurns, RepliesFollowTheTurnEndAndTicketsFindTheirConnection)
{
    server::PollLoop loop;
    std::vector<server::HttpServer::Ticket> tickets;
    server::HttpServer* self = nullptr;
    server::HttpServer web(loop,
                           [&](const std::string& head, std::uint32_t)
                           {
                               if (head.rfind("GET /later", 0) != 0)
                                   return std::string("HTTP/1.0 200 OK\r\n\r\nnow");
                               tickets.push_back(self->later());
                               return std::string();
                           });
    self = &web;
    std::string error;
    ASSERT_TRUE(web.listen("127.0.0.1", 0, error)) << error;
    std::vector<std::string> seenAtTurnEnd;
    Client now(web.port());
    loop.atTurnEnd(
        [&]
        {
            std::string early;
            now.read(early);
            seenAtTurnEnd.push_back(early);
        });
    now.send("GET /now HTTP/1.0\r\n\r\n");
    std::string reply;
    bool closed = false;
    for (int i = 0; i < 100 && !closed; ++i)
    {
        web.step(5);
        closed = now.read(reply);
    }
    EXPECT_TRUE(closed);
    EXPECT_EQ(reply, "HTTP/1.0 200 OK\r\n\r\nnow");
    for (const std::string& early : seenAtTurnEnd)
        EXPECT_EQ(early, "") << "a reply was out before the turn's end hooks";

    Client first(web.port());
    std::optional<Client> gone;
    gone.emplace(web.port());
    first.send("GET /later/1 HTTP/1.0\r\n\r\n");
    gone->send("GET /later/2 HTTP/1.0\r\n\r\n");
    for (int i = 0; i < 20 && tickets.size() < 2; ++i)
        web.step(5);
    ASSERT_EQ(tickets.size(), 2u);
    // The second client goes before its answer: its ticket answers nothing,
    // even when its descriptor's number comes back for a new connection.
    gone.emplace(web.port());
    for (int i = 0; i < 10; ++i)
        web.step(5);
    web.answer(tickets[1], "HTTP/1.0 200 OK\r\n\r\nlost");
    web.answer(tickets[0], "HTTP/1.0 200 OK\r\n\r\nlater");
    web.answer(tickets[0], "HTTP/1.0 200 OK\r\n\r\ntwice");
    std::string late;
    closed = false;
    for (int i = 0; i < 100 && !closed; ++i)
    {
        web.step(5);
        closed = first.read(late);
    }
    EXPECT_TRUE(closed);
    EXPECT_EQ(late, "HTTP/1.0 200 OK\r\n\r\nlater");
    std::string other;
    EXPECT_FALSE(gone->read(other));
    EXPECT_EQ(other, "");
    // A ticket taken outside a responder is empty and answers nothing.
    const server::HttpServer::Ticket outside = web.later();
    EXPECT_EQ(outside.fd, -1);
    web.answer(outside, "x");
}

// Each request is answered when the next one comes (amid the walk over the
// ready connections), the last from outside the server's turn: every client
// gets the answer made for its own request.
TEST(HttpServerTurns, AnswersGivenAmidTheWalkReachTheirOwnConnections)
{
    server::PollLoop loop;
    std::vector<std::pair<std::string, server::HttpServer::Ticket>> waiting;
    server::HttpServer* self = nullptr;
    server::HttpServer server(loop,
                              [&](const std::string& head, std::uint32_t)
                              {
                                  for (auto& [path, earlier] : waiting)
                                      self->answer(earlier, "HTTP/1.0 200 OK\r\n\r\n" + path);
                                  waiting.clear();
                                  waiting.emplace_back(head.substr(4, head.find(' ', 4) - 4),
                                                       self->later());
                                  return std::string();
                              });
    self = &server;
    std::string error;
    ASSERT_TRUE(server.listen("127.0.0.1", 0, error)) << error;
    constexpr int kClients = 6;
    std::vector<std::unique_ptr<Client>> clients;
    std::vector<std::string> replies(kClients);
    std::vector<bool> closed(kClients, false);
    for (int i = 0; i < kClients; ++i)
    {
        clients.push_back(std::make_unique<Client>(server.port()));
        for (int step = 0; step < 3; ++step)
            server.step(2);
        clients.back()->send("GET /c" + std::to_string(i) + " HTTP/1.0\r\n\r\n");
        for (int step = 0; step < 3; ++step)
            server.step(2);
    }
    for (auto& [path, ticket] : waiting)
        server.answer(ticket, "HTTP/1.0 200 OK\r\n\r\n" + path);
    waiting.clear();
    for (int step = 0; step < 400 && std::count(closed.begin(), closed.end(), true) < kClients;
         ++step)
    {
        server.step(5);
        for (int i = 0; i < kClients; ++i)
            closed[i] = closed[i] || clients[i]->read(replies[i]);
    }
    for (int i = 0; i < kClients; ++i)
    {
        EXPECT_TRUE(closed[i]) << i;
        EXPECT_EQ(replies[i], "HTTP/1.0 200 OK\r\n\r\n/c" + std::to_string(i));
    }
}

} // namespace

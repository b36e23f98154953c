/*
 * Runs the social link from the button press to its end against a real socket on the loopback
 * address. A press starts the request, repeated polling carries it on, and it ends either with a
 * link in urlToOpen or with an alert in platformState(). A pending link reaches the browser only
 * through openPendingSocialLink(), which here calls a function that records it in g_opened. The
 * server runs on its own thread, while the tests and the code they call are driven from the main
 * one. The fixture resets the shared state before each test.
 */
#include "base/PlatformServices.h"
#include "base/PlatformState.h"
#include "base/SocialLink.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

// A one-connection HTTP server on 127.0.0.1 that answers as it is told.
class TinyServer
{
public:
    // CloseAtOnce hangs up without reading the request. NeverAnswer reads it and then holds the
    // connection open, so the client sees neither data nor an end.
    enum class Mode
    {
        Reply,
        CloseAtOnce,
        NeverAnswer
    };

    // The port is left at 0, so the system picks a free one and getsockname reads it back. The
    // socket already listens when the constructor returns, so a client may connect before the
    // thread reaches accept. If a call fails, the port stays 0 and no thread is started.
    TinyServer(Mode mode, std::string response) : m_mode(mode), m_response(std::move(response))
    {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(m_listener, 1) != 0 ||
            getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~TinyServer()
    {
        // The flag must be set before the join, as it is what ends the thread's waiting loops. The
        // listener is closed last because the thread may still be polling it.
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        close(m_listener);
    }

    int port() const { return m_port; }
    // Returns a copy made under the lock, since the server thread writes the string. It is empty
    // until a request has been read.
    std::string request()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_request;
    }

private:
    // Waits in steps of 10 ms so that a stop is noticed soon; blocking without a limit would hang
    // the destructor. False means the server is stopping.
    bool waitReadable(int socket)
    {
        pollfd entry{socket, POLLIN, 0};
        while (!m_stop)
        {
            if (::poll(&entry, 1, 10) > 0)
                return true;
        }
        return false;
    }

    void serve()
    {
        if (!waitReadable(m_listener))
            return;
        const int connection = accept(m_listener, nullptr, nullptr);
        if (connection < 0)
            return;
        // The request is stored before the reply goes out, so a test that has seen the reply can
        // rely on request().
        if (m_mode != Mode::CloseAtOnce)
            readRequest(connection);
        if (m_mode == Mode::Reply)
        {
            const ssize_t sent = write(connection, m_response.data(), m_response.size());
            (void)sent;
        }
        // Keeps the socket open until the destructor sets the flag, which leaves the client's own
        // timeout as the way out.
        while (m_mode == Mode::NeverAnswer && !m_stop)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        close(connection);
    }

    void readRequest(int connection)
    {
        std::string received;
        char buffer[1024];
        // The blank line ends the headers, and a GET has no body to follow. The search covers
        // everything received so far, so a terminator split between two reads is still found.
        while (received.find("\r\n\r\n") == std::string::npos && waitReadable(connection))
        {
            const ssize_t count = read(connection, buffer, sizeof(buffer));
            if (count <= 0)
                break;
            received.append(buffer, static_cast<std::size_t>(count));
        }
        // Taken only to store the result, so request() never waits on the network.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_request = received;
    }

    Mode m_mode;
    std::string m_response;
    int m_listener = -1;
    int m_port = 0;
    // Written by the test's thread and read by the server's, hence atomic.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::mutex m_mutex;
    std::string m_request;
};

// Global because the opener is a plain function with no object to write to.
std::vector<std::string> g_opened;

void recordOpening(const char* url)
{
    g_opened.push_back(url);
}

std::string httpReply(const std::string& status, const std::string& body)
{
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

class SocialLink : public testing::Test
{
protected:
    void SetUp() override
    {
        // The install identifier is written to the data folder, so this keeps it out of the user's
        // own.
        setenv("TENNIS_DATA_HOME", folder.path().c_str(), 1);
        // The server is local: no proxy of the machine running the tests may come between.
        for (const char* proxy :
             {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            unsetenv(proxy);
        setLinkOpener(recordOpening);
        // In milliseconds, and longer than the 10 seconds pollUntilDone() allows, so a stuck
        // request fails there and is not taken for an ordinary timeout.
        setSocialLinkTimeout(13000);
        g_opened.clear();
        urlToOpen.clear();
        platformState() = PlatformState();
    }
    void TearDown() override
    {
        setLinkOpener(nullptr);
        setSocialLinkTimeout(0);
        unsetenv("TENNIS_DATA_HOME");
    }

    void press(const TinyServer& server, int language)
    {
        // The address has to be set first, as the press starts the request.
        setSocialLinkServer("http://127.0.0.1:" + std::to_string(server.port()));
        twitterButton(language);
    }

    // Polls as the frame loop does until the request ends.
    static void pollUntilDone()
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (isSocialLinkRunning() && std::chrono::steady_clock::now() < limit)
        {
            pollSocialLink();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // A failed ASSERT leaves only this helper; the calling test goes on to its own checks.
        ASSERT_FALSE(isSocialLinkRunning());
    }

    static void expectFailureAlert(const char* message, const char* button)
    {
        const PlatformState& state = platformState();
        EXPECT_TRUE(state.windowInteraction);
        EXPECT_FALSE(state.indicatorOnScreen);
        EXPECT_TRUE(state.alert.shown);
        EXPECT_EQ(state.alert.title, "");
        EXPECT_EQ(state.alert.message, message);
        EXPECT_EQ(state.alert.button, button);
        EXPECT_TRUE(urlToOpen.empty());
        // Asked before g_opened is checked, so the last line also proves that this call opened
        // nothing.
        EXPECT_FALSE(openPendingSocialLink());
        EXPECT_TRUE(g_opened.empty());
    }

    testsupport::TempDir folder;
};

// The window waits, its indicator up, from the press until the link has
// been handed over to the browser; it once took touches again as soon as
// the reply was in, so the player could leave before the browser opened.
TEST_F(SocialLink, ReplyIsOpenedOnceAndInputComesBack)
{
    TinyServer server(TinyServer::Mode::Reply,
                      httpReply("200 OK", "https://example.org/tennis?from=game\n"));
    press(server, 3);
    // Refers to the live state, so the same name shows the values before, during and after the
    // request.
    const PlatformState& state = platformState();
    EXPECT_FALSE(state.windowInteraction);
    EXPECT_TRUE(state.indicatorOnScreen);
    EXPECT_EQ(state.indicatorFrame, (PlatformRect{140, 220, 40, 40}));
    EXPECT_TRUE(isSocialLinkRunning());

    pollUntilDone();
    EXPECT_FALSE(state.windowInteraction) << "until the browser takes over";
    EXPECT_TRUE(state.indicatorOnScreen);
    EXPECT_FALSE(state.alert.shown);
    // The line break at the end of the reply has been trimmed.
    EXPECT_EQ(urlToOpen, "https://example.org/tennis?from=game");
    EXPECT_TRUE(g_opened.empty());
    EXPECT_TRUE(openPendingSocialLink());
    EXPECT_TRUE(state.windowInteraction);
    EXPECT_FALSE(state.indicatorOnScreen);
    // The first call used up the link; a second must find nothing and leave a single entry in
    // g_opened.
    EXPECT_FALSE(openPendingSocialLink());
    EXPECT_EQ(g_opened, (std::vector<std::string>{"https://example.org/tennis?from=game"}));

    const std::string request = server.request();
    EXPECT_EQ(request.rfind("GET /redir/?from=TENNIS&op=IPHO&pp=1&t=twitter&game=TENNIS&ver=", 0),
              0u)
        << request;
    EXPECT_NE(request.find("&lg=SP&"), std::string::npos) << "Spanish is the fifth text";
    EXPECT_NE(request.find("Cache-Control: no-cache"), std::string::npos);
}

TEST_F(SocialLink, ClosedConnectionShowsTheAlertInTheChosenLanguage)
{
    TinyServer server(TinyServer::Mode::CloseAtOnce, "");
    press(server, 2);
    pollUntilDone();
    expectFailureAlert("Verbindung zum Server konnte nicht hergestellt werden. Kein Netzwerk "
                       "gefunden. Versuche es bitte später noch einmal.",
                       "OK");
}

TEST_F(SocialLink, ServerErrorAndRepliesThatAreNoLinkFail)
{
    // The first body would be a valid link, so the status alone must reject it. The second has a
    // good status but no web link, and the third is one byte over the limit.
    const std::string replies[] = {
        httpReply("500 Internal Server Error", "https://example.org/"),
        httpReply("200 OK", "javascript:alert(1)"),
        httpReply("200 OK", std::string(SocialLinkRequest::kMaxReply + 1, 'h')),
    };
    for (const std::string& reply : replies)
    {
        // Without this reset, the alert left by the previous reply would satisfy the checks even
        // if this one raised none.
        platformState() = PlatformState();
        TinyServer server(TinyServer::Mode::Reply, reply);
        press(server, 0);
        pollUntilDone();
        expectFailureAlert("Cannot connect to server. No network found. Please try again later.",
                           "OK");
    }
}

TEST_F(SocialLink, ServerThatNeverAnswersTimesOut)
{
    TinyServer server(TinyServer::Mode::NeverAnswer, "");
    setSocialLinkTimeout(150);
    // Taken before the press, so the measured time covers the whole wait and shows that the
    // failure did not come early.
    const auto start = std::chrono::steady_clock::now();
    press(server, 4);
    pollUntilDone();
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
    // Language 4 maps to text 3, the Italian one.
    expectFailureAlert(
        "Impossibile connettersi al server. Nessuna rete trovata. Riprova più tardi.", "OK");
}

TEST_F(SocialLink, SecondPressWhileWaitingIsIgnored)
{
    TinyServer server(TinyServer::Mode::Reply, httpReply("200 OK", "http://example.org/a"));
    press(server, 0);
    TinyServer other(TinyServer::Mode::Reply, httpReply("200 OK", "http://example.org/b"));
    // This press also changes the server address, yet the link must still come from the first
    // server. The other one gets no connection, and its thread ends when its destructor sets the
    // stop flag.
    press(other, 0);
    pollUntilDone();
    EXPECT_EQ(urlToOpen, "http://example.org/a");
}

} // namespace

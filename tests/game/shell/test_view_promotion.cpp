#include "FakeGameClock.h"
#include "RecordingGameDevice.h"
#include "TestSupport.h"

#include "base/PlatformServices.h"
#include "base/PlatformState.h"
#include "base/ShellGlobals.h"
#include "base/SocialLink.h"
#include "base/State.h"
#include "promo/ZEL.h"
#include "shell/AppDelegate.h"
#include "shell/EAGLView.h"
#include "shell/Game.h"
#include "shell/GameAlert.h"
#include "shell/GameIndicator.h"

#include "platform/DesktopThumbs.h"
#include "platform/Event.h"
#include "platform/Platform.h"
#include "platform/toolkit/Window.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

class ViewTicks : public testing::Test
{
protected:
    void SetUp() override
    {
        platform::PlatformOptions options;
        options.headless = true;
        options.fixedFrameTime = 1.0 / 60.0;
        options.scriptPath = script();
        ASSERT_TRUE(phone.open(options));
        m_previousDevice = global_device;
        m_previousGame = g_pGame;
        global_device = &device;
        g_pGame = &game;
        game.m_fsm.push(new State("screen"), false);
        ZELDelayFrame = 0;
        // A writable folder without the install date: the module closes at
        // its first paint.
        if (const char* home = std::getenv("TENNIS_DATA_HOME"))
            m_previousHome = home;
        ::setenv("TENNIS_DATA_HOME", (m_documents.path().string() + "/").c_str(), 1);
    }
    void TearDown() override
    {
        game.m_fsm.destroy();
        gamealert::drop();
        gameindicator::drop();
        setLinkOpener(nullptr);
        platformState() = PlatformState();
        setSocialLinkTimeout(0);
        delete m_zel;
        m_zel = nullptr;
        ZELDelayFrame = 0;
        global_device = m_previousDevice;
        g_pGame = m_previousGame;
        if (m_previousHome.empty())
            ::unsetenv("TENNIS_DATA_HOME");
        else
            ::setenv("TENNIS_DATA_HOME", m_previousHome.c_str(), 1);
    }

    // The input the phone replays, if any.
    virtual std::string script() { return {}; }

    // How many of `ticks` ticks ran a game frame.
    long framesIn(int ticks)
    {
        for (int tick = 0; tick < ticks; ++tick)
            view.drawView();
        const long frames = std::count(device.calls.begin(), device.calls.end(), "beginScene");
        device.calls.clear();
        return frames;
    }

    FakeGameClock clock;
    platform::Platform phone;
    gametest::FakeDevice device;
    EAGLView view{phone};
    Game& game = Game::getInstance();

private:
    testsupport::TempDir m_documents;
    std::string m_previousHome;
    irr::IrrlichtDevice* m_previousDevice = nullptr;
    Game* m_previousGame = nullptr;
};

TEST_F(ViewTicks, GameRunsEveryTickWhileNoPromotionIsOpen)
{
    EXPECT_EQ(framesIn(3), 3);
    device.running = false;
    EXPECT_EQ(framesIn(2), 0) << "a closed device runs no game frame";
}

TEST_F(ViewTicks, ClosedPromotionHoldsTheGameBackForTwentyTicks)
{
    ZEL_New(1);
    ASSERT_NE(m_zel, nullptr);
    EXPECT_EQ(m_zel->getLanguage(), 3);
    EXPECT_EQ(platformState().statusBarOrientation, 1);
    EXPECT_EQ(framesIn(1), 0) << "the module closes itself at its first paint";
    EXPECT_EQ(m_zel, nullptr);
    EXPECT_EQ(framesIn(20), 0);
    EXPECT_EQ(framesIn(1), 1);
    EXPECT_EQ(framesIn(100), 100);
    EXPECT_EQ(ZELDelayFrame, -1) << "the count stays put once it has run out";
}

TEST_F(ViewTicks, OpenPromotionTakesEveryTouch)
{
    ZEL_New(0);
    platform::TouchEvent touch;
    touch.finger = 2;
    view.touchesBegan(touch);
    view.touchesEnded(touch);
    EXPECT_TRUE(device.touches.empty());
    EXPECT_EQ(view.getTouchIndex(2), -1);
}

TEST_F(ViewTicks, APromotionTouchRunsItsWholeCourseThroughThePages)
{
    ZEL_New(0);
    ASSERT_NE(m_zel->m_window, nullptr);
    for (platform::TouchPhase last : {platform::TouchPhase::Ended, platform::TouchPhase::Cancelled})
    {
        platform::TouchEvent touch;
        touch.finger = 0;
        touch.x = 160;
        touch.y = 240;
        touch.tapCount = 1;
        view.touchesBegan(touch);
        EXPECT_EQ(m_zel->m_window->touchedView(), m_zel->m_glView) << "the GL view took it";
        touch.phase = platform::TouchPhase::Moved;
        view.touchesMoved(touch);
        touch.phase = last;
        if (last == platform::TouchPhase::Ended)
            view.touchesEnded(touch);
        else
            view.touchesCancelled(touch);
        EXPECT_EQ(m_zel->m_window->touchedView(), nullptr) << "the touch is over";
    }
}

TEST_F(ViewTicks, APromotionFrameStartsFromABlackScreen)
{
    // With the install date the module stays open in its first step, which
    // paints nothing of its own: only its spinner shows.
    std::ofstream(std::string(std::getenv("TENNIS_DATA_HOME")) + "dateI") << "2026-12-16_09:00:00";
    ZEL_New(0);
    phone.screen().bind();
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    framesIn(1);
    ASSERT_NE(m_zel, nullptr) << "still open";
    std::vector<GLubyte> rgba(320 * 480 * 4);
    glReadPixels(0, 0, 320, 480, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    int stale = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 320; ++x)
        {
            const GLubyte* p = &rgba[(static_cast<std::size_t>(479 - y) * 320 + x) * 4];
            const bool spinner = x >= 140 && x < 180 && y >= 260 && y < 300;
            stale += !spinner && (p[0] != 0 || p[1] != 0 || p[2] != 0) ? 1 : 0;
        }
    EXPECT_EQ(stale, 0) << "pixels of the frame before";
}

TEST_F(ViewTicks, DriverStateComesBackWhenThePromotionCloses)
{
    glEnable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    ZEL_New(0);
    // The module and its pages draw with GL state of their own.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    framesIn(1);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    GLboolean depthMask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    EXPECT_TRUE(depthMask);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
}

// One pixel of the view's framebuffer at a portrait view point.
std::array<GLubyte, 4> viewPixel(int x, int y)
{
    std::array<GLubyte, 4> rgba{};
    glReadPixels(x, 479 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

bool alertBox(const std::array<GLubyte, 4>& p)
{
    return p[2] > p[0] + 25 && p[2] > 50 && p[0] < 60;
}

// A finger's tap at a portrait view point.
void tapView(EAGLView& view, platform::ViewPoint at)
{
    platform::TouchEvent touch;
    touch.finger = 0;
    touch.tapCount = 1;
    touch.x = at.x;
    touch.y = at.y;
    touch.phase = platform::TouchPhase::Began;
    view.touchesBegan(touch);
    touch.phase = platform::TouchPhase::Ended;
    view.touchesEnded(touch);
}

// The social link with no service to reach says so on the game's screen:
// an alert the way up the game is (its box wide across the landscape
// picture), which holds the game's touches back until its button is
// pressed, and which the keys press too.
TEST_F(ViewTicks, TheSocialLinksFailureShowsAnAlertOverTheGame)
{
    setSocialLinkServer("http://127.0.0.1:1");
    setSocialLinkTimeout(3000);
    twitterButton(0);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (isSocialLinkRunning() && std::chrono::steady_clock::now() < limit)
    {
        framesIn(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_FALSE(isSocialLinkRunning());
    ASSERT_TRUE(platformState().alert.shown);
    framesIn(1);
    ASSERT_TRUE(gamealert::shown());
    // The landscape box's left and right ends, beyond a portrait box's top
    // and bottom; where a portrait box's side would be, the dimmed game.
    EXPECT_TRUE(alertBox(viewPixel(160, 110)));
    EXPECT_TRUE(alertBox(viewPixel(160, 370)));
    EXPECT_FALSE(alertBox(viewPixel(25, 240)));

    platform::MenuKeys keys;
    gamealert::listKeys(keys);
    ASSERT_FALSE(keys.taps.empty());
    EXPECT_EQ(keys.taps.front().key, platform::Key::Escape);
    const auto tap = [this](platform::ViewPoint at) { tapView(view, at); };
    tap({160, 240});
    EXPECT_TRUE(gamealert::shown()) << "a touch off its button";
    const platform::ViewPoint button = keys.taps.front().at;
    tap(platform::viewFromLandscape(platform::rotationFromDegrees(SCREEN_ROT), button.x, button.y));
    EXPECT_FALSE(platformState().alert.shown) << "its button";
    EXPECT_TRUE(device.touches.empty()) << "the game had none of the touches";
    framesIn(1);
    EXPECT_FALSE(gamealert::shown());
    EXPECT_FALSE(alertBox(viewPixel(160, 110)));
}

TEST_F(ViewTicks, TicksFollowTheScreenRotation)
{
    const float previous = SCREEN_ROT;
    SCREEN_ROT = 270.0f;
    framesIn(1);
    EXPECT_EQ(phone.rotation(), platform::ScreenRotation::Rotation270);
    SCREEN_ROT = 90.0f;
    framesIn(1);
    EXPECT_EQ(phone.rotation(), platform::ScreenRotation::Rotation90);
    SCREEN_ROT = previous;
}

} // namespace

namespace
{

// A screen that paints its whole frame navy, its Enter key a tap in the
// middle of the landscape picture.
class NavyScreen : public State
{
public:
    NavyScreen() : State("navy") {}
    void update(float) override
    {
        glClearColor(0.1f, 0.1f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    void listDesktopKeys(platform::MenuKeys& keys) const override
    {
        keys.taps.push_back({platform::Key::Enter, {240, 160}});
    }
};

// A redirect server on loopback that the test itself answers between
// frames: its connections wait in the queue until it accepts one.
class RedirectServer
{
public:
    RedirectServer()
    {
        m_listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
            listen(m_listener, 4) == 0 &&
            getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~RedirectServer() { close(); }

    std::string address() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    bool listening() const { return m_port != 0; }
    // The connections still waiting are refused.
    void close()
    {
        if (m_connection >= 0)
            ::close(m_connection);
        if (m_listener >= 0)
            ::close(m_listener);
        m_listener = m_connection = -1;
    }
    // One step of answering a request with the link, between two frames
    // (the game sends its request in its frames): true once it is sent.
    bool answer(const std::string& link)
    {
        if (m_connection < 0)
            m_connection = accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK);
        if (m_connection < 0)
            return false;
        char buffer[1024];
        for (ssize_t count; (count = read(m_connection, buffer, sizeof(buffer))) > 0;)
            m_request.append(buffer, static_cast<std::size_t>(count));
        if (m_request.find("\r\n\r\n") == std::string::npos)
            return false;
        const std::string reply =
            "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(link.size()) +
            "\r\nConnection: close\r\n\r\n" + link;
        const bool sent =
            write(m_connection, reply.data(), reply.size()) == static_cast<ssize_t>(reply.size());
        ::close(m_connection);
        m_connection = -1;
        return sent;
    }

private:
    int m_listener = -1;
    int m_connection = -1;
    int m_port = 0;
    std::string m_request;
};

std::vector<std::string> s_handedOver;

void recordHandOver(const char* url)
{
    s_handedOver.push_back(url);
}

// While the social link waits, a tap and the Enter key, then nothing more.
class SocialLinkWait : public ViewTicks
{
protected:
    std::string script() override
    {
        const std::string path = m_folder.file("wait.script");
        std::ofstream(path) << "0.10 touch 0 began 160 240\n"
                               "0.15 touch 0 ended 160 240\n"
                               "0.20 key down Enter\n"
                               "0.25 key up Enter\n";
        return path;
    }

    void SetUp() override
    {
        ViewTicks::SetUp();
        ASSERT_TRUE(server.listening());
        game.m_fsm.destroy();
        game.m_fsm.push(new NavyScreen(), false);
        s_handedOver.clear();
        setLinkOpener(recordHandOver);
        setSocialLinkServer(server.address());
        setSocialLinkTimeout(60000);
    }

    // One tick of the application: the phone's input, then the view's frame.
    void tick()
    {
        ASSERT_TRUE(phone.waitForFrame());
        for (platform::Event event; phone.pollEvent(event);)
            delegate.dispatch(event);
        view.drawView();
    }

    // Ticks until `done` (asked once after each tick), a generous while at most.
    template <typename Done> bool tickUntil(Done done)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        bool finished = done();
        while (!finished && std::chrono::steady_clock::now() < limit)
        {
            tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            finished = done();
        }
        return finished;
    }

    // Pixels of the view's frame, inside the indicator's frame and outside
    // it, brighter than the navy screen.
    void countBright(int& inside, int& outside)
    {
        std::vector<GLubyte> rgba(320 * 480 * 4);
        phone.screen().bind();
        glReadPixels(0, 0, 320, 480, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        inside = outside = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 320; ++x)
            {
                const GLubyte* p = &rgba[(static_cast<std::size_t>(479 - y) * 320 + x) * 4];
                if (p[0] < 90)
                    continue;
                const bool framed = x >= 140 && x < 180 && y >= 220 && y < 260;
                ++(framed ? inside : outside);
            }
    }

    RedirectServer server;
    mac_newAppDelegate delegate{view};

private:
    testsupport::TempDir m_folder;
};

} // namespace

// Pressed, the social link puts the large white indicator up at its frame,
// spinning over the game, and the window takes neither the script's tap nor
// its Enter key; once the server refuses, the window takes touches again
// and the alert says so. Neither the indicator nor the wait reached the
// screen before: the tap and the key both reached the game.
TEST_F(SocialLinkWait, TheIndicatorSpinsAndNothingReachesTheGameUntilTheRequestFails)
{
    twitterButton(0);
    ASSERT_TRUE(tickUntil([&] { return phone.time() > 0.3; }));
    ASSERT_TRUE(isSocialLinkRunning());
    EXPECT_TRUE(device.touches.empty()) << "the tap or the key reached the game";
    ASSERT_TRUE(gameindicator::shown());
    EXPECT_EQ(gameindicator::frame(), (toolkit::Rect{140, 220, 40, 40}));
    int inside = 0, outside = 0;
    countBright(inside, outside);
    EXPECT_GT(inside, 100) << "the indicator's spokes";
    EXPECT_EQ(outside, 0);

    server.close();
    ASSERT_TRUE(tickUntil([] { return gamealert::shown(); }));
    EXPECT_TRUE(platformState().windowInteraction);
    EXPECT_FALSE(gameindicator::shown());
    EXPECT_EQ(platformState().alert.message,
              "Cannot connect to server. No network found. Please try again later.");
    platform::MenuKeys keys;
    gamealert::listKeys(keys);
    ASSERT_FALSE(keys.taps.empty());
    const platform::ViewPoint button = platform::viewFromLandscape(
        platform::rotationFromDegrees(SCREEN_ROT), keys.taps.front().at.x, keys.taps.front().at.y);
    for (const platform::ViewPoint at : {button, platform::ViewPoint{160, 240}})
    {
        tapView(view, at);
        tick();
    }
    EXPECT_FALSE(gamealert::shown());
    EXPECT_EQ(device.touches.size(), 2u) << "the tap after the alert reaches the game";
}

// A link that comes back is handed over to the browser, and the window
// takes touches again from then on, the indicator gone.
TEST_F(SocialLinkWait, AReplyIsHandedOverAndTheWindowTakesTouchesAgain)
{
    twitterButton(0);
    tick();
    EXPECT_FALSE(platformState().windowInteraction);
    ASSERT_TRUE(tickUntil([&] { return server.answer("https://example.org/share"); }));
    ASSERT_TRUE(tickUntil([] { return !s_handedOver.empty(); }));
    EXPECT_EQ(s_handedOver, (std::vector<std::string>{"https://example.org/share"}));
    EXPECT_TRUE(platformState().windowInteraction);
    tick();
    EXPECT_FALSE(gameindicator::shown());
    int inside = 0, outside = 0;
    countBright(inside, outside);
    EXPECT_EQ(inside + outside, 0);
}

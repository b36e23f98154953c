#include "FakeGameClock.h"
#include "RecordingGameDevice.h"
#include "TestSupport.h"

#include "base/PlatformServices.h"
#include "base/PlatformState.h"
#include "base/ShellGlobals.h"
#include "base/SocialLink.h"
#include "base/State.h"
#include "promo/ZEL.h"
#include "shell/EAGLView.h"
#include "shell/Game.h"
#include "shell/GameAlert.h"

#include "platform/DesktopThumbs.h"
#include "platform/Event.h"
#include "platform/Platform.h"
#include "platform/toolkit/Window.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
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
    const auto tap = [this](platform::ViewPoint at)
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
    };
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

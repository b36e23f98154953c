/*
 * Puts the module's real catalogue and review pages on a 320 x 480 headless screen, and lets tests
 * drive them and look at the pixels. Time is simulated: run(), play() and runUntil() advance now_
 * by 1/60 second and step the window, and touches take effect through those same steps. Drawing is
 * separate, so drawFrame() must come before pixel(), litPixels() or saveFrame(), which read
 * whatever the bound framebuffer holds.
 */
#include "ScreenModule.h"

#include "HeadlessPhone.h"
#include "KeptPicture.h"

#include "promo/ZELCatalogView.h"
#include "promo/ZELGame.h"
#include "promo/ZELReviewView.h"
#include "promo/ZELcStr.h"

#include "platform/InputScript.h"
#include "platform/Keyboard.h"
#include "platform/Screenshot.h"
#include "platform/toolkit/GLView.h"
#include "platform/toolkit/RunLoop.h"
#include "platform/toolkit/TabBarController.h"
#include "platform/toolkit/TextEngine.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace promotest
{

// Binds the shared phone's screen on every call, but sets the font folder only when it differs.
// False means no usable GL or no ready fonts.
bool screenGL()
{
    testsupport::HeadlessPhone* phone = testsupport::HeadlessPhone::shared();
    if (phone == nullptr || !phone->complete())
        return false;
    phone->screen().bind();
    const std::string fonts = (testsupport::binDir() / "fonts").string();
    if (toolkit::TextEngine::shared().fontFolder() != fonts)
        toolkit::TextEngine::shared().setFontFolder(fonts);
    return toolkit::TextEngine::shared().ready();
}

// The module's own catalogue and review pages, drawn on the headless screen
// (bound before the window and its GL view are made).
static zel::PageMakers screenMakers()
{
    EXPECT_TRUE(screenGL()) << "no headless GL or no fonts in the bundle";
    // A copy of the current makers, so the cover-flow maker stays as it was.
    zel::PageMakers makers = ZEL::s_pageMakers;
    makers.catalog = zel::makeCatalogPage;
    makers.review = zel::makeReviewPage;
    return makers;
}

// screenMakers() is evaluated as the base's argument, so the screen is bound before IdleModule
// builds anything. The records, lists and counts are filled before InitTabs() makes the pages.
ScreenModule::ScreenModule(int games) : IdleModule(screenMakers())
{
    ZEL::s_mainGameShortTitle = u"Tennis";

    module_->m_gameCount = games;
    for (int i = 0; i < games; ++i)
    {
        ZELGame& record = game(i);
        char code[8];
        std::snprintf(code, sizeof(code), "G%03d", i);
        record.SetCode(code);
        const std::string name = "Game " + std::to_string(i);
        record.m_name = std::u16string(name.begin(), name.end());
        record.m_shortName = record.m_name;
        record.m_description = u"A game of the catalogue.";
        // Gives each icon its own colour: game 3 has red 49 and blue 246. Red wraps round from i =
        // 72, where 256 becomes 0.
        record.m_icon = solidImage(57, 57,
                                   {static_cast<std::uint8_t>(40 + i * 3), 200,
                                    static_cast<std::uint8_t>(255 - i * 3), 255});
        module_->m_catalogList[i] = &record;
        module_->m_nameList[i] = &record;
    }
    module_->m_catalogCount = games;
    module_->m_nameCount = games;
    module_->InitTabs(glView_.get());
    rebuildCatalogue();
}

zel::CatalogViewController& ScreenModule::catalog()
{
    // The reference cast throws std::bad_cast if the page is not the real one that screenMakers()
    // installs.
    return dynamic_cast<zel::CatalogScreen&>(*module_->m_catalogController).catalog();
}

zel::ReviewWriteViewController& ScreenModule::review()
{
    return dynamic_cast<zel::ReviewScreen&>(*module_->m_reviewController).review();
}

void ScreenModule::rebuildCatalogue()
{
    module_->savePricesStates();
    module_->m_catalogController->setGameList();
}

// Steps whole frames until the end time is reached: 1.0 / 60 gives exactly one, and zero gives
// none.
void ScreenModule::run(double seconds)
{
    const double end = now_ + seconds;
    while (now_ < end)
    {
        now_ += 1.0 / 60;
        window_->step(now_);
    }
}

void ScreenModule::selectTab(int index)
{
    module_->m_tabBarController->setSelectedIndex(index);
    run(0.5);
}

// A frame runs after each phase, so the window is stepped between the press and the release.
void ScreenModule::tap(float x, float y)
{
    window_->touch(toolkit::TouchPhase::Began, x, y);
    run(1.0 / 60);
    window_->touch(toolkit::TouchPhase::Ended, x, y);
    run(1.0 / 60);
}

// Entry times count from the moment of the call. Playing stops with the frame that takes the last
// entry, so use run() afterwards for anything that needs more time. A refused script adds a test
// failure and plays nothing.
bool ScreenModule::play(const std::string& text)
{
    platform::InputScript script;
    std::string error;
    if (!platform::parseInputScript(text, script, error))
    {
        ADD_FAILURE() << "script refused: " << error;
        return false;
    }
    const double start = now_;
    std::size_t next = 0;
    while (next < script.entries.size())
    {
        now_ += 1.0 / 60;
        // Takes every entry due by this frame, in script order. The small tolerance absorbs
        // rounding: an entry at 0.05 belongs to the third frame even if three added steps of 1/60
        // fall just short of it.
        while (next < script.entries.size() && start + script.entries[next].time <= now_ + 1e-9)
        {
            const platform::ScriptEntry& entry = script.entries[next++];
            if (entry.isTyping)
            {
                if (entry.typing == platform::Typing::Text)
                    platform::keyboard().type(entry.text);
                else
                    platform::keyboard().press(entry.typing);
            }
            else if (entry.event.type == platform::EventType::Touch)
            {
                const platform::TouchEvent& touch = entry.event.touch;
                const toolkit::TouchPhase phase =
                    touch.phase == platform::TouchPhase::Began   ? toolkit::TouchPhase::Began
                    : touch.phase == platform::TouchPhase::Moved ? toolkit::TouchPhase::Moved
                    : touch.phase == platform::TouchPhase::Ended ? toolkit::TouchPhase::Ended
                                                                 : toolkit::TouchPhase::Cancelled;
                window_->touch(phase, touch.x, touch.y, touch.tapCount);
            }
        }
        // Typing reaches the first responder after the frame's touches.
        platform::keyboard().deliver();
        window_->step(now_);
    }
    return true;
}

bool ScreenModule::runUntil(const std::function<bool()>& condition, int limitMs)
{
    // The limit counts passes, each sleeping at least 1 ms of real time so other threads can work,
    // while the simulated clock moves 1/60 second. With a limit of 600 the module sees ten seconds
    // pass.
    for (int waited = 0; waited < limitMs; ++waited)
    {
        if (condition())
            return true;
        now_ += 1.0 / 60;
        window_->step(now_);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
}

bool ScreenModule::drawFrame()
{
    if (!screenGL())
        return false;
    glViewport(0, 0, 320, 480);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    window_->draw();
    return true;
}

Rgba ScreenModule::pixel(float x, float y) const
{
    Rgba rgba{};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL counts rows from the bottom, so window row 0 is read from row 479.
    glReadPixels(static_cast<GLint>(x), 479 - static_cast<GLint>(y), 1, 1, GL_RGBA,
                 GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

void ScreenModule::saveFrame(const std::string& name) const
{
    std::vector<std::uint8_t> rgba(320u * 480u * 4u);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 320, 480, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<irr::u8> topDown(rgba.size());
    // Reverses the row order, since GL returns the bottom row first and the picture is written
    // from the top.
    for (int y = 0; y < 480; ++y)
        std::copy_n(&rgba[static_cast<std::size_t>(479 - y) * 320 * 4], 320 * 4,
                    &topDown[static_cast<std::size_t>(y) * 320 * 4]);
    EXPECT_TRUE(platform::writePng(testsupport::keptPicture(name), topDown, 320, 480));
}

int ScreenModule::litPixels(const toolkit::Rect& rect, int level) const
{
    const int w = static_cast<int>(rect.width);
    const int h = static_cast<int>(rect.height);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The start row is the rectangle's lower edge: y 100 with height 20 reads GL rows 360 to 379.
    glReadPixels(static_cast<GLint>(rect.x), 480 - static_cast<GLint>(rect.y) - h, w, h, GL_RGBA,
                 GL_UNSIGNED_BYTE, rgba.data());
    int count = 0;
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        count += rgba[i] > level || rgba[i + 1] > level || rgba[i + 2] > level ? 1 : 0;
    return count;
}

} // namespace promotest

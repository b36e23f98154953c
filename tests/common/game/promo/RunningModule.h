// The running module in tests: the bundle `tennis-data promo` makes, a
// headless GL screen, the toolkit's window and GL view, a driven clock, and
// stand-ins for the network and for the pages that record what the core
// asks of them.
#pragma once

#include "PromoFixtures.h"

#include "promo/ZEL.h"
#include "promo/ZELLinkGrabber.h"
#include "promo/ZELUpdater.h"

#include "platform/Platform.h"
#include "platform/toolkit/GLView.h"
#include "platform/toolkit/ViewController.h"
#include "platform/toolkit/Window.h"

#include <memory>
#include <string>
#include <vector>

namespace promotest
{

// The folder of the promotion bundle, made once per test run; empty when
// the tool failed.
const std::string& promoBundle();

class FakeUpdater : public ZELUpdater
{
public:
    void initAndDownloadConfig() override
    {
        ++configDownloads;
        state = 1;
    }
    void UpdateGame(ZELGame* game) override
    {
        updated.push_back(game);
        state = 3;
    }
    void CancelConnection() override { ++cancels; }

    int configDownloads = 0;
    int cancels = 0;
    std::vector<ZELGame*> updated;
};

class FakeLinkGrabber : public ZELLinkGrabber
{
public:
    void pokeConnectivity() override
    {
        ++pokes;
        status = 3;
    }
    void getRedirectLink(const std::string& url) override
    {
        links.push_back(url);
        status = 1;
    }
    void poll() override {}
    // With `handsOver` the link goes to the application's real opener.
    bool openFinalLink() const override
    {
        ++opened;
        return handsOver ? ZELLinkGrabber::openFinalLink() : true;
    }
    int handOverStatus() const override
    {
        return handsOver ? ZELLinkGrabber::handOverStatus() : handOver;
    }

    bool handsOver = false;
    // The stood-in opener: 1 running, 2 returned, -1 failed.
    int handOver = 1;
    int pokes = 0;
    mutable int opened = 0;
    std::vector<std::string> links;
};

// What the core told the pages, one line a call: "featured show",
// "whats-new setGame COMT", "catalogue setGameList", "review setGameList 3".
using PageLog = std::vector<std::string>;

// A headless screen, the window with its GL view, the fakes and the driven
// clock, set up for one module; the module itself is made by `open`.
class ModuleRun
{
public:
    // With `installDate` the writable folder holds "dateI".
    explicit ModuleRun(bool installDate = true);
    ~ModuleRun();
    ModuleRun(const ModuleRun&) = delete;
    ModuleRun& operator=(const ModuleRun&) = delete;

    bool ready() const { return ready_; }
    ZEL& open(int language = 0);
    void close();
    ZEL& module() { return *module_; }
    int frame() { return module_->PaintZEL(); }
    // Frames until the state is reached, at most `limit`; false when not.
    bool runTo(ZELState state, int limit = 20);
    // From construction to browsing the featured page.
    bool browse();

    FakeUpdater& updater() { return *static_cast<FakeUpdater*>(module_->m_updater.get()); }
    FakeLinkGrabber& links()
    {
        return *static_cast<FakeLinkGrabber*>(module_->m_linkGrabber.get());
    }
    bool logged(const std::string& line) const;
    // A frame, the screenshot thread it may start run to its end, and the
    // frame that tells the pages.
    void settleScreenshots();

    double now = 1000.0;
    PageLog log;
    bool shouldRender = true;
    platform::Platform phone;
    std::shared_ptr<toolkit::Window> window;
    std::shared_ptr<toolkit::GLView> glView;
    PromoFolders folders;

private:
    bool ready_ = false;
    std::unique_ptr<ZEL> module_;
};

} // namespace promotest

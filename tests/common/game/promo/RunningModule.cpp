/*
 * Runs the whole promotion module without a network or real pages. ModuleRun opens a headless
 * screen, installs a driven clock, fakes and recording pages through the static hooks of ZEL, and
 * then open() builds the module from them. Each frame() paints once, and the recording pages
 * append the calls they get to the shared log, which logged() searches. The hooks capture the
 * ModuleRun itself, so its destructor puts the defaults back.
 */
#include "RunningModule.h"

#include "base/ShellGlobals.h"
#include "promo/ZELGame.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace promotest
{

const std::string& promoBundle()
{
    static testsupport::TempDir* folder = new testsupport::TempDir;
    // Runs the tool on the first call only. A failure is remembered as an empty path and not tried
    // again, and folder is never deleted, so it lasts as long as the process.
    static const std::string path = []
    {
        const std::string tool = (testsupport::binDir() / "tennis-data").string();
        const std::string data = (testsupport::sourceDir() / "data").string();
        const bool built = testsupport::runCommand(tool + " promo '" + data + "' '" +
                                                   folder->path().string() + "' > /dev/null") == 0;
        return built ? folder->path().string() : std::string();
    }();
    return path;
}

namespace
{

class RecordingController final : public toolkit::ViewController
{
public:
    explicit RecordingController(int viewId) : m_viewId(viewId) {}

    void viewWillAppear(bool animated) override
    {
        toolkit::ViewController::viewWillAppear(animated);
        // Writes the page's id into the running module when its view appears; the pointer is null
        // when no module exists.
        if (ZEL::s_zelInstance != nullptr)
            ZEL::s_zelInstance->m_viewId = m_viewId;
    }

private:
    int m_viewId;
};

class RecordingCoverFlow final : public zel::CoverFlowPage
{
public:
    // Id 0 logs as "featured" and any other id as "whats-new".
    RecordingCoverFlow(ModuleRun& run, int viewId)
        : m_run(run), m_name(viewId == 0 ? "featured" : "whats-new"),
          m_controller(std::make_shared<RecordingController>(viewId))
    {
    }

    toolkit::ViewController* controller() override { return m_controller.get(); }
    bool shouldRender() override { return m_run.shouldRender; }
    void grayScreen() override { note("grayScreen"); }
    void setGame(ZELGame* game) override
    {
        // A null game is logged as "none", for example "featured setGame none".
        note(std::string("setGame ") + (game != nullptr ? game->GetCode() : "none"));
    }
    void killTimer() override { note("killTimer"); }
    void show() override { note("show"); }
    void enableBackButton() override { note("enableBackButton"); }
    void openGameInformation() override { note("openGameInformation"); }

private:
    void note(const std::string& call) { m_run.log.push_back(m_name + " " + call); }

    ModuleRun& m_run;
    std::string m_name;
    std::shared_ptr<RecordingController> m_controller;
};

class RecordingCatalog final : public zel::CatalogPage
{
public:
    explicit RecordingCatalog(ModuleRun& run) : m_run(run) {}

    toolkit::ViewController* controller() override { return m_controller.get(); }
    void setGameList() override { m_run.log.push_back("catalogue setGameList"); }
    void unhighlightIcons() override { m_run.log.push_back("catalogue unhighlightIcons"); }
    void removeViews() override { m_run.log.push_back("catalogue removeViews"); }

private:
    ModuleRun& m_run;
    std::shared_ptr<RecordingController> m_controller = std::make_shared<RecordingController>(2);
};

class RecordingReview final : public zel::ReviewPage
{
public:
    explicit RecordingReview(ModuleRun& run) : m_run(run) {}

    toolkit::ViewController* controller() override { return m_controller.get(); }
    void setGameList(ZELGame* const*, int count) override
    {
        m_run.log.push_back("review setGameList " + std::to_string(count));
    }
    void removeViews() override { m_run.log.push_back("review removeViews"); }

private:
    ModuleRun& m_run;
    std::shared_ptr<RecordingController> m_controller = std::make_shared<RecordingController>(3);
};

} // namespace

ModuleRun::ModuleRun(bool installDate)
{
    platform::PlatformOptions options;
    options.headless = true;
    options.fixedFrameTime = 1.0 / 60.0;
    // Leaving early keeps ready_ false and the hooks untouched, so a test must check ready()
    // before open().
    if (promoBundle().empty() || !phone.open(options))
        return;
    phone.makeCurrent();
    phone.screen().bind();
    // Replaces the source path that the folders member set to its own temporary folder; that
    // member's destructor later restores the path from before both.
    std::snprintf(g_SourcePath, sizeof(g_SourcePath), "%s", promoBundle().c_str());
    if (installDate)
        folders.writeDocument("dateI", bytesOf("2026-12-16_09:00:00"));
    window = std::make_shared<toolkit::Window>();
    window->makeKey();
    glView = std::make_shared<toolkit::GLView>(toolkit::Rect{0, 0, 320, 480});
    window->addSubview(glView);
    ZEL::s_clock = [this] { return now; };
    ZEL::s_makeUpdater = [] { return std::make_unique<FakeUpdater>(); };
    ZEL::s_makeLinkGrabber = [] { return std::make_unique<FakeLinkGrabber>(); };
    ZEL::s_pageMakers.coverFlow = [this](toolkit::View*, int, int viewId)
    { return std::make_unique<RecordingCoverFlow>(*this, viewId); };
    ZEL::s_pageMakers.catalog = [this](const zel::ImagePtr&)
    { return std::make_unique<RecordingCatalog>(*this); };
    ZEL::s_pageMakers.review = [this](const zel::ImagePtr&)
    { return std::make_unique<RecordingReview>(*this); };
    ready_ = true;
}

// The module goes first, while the window, the clock and the log it uses still exist. The hooks
// are then reset because their lambdas hold this object's address.
ModuleRun::~ModuleRun()
{
    close();
    ZEL::s_clock = nullptr;
    ZEL::s_makeUpdater = [] { return std::make_unique<ZELUpdater>(); };
    ZEL::s_makeLinkGrabber = [] { return std::make_unique<ZELLinkGrabber>(); };
    ZEL::s_pageMakers = zel::PageMakers{};
}

ZEL& ModuleRun::open(int language)
{
    // The new module is built before the assignment destroys an earlier one, so call close() first
    // if the two must not overlap.
    module_ = std::make_unique<ZEL>(nullptr, window.get(), glView.get(), language);
    return *module_;
}

void ModuleRun::close()
{
    // Makes this run's GL context current, so that any GL call made while the module is destroyed
    // reaches it.
    if (module_ != nullptr)
        phone.makeCurrent();
    module_.reset();
}

// Checks the state before each frame, so a state already reached costs none.
bool ModuleRun::runTo(ZELState state, int limit)
{
    for (int i = 0; i < limit && module_->getState() != state; ++i)
        frame();
    return module_->getState() == state;
}

bool ModuleRun::browse()
{
    open();
    if (!runTo(STATE_WAIT_POKE))
        return false;
    // Set only once the module is waiting: pokeConnectivity() of the fake writes 3, which would
    // overwrite an earlier value. The updater's state below follows the same rule, as
    // initAndDownloadConfig() writes 1.
    links().status = 0;
    if (!runTo(STATE_WAIT_CONFIG))
        return false;
    updater().state = 2;
    return runTo(STATE_BROWSE);
}

bool ModuleRun::logged(const std::string& line) const
{
    for (const std::string& entry : log)
        if (entry == line)
            return true;
    return false;
}

void ModuleRun::settleScreenshots()
{
    frame();
    // Sleeps without painting for about five seconds at most. The last frame runs even if the flag
    // is still set, and no failure is recorded here.
    for (int i = 0; i < 5000 && module_->m_loadingScreenshots; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    frame();
}

} // namespace promotest

// A resolved buy link handed to the desktop's opener while the game runs on:
// a stand-in "xdg-open" on PATH, in a temporary folder, records the
// arguments it got and waits at a FIFO for the exit status the test gives
// it. The application stays inactive while it runs; once it has returned
// the module browses again, or shows the link's failure text.
#include "RunningModule.h"

#include "base/LinkHandOver.h"
#include "promo/ZELcStr.h"
#include "shell/AppDelegate.h"
#include "shell/EAGLView.h"

#include "platform/toolkit/ActivityIndicator.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace promotest;
namespace fs = std::filesystem;

namespace
{

// Characters a shell would act on: the link must arrive as it was sent.
constexpr const char* kResolvedLink = "https://store.example/app?id=TILE&from=BS;echo$IFS'x'|*(1)";

class PromoLinkOpener : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(run.ready()) << "no bundle or no headless GL";
        if (const char* path = std::getenv("PATH"))
            m_previousPath = path;
        ASSERT_EQ(mkfifo(gate().c_str(), 0600), 0);
        ASSERT_TRUE(run.browse());
        run.links().handsOver = true;
        m_zel = &run.module();
    }
    void TearDown() override
    {
        m_zel = nullptr;
        ::setenv("PATH", m_previousPath.c_str(), 1);
        // An opener still waiting at its gate is let go.
        if (linkHandOver().running())
            release(1);
        for (int i = 0; i < 5000 && linkHandOver().poll() == LinkHandOver::State::Running; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    std::string gate() const { return bin.file("gate"); }
    std::string record() const { return bin.file("arguments"); }
    // The stand-in opener on PATH, or nothing there at all.
    void installOpener(bool present)
    {
        if (present)
        {
            const std::string script = bin.file(LinkHandOver::kOpener);
            std::ofstream(script) << "#!/bin/sh\n"
                                     "printf '%s\\n' \"$#\" \"$@\" > '"
                                  << record() << ".part'\n"
                                  << "mv '" << record() << ".part' '" << record() << "'\n"
                                  << "read status < '" << gate() << "'\n"
                                  << "exit \"$status\"\n";
            fs::permissions(script, fs::perms::owner_all);
        }
        ::setenv("PATH", (bin.path().string() + (present ? ":" + m_previousPath : "")).c_str(), 1);
    }
    // The opener is let go with that exit status.
    void release(int status) { std::ofstream(gate()) << status << "\n"; }
    // One tick of the application: the hand-over followed, then the frame.
    void tick()
    {
        application.followLinkHandOver();
        run.frame();
    }
    bool tickUntil(const std::function<bool()>& done)
    {
        for (int i = 0; i < 5000 && !done(); ++i)
        {
            tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    // The buy link asked for and resolved to `kResolvedLink`.
    void openBuyLink()
    {
        run.module().openUrl("http://127.0.0.1:8780/redir/?game=TILE", false, 8);
        ASSERT_EQ(run.module().getState(), STATE_OPEN_LINK);
        std::snprintf(run.links().finalLink, sizeof(run.links().finalLink), "%s", kResolvedLink);
        run.links().status = 2;
    }
    void expectBrowsingAgain(ZELState from)
    {
        EXPECT_EQ(run.module().getState(), from);
        EXPECT_FALSE(AppPaused) << "active again";
        EXPECT_DOUBLE_EQ(view.getAnimationInterval(), 1.0 / 60.0);
        EXPECT_TRUE(run.window->userInteractionEnabled());
        EXPECT_TRUE(run.module().m_linkIdle);
        EXPECT_EQ(run.module().m_activityIndicator->alpha(), 0.0f);
    }
    std::string shownMessage() const
    {
        const auto& alerts = run.window->alerts();
        return alerts.empty() ? "<none>" : alerts.back()->message();
    }

    ModuleRun run;
    EAGLView view{run.phone};
    mac_newAppDelegate application{view};
    testsupport::TempDir bin;

private:
    std::string m_previousPath;
};

TEST_F(PromoLinkOpener, TheApplicationIsAwayWhileTheOpenerRunsAndBrowsesAgainAfter)
{
    struct Case
    {
        const char* what;
        int exitStatus;
        bool alert;
    };
    const Case cases[] = {
        {"the opener returned", 0, false},
        {"the opener failed", 4, true},
    };
    installOpener(true);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        fs::remove(record());
        run.module().setState(STATE_BROWSE);
        const std::size_t alerts = run.window->alerts().size();
        openBuyLink();
        ASSERT_TRUE(tickUntil([&] { return fs::exists(record()); })) << "the opener started";
        tick();
        EXPECT_EQ(testsupport::readTextFile(record()), std::string("1\n") + kResolvedLink + "\n")
            << "one argument, the link as it was";
        EXPECT_TRUE(AppPaused) << "the application resigned for the link";
        EXPECT_DOUBLE_EQ(view.getAnimationInterval(), 0.2);
        EXPECT_EQ(run.module().getState(), STATE_OPEN_LINK);
        EXPECT_FALSE(run.window->userInteractionEnabled());
        EXPECT_TRUE(run.logged("catalogue unhighlightIcons")) << "the module was told";

        release(c.exitStatus);
        ASSERT_TRUE(tickUntil([&] { return run.module().getState() != STATE_OPEN_LINK; }));
        expectBrowsingAgain(STATE_BROWSE);
        if (c.alert)
            EXPECT_EQ(shownMessage(), zel::utf8(ZELcStr::GetNSString(8)));
        else
            EXPECT_EQ(run.window->alerts().size(), alerts) << "no alert";
    }
}

TEST_F(PromoLinkOpener, NoOpenerOnThePathShowsTheFailureTextAtOnce)
{
    installOpener(false);
    run.module().setState(STATE_SCROLL);
    openBuyLink();
    run.frame();
    EXPECT_EQ(run.module().getState(), STATE_SCROLL) << "back where the link was asked";
    EXPECT_EQ(shownMessage(), zel::utf8(ZELcStr::GetNSString(8)));
    EXPECT_EQ(linkHandOver().state(), LinkHandOver::State::Failed);
    application.followLinkHandOver();
    EXPECT_FALSE(AppPaused) << "away and back in one tick";
    EXPECT_TRUE(run.logged("catalogue unhighlightIcons")) << "the module was told";
    EXPECT_TRUE(run.window->userInteractionEnabled());
    EXPECT_TRUE(run.module().m_linkIdle);
}

TEST(LinkHandOver, OnlyWebLinksAreHandedOver)
{
    const char* const refused[] = {
        "file:///etc/passwd",
        "javascript:alert(1)",
        "--help",
        "http://",
        "https://a.example/b c",
        "",
    };
    LinkHandOver handOver;
    for (const char* link : refused)
    {
        EXPECT_FALSE(handOver.start(link)) << link;
        EXPECT_EQ(handOver.state(), LinkHandOver::State::Failed) << link;
    }
    EXPECT_EQ(handOver.started(), std::size(refused)) << "each counts as a hand-over";
}

} // namespace

// The module's state machine with the network and the pages stood in for and
// a driven clock: initialisation, the waits, reading, browsing, links, the
// corner code, the notifications and closing.
#include "RunningModule.h"

#include "base/PlatformState.h"
#include "promo/ZELGame.h"
#include "promo/ZELcStr.h"

#include "platform/Log.h"
#include "platform/toolkit/ActivityIndicator.h"
#include "platform/toolkit/TabBarController.h"

#include <gtest/gtest.h>

using namespace promotest;

namespace
{

// Each test steps the module by hand: run.frame() paints once and returns 1 when the module is
// done, run.now is the clock, and the answers of the network are set through links() and
// updater(). Opening starts the module in STATE_INIT; runTo and browse bring it to a later state.
// The helpers below read the last alert and send touches.
class PromoCore : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(run.ready()) << "no bundle or no headless GL"; }

    ZEL& zel() { return run.module(); }
    // The alert shown last.
    struct Shown
    {
        std::string title, message, button;
    };
    Shown alert() const
    {
        const auto& alerts = run.window->alerts();
        if (alerts.empty())
            return {"<none>", "<none>", "<none>"};
        return {alerts.back()->title(), alerts.back()->message(), alerts.back()->buttonTitle()};
    }
    void touchAt(float x, float y, int phase = 0)
    {
        zel::Touch touch;
        touch.phase = phase;
        // The previous position equals the current one, so the touch arrives without any movement.
        touch.x = touch.previousX = x;
        touch.y = touch.previousY = y;
        touch.tapCount = 1;
        zel().handleTouch(touch);
    }
    // The corner code's zones: '1' bottom left, '2' bottom right, '3' elsewhere.
    void touchZone(char zone)
    {
        // These points must stay inside the zones that ZEL::getCorner works out, or typeCornerCode
        // would send a different sequence.
        if (zone == '1')
            touchAt(10, 400);
        else if (zone == '2')
            touchAt(300, 450);
        else
            touchAt(160, 100);
    }
    void typeCornerCode()
    {
        for (const char* c = zel::kCornerCode; *c != '\0'; ++c)
            touchZone(*c);
    }

    ModuleRun run;
};

TEST_F(PromoCore, InitialisationTakesFourFramesThenPokes)
{
    ZEL& module = run.open();
    EXPECT_EQ(module.getState(), STATE_INIT);
    // The state stays STATE_INIT for three frames while m_subStep counts them, and the fourth
    // frame moves on. run.frame() returns 0 throughout, as 1 would mean that the module has
    // finished.
    for (int frame = 1; frame <= 3; ++frame)
    {
        EXPECT_EQ(run.frame(), 0);
        EXPECT_EQ(module.getState(), STATE_INIT) << "frame " << frame;
        EXPECT_EQ(module.m_subStep, frame);
    }
    ASSERT_NE(module.m_activityIndicator, nullptr);
    // A square of 40 points starting at 140 is centred on the 320-point screen.
    EXPECT_EQ(module.m_activityIndicator->frame(), (toolkit::Rect{140, 260, 40, 40}));
    EXPECT_EQ(module.m_activityIndicator->superview(), run.glView.get());
    EXPECT_TRUE(module.m_activityIndicator->isAnimating());
    EXPECT_STREQ(ZEL::s_zelDataGame, "TENS") << "the identity is read on the third frame";

    EXPECT_EQ(run.frame(), 0);
    EXPECT_EQ(module.getState(), STATE_WAIT_POKE);
    EXPECT_EQ(run.links().pokes, 1);
    // Touches are shut off while loading, both on the window and in the platform state; they come
    // back on when browsing begins.
    EXPECT_FALSE(run.window->userInteractionEnabled());
    EXPECT_FALSE(platformState().windowInteraction);
    ASSERT_NE(module.m_tabBarController, nullptr);
    const auto& pages = module.m_tabBarController->viewControllers();
    // Stops the test before the indexing below could run past the end. The order of the pages
    // gives the tab numbers: 0 featured, 1 what's new, 2 catalogue, 3 review.
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_EQ(pages[0].get(), module.m_featuredController->controller());
    EXPECT_EQ(pages[1].get(), module.m_whatsNewController->controller());
    EXPECT_EQ(pages[2].get(), module.m_catalogController->controller());
    EXPECT_EQ(pages[3].get(), module.m_reviewController->controller());
    for (const auto& page : pages)
        EXPECT_FALSE(page->tabBarItem().enabled);
    EXPECT_EQ(module.m_tabBarController->view()->superview(), run.window.get());
    EXPECT_EQ(module.m_viewId, 0) << "the featured page appeared first";
}

TEST_F(PromoCore, ThePokesEndStartsTheConfigurationDownload)
{
    run.open();
    ASSERT_TRUE(run.runTo(STATE_WAIT_POKE));
    run.frame();
    run.frame();
    EXPECT_EQ(zel().getState(), STATE_WAIT_POKE) << "still poking";
    EXPECT_EQ(run.updater().configDownloads, 0);
    // The wait ends on an answer, whether good or bad, and the download is started exactly once on
    // leaving it. Without that a missing network would keep the module from loading.
    run.links().status = -1;
    run.frame();
    EXPECT_EQ(zel().getState(), STATE_WAIT_CONFIG) << "a failed poke goes on all the same";
    EXPECT_EQ(run.updater().configDownloads, 1);
}

TEST_F(PromoCore, TheConfigurationWaitEndsOnItsAnswerOrPastSixteenSeconds)
{
    struct Case
    {
        int updaterState;
        double after;
        bool leaves;
    };
    // Updater states 2 and -1 are final and end the wait at once. States 0 and 1 go on until more
    // than 16 seconds have passed: exactly 16.0 still waits, 16.001 leaves. State 3 isn't subject
    // to the limit and waits even after 100 seconds.
    const Case cases[] = {
        {2, 0.0, true},   {-1, 0.0, true}, {1, 16.0, false},  {1, 16.001, true},
        {0, 15.9, false}, {0, 16.5, true}, {3, 100.0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "updater " << c.updaterState << " after " << c.after);
        // Each case gets a new module, because the state reached in one would otherwise carry over
        // into the next.
        run.close();
        run.open();
        ASSERT_TRUE(run.runTo(STATE_WAIT_POKE));
        run.links().status = 0;
        ASSERT_TRUE(run.runTo(STATE_WAIT_CONFIG));
        // The limit counts from entry into the state, so the clock is set relative to this moment
        // and not to the start of the module.
        const double entered = run.now;
        run.updater().state = c.updaterState;
        run.now = entered + c.after;
        run.frame();
        EXPECT_EQ(zel().getState() == STATE_READ_CONFIG, c.leaves);
    }
}

TEST_F(PromoCore, ReadingTakesTwoFramesAndBuildsTheLists)
{
    run.open();
    ASSERT_TRUE(run.runTo(STATE_WAIT_POKE));
    run.links().status = 0;
    ASSERT_TRUE(run.runTo(STATE_WAIT_CONFIG));
    run.updater().state = 2;
    run.frame();
    ASSERT_EQ(zel().getState(), STATE_READ_CONFIG);
    // The first frame in this state only lets the loading screen appear, and m_gameCount is still
    // 0. The reading happens in the next one, which would otherwise hold up the screen before
    // anything was shown.
    run.frame();
    EXPECT_EQ(zel().getState(), STATE_READ_CONFIG) << "the loading screen shows once";
    EXPECT_EQ(zel().m_gameCount, 0);
    run.frame();
    EXPECT_EQ(zel().getState(), STATE_BROWSE);
    // The configuration the program carries: the games it ships.
    EXPECT_EQ(zel().m_gameCount, 3);
    // Sorted by name; the featured list centred on its best.
    EXPECT_EQ(std::string(zel().m_games[0]->GetCode()), "COMT");
    EXPECT_EQ(std::string(zel().m_games[2]->GetCode()), "TILE");
    ASSERT_EQ(zel().m_featuredCount, 3);
    // Three featured games put the best one at 3 / 2 = 1. Slot 1 of m_selected belongs to the
    // featured list and points at the same place.
    EXPECT_EQ(std::string(zel().m_featuredList[1]->GetCode()), "TILE");
    EXPECT_EQ(zel().m_selected[1], 1);
    EXPECT_TRUE(run.window->userInteractionEnabled());
    EXPECT_EQ(zel().m_activityIndicator->alpha(), 0.0f);
    EXPECT_TRUE(run.logged("featured show"));
    EXPECT_TRUE(run.logged("catalogue setGameList"));
    EXPECT_TRUE(run.logged("review setGameList 3"));
    EXPECT_TRUE(run.logged("featured enableBackButton"));
    for (const auto& page : zel().m_tabBarController->viewControllers())
        EXPECT_TRUE(page->tabBarItem().enabled);
    EXPECT_FALSE(zel().m_curPos.empty()) << "the cover arrays are made";
}

TEST_F(PromoCore, PacksDownloadInTurnAndTheDownloadPassEndsInARefresh)
{
    ASSERT_TRUE(run.browse());
    run.updater().wifiAvailable = true;
    // With two packs missing, a frame starts one download only, for the first missing game in list
    // order.
    zel().m_games[1]->m_available = false;
    zel().m_games[2]->m_available = false;
    run.frame();
    ASSERT_EQ(run.updater().updated.size(), 1u);
    EXPECT_STREQ(run.updater().updated[0]->GetCode(), "DUNE") << "the first one not available";

    // Every pack there: the pass marks 3, then 4, then ends without a refresh.
    for (auto& game : zel().m_games)
        game->m_available = true;
    run.updater().state = 2;
    run.frame();
    EXPECT_EQ(zel().m_downloadPass, 3);
    run.frame();
    EXPECT_EQ(zel().m_downloadPass, 4);
    // Set by hand to act as two finished packs. At the end of the pass a count above zero leads to
    // STATE_REFRESH, which resets it to 0.
    zel().m_packsDownloaded = 2;
    run.frame();
    EXPECT_EQ(zel().m_downloadPass, -1);
    EXPECT_EQ(zel().getState(), STATE_REFRESH);
    EXPECT_EQ(zel().m_packsDownloaded, 0);
    EXPECT_EQ(zel().m_activityIndicator->alpha(), 1.0f);
    // The refresh takes one frame. Setting m_shownScreenshotsIndex to -1 matches no position,
    // which makes the next frames load the screenshots again.
    run.frame();
    EXPECT_EQ(zel().getState(), STATE_BROWSE);
    EXPECT_EQ(zel().m_shownScreenshotsIndex, -1) << "the screenshots load again";
    EXPECT_EQ(zel().m_activityIndicator->alpha(), 0.0f);
}

TEST_F(PromoCore, APackFromTheDownloadThreadRefreshesOnTheMainThread)
{
    ASSERT_TRUE(run.browse());
    // The flag is all that is set from outside. The frame turns it into a change of state and
    // clears it, so the state and the pages are touched on the main thread alone.
    zel().m_refreshRequested = true;
    run.frame();
    EXPECT_EQ(zel().getState(), STATE_REFRESH);
    EXPECT_FALSE(zel().m_refreshRequested);
    run.frame();
    EXPECT_EQ(zel().getState(), STATE_BROWSE);
}

TEST_F(PromoCore, TheSelectedGamesScreenshotsReachBothCoverFlowPages)
{
    ASSERT_TRUE(run.browse());
    run.settleScreenshots();
    EXPECT_TRUE(run.logged("featured grayScreen"));
    EXPECT_TRUE(run.logged("whats-new setGame TILE"));
    EXPECT_TRUE(run.logged("featured setGame TILE"));
    EXPECT_EQ(zel().m_shownScreenshotsIndex, 1);
    // Kept before the selection changes, so that the same game can be checked for having released
    // its screenshots.
    ZELGame* selected = zel().m_featuredList[1];
    EXPECT_NE(selected->GetScreenshot(0), nullptr);

    // Empties the log so that the next check can't be met by an earlier line.
    run.log.clear();
    zel().m_selected[1] = 0;
    run.frame();
    run.settleScreenshots();
    EXPECT_TRUE(run.logged("featured setGame COMT"));
    EXPECT_EQ(selected->GetScreenshot(0), nullptr) << "a game no page selects lets go of them";
}

TEST_F(PromoCore, AFailedLinkShowsItsTextAndReturnsToTheStateItCameFrom)
{
    ASSERT_TRUE(run.browse());
    // Both states are tried because the module has to remember where the link was opened, and not
    // simply go back to browsing.
    for (ZELState from : {STATE_BROWSE, STATE_SCROLL})
    {
        SCOPED_TRACE(from);
        zel().setState(from);
        // The last argument is the number of the text shown if the link fails, here 9. Text 16 is
        // the label of the alert's button.
        zel().openUrl("http://links.example/video?g=COMT", false, 9);
        EXPECT_EQ(zel().getState(), STATE_OPEN_LINK);
        EXPECT_FALSE(run.window->userInteractionEnabled());
        ASSERT_FALSE(run.links().links.empty());
        EXPECT_EQ(run.links().links.back(), "http://links.example/video?g=COMT");
        // The state machine advances while painting, so painting must go on or the link's answer
        // would never be picked up.
        EXPECT_TRUE(zel().MustRender());
        run.frame();
        EXPECT_EQ(zel().getState(), STATE_OPEN_LINK) << "resolving";
        EXPECT_EQ(zel().m_activityIndicator->alpha(), 1.0f);
        // Failure undoes all that opening the link did: the state, the touches, the indicator and
        // m_linkIdle, which allows the next link.
        run.links().status = -1;
        run.frame();
        EXPECT_EQ(zel().getState(), from);
        EXPECT_EQ(alert().title, "");
        EXPECT_EQ(alert().message, zel::utf8(ZELcStr::GetNSString(9)));
        EXPECT_EQ(alert().button, zel::utf8(ZELcStr::GetNSString(16)));
        EXPECT_FALSE(alert().message.empty());
        EXPECT_TRUE(zel().m_linkIdle);
        EXPECT_TRUE(run.window->userInteractionEnabled());
        EXPECT_EQ(zel().m_activityIndicator->alpha(), 0.0f);
    }
}

TEST_F(PromoCore, LinksWhilePendingAreIgnoredAndAResolvedOneOpensOnce)
{
    ASSERT_TRUE(run.browse());
    zel().openUrl("http://links.example/buy?g=TILE", false, 8);
    // Comes while the first link is still pending, so it is dropped whole: no second request is
    // made, and the failure text stays 8 and not 9.
    zel().openUrl("http://links.example/video?g=DUNE", false, 9);
    ASSERT_EQ(run.links().links.size(), 1u);
    EXPECT_EQ(zel().m_failTextId, 8);
    run.links().status = 2;
    run.frame();
    // A second frame with the same resolved status checks that the link isn't opened again.
    run.frame();
    EXPECT_EQ(run.links().opened, 1);
    EXPECT_TRUE(zel().m_linkOpened);
    EXPECT_EQ(zel().getState(), STATE_OPEN_LINK) << "the system leaves for the link";

    zel().HideNotify();
    EXPECT_FALSE(run.window->userInteractionEnabled());
    EXPECT_TRUE(run.logged("catalogue unhighlightIcons"));
    zel().ShowNotify();
    EXPECT_FALSE(run.window->userInteractionEnabled()) << "an opened link keeps the pages shut";
}

TEST_F(PromoCore, AnOpenedLinkComesBackToTheStateItCameFromWhenItsOpenerEnds)
{
    struct Case
    {
        const char* what;
        ZELState from;
        int handOver;
        int failText;
    };
    // handOver is 1 while the opener runs, 2 once it has returned and -1 if it failed. Only the
    // failure shows an alert, and the two cases start from different states to show that each is
    // restored.
    const Case cases[] = {
        {"the opener returned", STATE_BROWSE, 2, 0},
        {"the opener failed", STATE_SCROLL, -1, 9},
    };
    ASSERT_TRUE(run.browse());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        zel().setState(c.from);
        // The window keeps all alerts from earlier cases, so "no alert" is tested as an unchanged
        // count.
        const std::size_t alerts = run.window->alerts().size();
        zel().openUrl("http://links.example/video?g=COMT", false, 9);
        run.links().status = 2;
        run.links().handOver = 1;
        run.frame();
        run.frame();
        ASSERT_TRUE(zel().m_linkOpened);
        EXPECT_EQ(zel().getState(), STATE_OPEN_LINK) << "while the opener runs";
        // A return to the front while the opener still runs must not turn touches on; that waits
        // for the opener to end.
        zel().ShowNotify();
        EXPECT_FALSE(run.window->userInteractionEnabled());
        run.links().handOver = c.handOver;
        run.frame();
        EXPECT_EQ(zel().getState(), c.from);
        EXPECT_FALSE(zel().m_linkOpened);
        EXPECT_TRUE(zel().m_linkIdle) << "the next link is taken";
        EXPECT_TRUE(run.window->userInteractionEnabled());
        EXPECT_EQ(zel().m_activityIndicator->alpha(), 0.0f);
        if (c.failText == 0)
            EXPECT_EQ(run.window->alerts().size(), alerts) << "no alert";
        else
            EXPECT_EQ(alert().message, zel::utf8(ZELcStr::GetNSString(c.failText)));
        // Both cases use one module, so the count adds up: 1 after the first case, 2 after the
        // second. The subtraction gives the case's index and needs c to be a reference into the
        // array.
        EXPECT_EQ(run.links().opened, static_cast<int>(&c - cases) + 1) << "opened once";
    }
}

TEST_F(PromoCore, ComingBackWithoutAnOpenedLinkTurnsInteractionOn)
{
    ASSERT_TRUE(run.browse());
    zel().HideNotify();
    EXPECT_FALSE(run.window->userInteractionEnabled());
    zel().ShowNotify();
    EXPECT_TRUE(run.window->userInteractionEnabled());
}

TEST_F(PromoCore, TheCornerCodeTogglesLinkCheckingInAnyState)
{
    run.open();
    EXPECT_EQ(zel().getState(), STATE_INIT) << "even while loading";
    typeCornerCode();
    EXPECT_TRUE(zel().getCheatState());
    EXPECT_EQ(alert().title, "Cheat enabled");
    EXPECT_EQ(alert().message, "Hold the buy button for 3 seconds before releasing to check links");

    // Right after a match the next touch only restarts the count: the second
    // toggle takes nine touches.
    touchZone('1');
    typeCornerCode();
    EXPECT_FALSE(zel().getCheatState());
    EXPECT_EQ(alert().title, "Cheat enabled") << "both toggles say the same";
    // Without the extra touch the restart uses up the first of the eight, so the code stays
    // incomplete and the state doesn't change.
    typeCornerCode();
    EXPECT_FALSE(zel().getCheatState()) << "eight touches right after a match";

    // A wrong zone restarts the count.
    touchZone('1');
    for (const char* c = "3231"; *c != '\0'; ++c)
        touchZone(*c);
    touchZone('1');
    for (const char* c = "233"; *c != '\0'; ++c)
        touchZone(*c);
    EXPECT_FALSE(zel().getCheatState()) << "a wrong fifth touch spoils the code";
    typeCornerCode();
    EXPECT_TRUE(zel().getCheatState());
}

TEST_F(PromoCore, CornerZonesCutTowardZero)
{
    struct Case
    {
        float x, y;
        char zone;
    };
    // The fraction is dropped before comparing. 50.9 counts as 50 and is in the left zone, 51 is
    // not. 269.5 is 50.5 from the right edge and counts as 50, while 269 is 51 away. 349.5 is
    // 130.5 above the bottom and counts as 130, while 349 gives 131. The right zone is lower:
    // 399.9 is outside and 400 inside.
    const Case cases[] = {
        {50.9f, 350, '1'}, {51, 350, '3'},     {0, 349.5f, '1'}, {0, 349, '3'},  {269.5f, 400, '2'},
        {269, 400, '3'},   {300, 399.9f, '3'}, {320, 480, '2'},  {10, 480, '1'}, {160, 240, '3'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZEL::getCorner({c.x, c.y}), c.zone) << c.x << ", " << c.y;
}

TEST_F(PromoCore, LinkCheckingShowsTheLinkAndOpensNothing)
{
    ASSERT_TRUE(run.browse());
    typeCornerCode();
    ASSERT_TRUE(zel().getCheatState());
    // With the code on and true as the second argument, the link is shown under the version as
    // title and nothing is requested. With false, below, it is opened as usual, but with
    // "&notrack=1" added.
    zel().openUrl("http://links.example/buy?g=TILE", true, 8);
    EXPECT_EQ(alert().title, ZEL::s_zelDataVersion);
    EXPECT_EQ(alert().message, "http://links.example/buy?g=TILE");
    EXPECT_TRUE(run.links().links.empty());
    EXPECT_EQ(zel().getState(), STATE_BROWSE);
    EXPECT_TRUE(zel().m_linkIdle) << "the next link is taken at once";

    zel().openUrl("http://links.example/buy?g=TILE", false, 8);
    ASSERT_EQ(run.links().links.size(), 1u);
    EXPECT_EQ(run.links().links[0], "http://links.example/buy?g=TILE&notrack=1");
}

TEST_F(PromoCore, ClosingReportsOnItsThirdFrameOnly)
{
    ASSERT_TRUE(run.browse());
    zel().setState(STATE_CLOSING);
    // The first frame does all the dismantling: it cancels the updater, stops the timers and takes
    // the views away. Two more frames follow, and the caller may delete the module only after the
    // 1.
    EXPECT_EQ(run.frame(), 0);
    EXPECT_EQ(run.updater().cancels, 1);
    EXPECT_TRUE(run.logged("featured killTimer"));
    EXPECT_TRUE(run.logged("whats-new killTimer"));
    EXPECT_TRUE(run.logged("catalogue removeViews"));
    EXPECT_TRUE(run.logged("review removeViews"));
    EXPECT_EQ(zel().m_activityIndicator->superview(), nullptr);
    EXPECT_EQ(zel().m_tabBarController->view()->alpha(), 0.0f);
    for (const auto& page : zel().m_tabBarController->viewControllers())
    {
        EXPECT_FALSE(page->tabBarItem().enabled);
        EXPECT_EQ(page->tabBarItem().title, " ");
    }
    EXPECT_EQ(run.frame(), 0);
    EXPECT_EQ(run.frame(), 1);

    ZEL* module = &zel();
    run.close();
    EXPECT_EQ(ZEL::s_zelInstance, nullptr);
    // The module had taken the GL view out of its place, so closing must hand it back with its
    // full 320 by 480 frame.
    EXPECT_EQ(run.glView->superview(), run.window.get()) << "the GL view goes back";
    EXPECT_EQ(run.glView->frame(), (toolkit::Rect{0, 0, 320, 480}));
    EXPECT_EQ(run.window->subviews().size(), 1u) << "the pages are gone";
    (void)module;
}

TEST_F(PromoCore, PaintingWaitsForAPageAndSkipsPagesThatDrawThemselves)
{
    ASSERT_TRUE(run.browse());
    EXPECT_TRUE(zel().MustRender());
    run.shouldRender = false;
    EXPECT_FALSE(zel().MustRender());
    const ZELState before = zel().getState();
    // A pending request makes a skipped update visible: had the frame run one, the state would
    // have become STATE_REFRESH.
    zel().m_refreshRequested = true;
    EXPECT_EQ(run.frame(), 0);
    EXPECT_EQ(zel().getState(), before) << "no update runs without the GL view's drawing";
    zel().m_viewId = 2;
    run.shouldRender = true;
    EXPECT_FALSE(zel().MustRender()) << "the catalogue draws itself";
    // An opening link overrides the rule for the catalogue page, since its progress depends on
    // painting.
    zel().setState(STATE_OPEN_LINK);
    EXPECT_TRUE(zel().MustRender());
}

// Kept outside the fixture because the log sink is a lambda without captures and can't reach a
// member.
std::string s_platformLog;

// Builds the module run with false, which leaves out the install date, and collects the platform
// log from SetUp on, before any test opens the module. TearDown removes the sink so that later
// tests don't write into this text.
class PromoCoreWithoutInstallDate : public testing::Test
{
protected:
    void SetUp() override
    {
        s_platformLog.clear();
        platform::setLogSink([](const char* line) { s_platformLog += std::string(line) + "\n"; });
    }
    void TearDown() override { platform::setLogSink(nullptr); }

    ModuleRun run{false};
};

TEST_F(PromoCoreWithoutInstallDate, TheModuleClosesAtItsFirstPaint)
{
    ASSERT_TRUE(run.ready());
    ZEL& module = run.open();
    EXPECT_NE(s_platformLog.find("ERROR: Make sure you have called 'ZELSendGameInfo' from a "
                                 "ZELSendInfo object"),
              std::string::npos);
    EXPECT_EQ(module.getState(), STATE_NONE);
    // In STATE_NONE the very first frame returns 1, the same value as a finished close, so the
    // caller ends the module in the usual way.
    EXPECT_EQ(run.frame(), 1);
}

} // namespace

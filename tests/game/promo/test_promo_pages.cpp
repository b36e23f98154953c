// The featured and what's-new pages as the module drives them: the slideshow
// and its fade, the loading look, the price on the buy button, the
// information page with its origin and the new-price mark it clears, the buy
// and video links with their origins, the back button and the module's close.
#include "PageModule.h"

#include "promo/ScreenshotView.h"
#include "promo/ZELFiles.h"
#include "promo/ZELGame.h"
#include "promo/ZELLinkGrabber.h"
#include "promo/ZELcStr.h"

#include "platform/toolkit/ActivityIndicator.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/ImageView.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/NavigationController.h"
#include "platform/toolkit/TabBarController.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

using promotest::PageModule;

// Records the links the module asks it to resolve.
class RecordingLinkGrabber final : public ZELLinkGrabber
{
public:
    void pokeConnectivity() override {}
    // Keeps the address and resolves nothing, so no answer ever comes back and a test sees the
    // module just as the request left it.
    void getRedirectLink(const std::string& url) override { links.push_back(url); }
    void poll() override {}
    std::vector<std::string> links;
};

// Swaps the module's grabber for a recording one. The module owns it from then on, so the returned
// reference is good only while the PageModule lives and its m_linkGrabber is not replaced.
RecordingLinkGrabber& recordLinks(PageModule& pages)
{
    auto grabber = std::make_unique<RecordingLinkGrabber>();
    // Taken before the move, because the local pointer is empty afterwards.
    RecordingLinkGrabber& recording = *grabber;
    pages.module().m_linkGrabber = std::move(grabber);
    return recording;
}

// Compares position and size each within 1e-4 points rather than exactly, so float rounding in a
// computed frame does not count as a difference.
bool sameRect(const toolkit::Rect& a, const toolkit::Rect& b)
{
    return std::abs(a.x - b.x) < 1e-4f && std::abs(a.y - b.y) < 1e-4f &&
           std::abs(a.width - b.width) < 1e-4f && std::abs(a.height - b.height) < 1e-4f;
}

// Expected texts are looked up by index instead of being spelled out, so the checks do not depend
// on their wording.
std::string text(int index)
{
    return zel::utf8(ZELcStr::GetNSString(index));
}

} // namespace

TEST(CoverFlowPages, TheFeaturedPageShowsItsSlideshowOnlyOnceTheCatalogueIsRead)
{
    PageModule pages;
    WhatsNewViewController& featured = pages.featured();
    EXPECT_EQ(featured.titleLabel().text(), text(7));
    EXPECT_EQ(pages.whatsNew().titleLabel().text(), text(2));
    EXPECT_EQ(featured.buyLabel().text(), text(11));
    ASSERT_NE(featured.backButton(), nullptr);
    ASSERT_NE(featured.screenshotFrame(), nullptr);
    // The nesting fixes whose coordinates apply: the screenshot's frame is relative to the
    // screenshot frame, and the spinner sits inside the screenshot.
    EXPECT_EQ(featured.screenshotView().superview(), featured.screenshotFrame());
    EXPECT_EQ(featured.spinner().superview(), &featured.screenshotView());
    EXPECT_TRUE(featured.spinner().isAnimating());

    // Hidden while the module loads: nothing of the slideshow takes a tap.
    const toolkit::View* loadingViews[] = {&featured.titleLabel(),  &featured.buyButton(),
                                           &featured.videoButton(), featured.screenshotFrame(),
                                           &featured.buyLabel(),    featured.backButton()};
    for (const toolkit::View* view : loadingViews)
        EXPECT_EQ(view->alpha(), 0.0f);
    EXPECT_FALSE(featured.backButton()->enabled());

    featured.show();
    // show() raises five of the six views. The back button stays transparent until
    // enableBackButton(), which makes it visible and tappable together.
    for (const toolkit::View* view : loadingViews)
        EXPECT_EQ(view->alpha(), view == featured.backButton() ? 0.0f : 1.0f);
    featured.enableBackButton();
    EXPECT_TRUE(featured.backButton()->enabled());
    EXPECT_EQ(featured.backButton()->alpha(), 1.0f);
    EXPECT_EQ(pages.glView().frame(), WhatsNewViewController::kGLViewFrame)
        << "the tab bar's 49 points stay free";
}

TEST(CoverFlowPages, TheWhatsNewPageNeverShowsTheSlideshowViews)
{
    PageModule pages;
    WhatsNewViewController& whatsNew = pages.whatsNew();
    // Both pages are of one class, but this one has neither a back button nor a screenshot frame.
    // Code shared by the two must allow for null here.
    EXPECT_EQ(whatsNew.backButton(), nullptr);
    EXPECT_EQ(whatsNew.screenshotFrame(), nullptr);
    // The same three calls that fill the featured page. Here they must run through without those
    // two views and leave the title and price hidden.
    whatsNew.show();
    whatsNew.enableBackButton();
    whatsNew.setGame(&pages.game(0));
    EXPECT_EQ(whatsNew.buyButton().superview(), nullptr);
    EXPECT_EQ(whatsNew.videoButton().superview(), nullptr);
    EXPECT_EQ(whatsNew.buyLabel().superview(), &pages.glView()) << "set into the GL view";
    EXPECT_EQ(whatsNew.buyLabel().alpha(), 0.0f) << "but never shown";
    EXPECT_EQ(whatsNew.titleLabel().alpha(), 0.0f);
}

// The alpha is a function of the seconds since the last change alone: it rises over the first
// second, holds at 1 until the third and falls to 0 at the fourth. At 3.25 seconds, for example, 4
// - 3.25 leaves 0.75. Times before 0 or past 4 give 0, so a late tick cannot flash the old
// picture.
TEST(CoverFlowPages, EachScreenshotFadesInStaysAndFadesOutOverFourSeconds)
{
    struct Case
    {
        double seconds;
        float alpha;
    };
    const Case cases[] = {{-1, 0}, {0, 0},         {0.25, 0.25f}, {1, 1}, {2.5, 1},
                          {3, 1},  {3.25f, 0.75f}, {3.9, 0.1f},   {4, 0}, {4.5, 0}};
    for (const Case& c : cases)
        EXPECT_NEAR(WhatsNewViewController::screenshotAlpha(c.seconds), c.alpha, 1e-5) << c.seconds;
}

TEST(CoverFlowPages, TheSlideshowTurnsToTheNextScreenshotAtTheFirstTickPastFourSeconds)
{
    PageModule pages;
    WhatsNewViewController& featured = pages.featured();
    ZELGame& game = pages.game(1);
    featured.setGame(&game);
    ScreenshotView& shot = featured.screenshotView();
    EXPECT_EQ(shot.alpha(), 0.0f) << "a new game's first screenshot fades in";
    EXPECT_TRUE(sameRect(shot.frame(), WhatsNewViewController::kPortraitScreenshot));
    EXPECT_FALSE(featured.spinner().isAnimating());
    ASSERT_NE(shot.image(), nullptr);
    // Compares just the first byte of the first pixel, enough to tie the view's image to the
    // game's screenshot 0.
    EXPECT_EQ(shot.image()->rgba()[0], game.GetScreenshot(0)->rgba[0]);

    pages.stepTo(0.5);
    // The alpha moves by 1 per second during a fade, so the tolerance of 0.03 lets the last tick
    // lie up to 0.03 seconds away from the time asked for.
    EXPECT_NEAR(shot.alpha(), 0.5f, 0.03f);
    pages.stepTo(3.5);
    // The same alpha as at 0.5 seconds, but on the way out: 4 - 3.5 = 0.5. The index checked next
    // shows that the fade-out still belongs to the first screenshot.
    EXPECT_NEAR(shot.alpha(), 0.5f, 0.03f);
    EXPECT_EQ(featured.currentScreenshot(), 0);

    // Four seconds exactly is not past four.
    pages.stepTo(4.0);
    // Called directly so that the limit itself is tested, whether or not a timer tick falls on
    // 4.0. The turn needs more than four seconds, so the index stays.
    featured.changeScreen();
    EXPECT_EQ(featured.currentScreenshot(), 0);
    EXPECT_NEAR(shot.alpha(), 0.0f, 1e-5);

    // The landscape screenshot comes with its frame at the same tick.
    pages.stepTo(4.06);
    EXPECT_EQ(featured.currentScreenshot(), 1);
    EXPECT_TRUE(sameRect(shot.frame(), WhatsNewViewController::kLandscapeScreenshot));
    EXPECT_EQ(shot.image()->width(), 30);
    EXPECT_NEAR(shot.alpha(), 0.0f, 0.02f);
    // The next four seconds count from the tick that made the turn, not from the exact limit.
    // Small delays therefore add up, which is why the later steps go to 8.2 and 12.3 instead of 8
    // and 12.
    EXPECT_NEAR(featured.lastChange(), pages.now(), 0.051);

    pages.stepTo(8.2);
    EXPECT_EQ(featured.currentScreenshot(), 2);
    EXPECT_TRUE(sameRect(shot.frame(), WhatsNewViewController::kPortraitScreenshot));
    pages.stepTo(12.3);
    EXPECT_EQ(featured.currentScreenshot(), 0) << "round the three";
}

TEST(CoverFlowPages, WhileLoadingOrWithoutAGameTheSlideshowHoldsStill)
{
    PageModule pages;
    WhatsNewViewController& featured = pages.featured();
    ScreenshotView& shot = featured.screenshotView();

    // No game yet: the fade runs, nothing turns.
    pages.stepTo(0.5);
    EXPECT_NEAR(shot.alpha(), 0.5f, 0.03f);
    // Nine seconds would be enough for two turns, but without a game there are no screenshots to
    // turn to and the index stays at 0.
    pages.stepTo(9);
    EXPECT_EQ(featured.currentScreenshot(), 0);
    EXPECT_EQ(shot.image(), nullptr);

    featured.setGame(&pages.game(0));
    // stepTo takes a time on the module's clock, not a length. setGame at 9 starts the four
    // seconds afresh, so 13.2 lies 4.2 seconds into the game and gives exactly one turn.
    pages.stepTo(9 + 4.2);
    ASSERT_EQ(featured.currentScreenshot(), 1);
    // Loading drops the image and goes back to the portrait frame but leaves the index at 1. The
    // index returns to 0 only with the next setGame, which also ends the loading.
    featured.grayScreen();
    EXPECT_TRUE(featured.isLoading());
    EXPECT_EQ(shot.image(), nullptr);
    EXPECT_TRUE(sameRect(shot.frame(), WhatsNewViewController::kPortraitScreenshot));
    pages.stepTo(30);
    // By now well over four seconds have passed since the last turn, for which the fade curve
    // would give 0. Loading bypasses the curve, or the empty screenshot would be invisible.
    EXPECT_EQ(shot.alpha(), 1.0f) << "the empty screenshot shows at once";
    EXPECT_EQ(featured.currentScreenshot(), 1);

    pages.featured().setGame(&pages.game(1));
    EXPECT_FALSE(featured.isLoading());
    EXPECT_EQ(featured.currentScreenshot(), 0);
}

TEST(CoverFlowPages, TheBuyLabelShowsThePriceOrTheFreeTextInYellowForANewPrice)
{
    struct Case
    {
        int game;
        bool newPrice;
        std::string text;
        toolkit::Color colour;
    };
    PageModule pages;
    // Text and colour are independent: the game decides the text, the mark decides the colour.
    // Game 2 appears with and without the mark to show that the free text turns yellow too.
    const Case cases[] = {{0, false, "0,99 EUR", toolkit::Color::white()},
                          {1, true, "1,99 EUR", toolkit::Color::yellow()},
                          {2, false, text(11), toolkit::Color::white()},
                          {2, true, text(11), toolkit::Color::yellow()}};
    for (const Case& c : cases)
    {
        // Set before setGame, since that call writes the label's text and colour.
        pages.game(c.game).m_hasNewPrice = c.newPrice;
        pages.featured().setGame(&pages.game(c.game));
        EXPECT_EQ(pages.featured().buyLabel().text(), c.text) << c.game;
        EXPECT_EQ(pages.featured().buyLabel().textColor(), c.colour) << c.game;
        EXPECT_EQ(pages.featured().buyLabel().superview(), &pages.glView());
    }
}

TEST(CoverFlowPages, OpeningTheInformationPageClearsTheNewPriceMarkAndPushesThePage)
{
    PageModule pages;
    WhatsNewViewController& featured = pages.featured();
    ZELGame& game = pages.game(1);
    game.m_priceUpdated = true;
    // One save for the game to be opened and one for another game, so that the test can tell
    // removing the right file from removing both.
    pages.folders().writeDocument("G001_EN_save", promotest::bytesOf("G001_EN_save"));
    pages.folders().writeDocument("G000_EN_save", promotest::bytesOf("G000_EN_save"));

    featured.openGameInformation();
    EXPECT_TRUE(pages.info().shown().empty()) << "no game shown yet: nothing opens";
    EXPECT_TRUE(featured.shouldRender());

    featured.setGame(&game);
    featured.grayScreen();
    featured.openGameInformation();
    EXPECT_TRUE(pages.info().shown().empty()) << "not while the next screenshots load";
    // grayScreen blocked the page although a game was set. Setting the game again lifts the block.
    featured.setGame(&game);
    featured.openGameInformation();
    ASSERT_EQ(pages.info().shown().size(), 1u);
    // Refers to an entry in the list of shown pages. A second page may move the entries, so the
    // later checks index the list again.
    const StandInGameInformation::Shown& shown = pages.info().shown()[0];
    EXPECT_EQ(shown.game, &game);
    EXPECT_EQ(shown.from, &featured.navigation());
    // The page is told of the new price although the game's mark is already cleared by now: the
    // mark is read before it is reset. The second opening further down gets false.
    EXPECT_TRUE(shown.isNewPrice);
    EXPECT_EQ(shown.origin, "BS&ctg=INFO");
    EXPECT_FALSE(game.m_priceUpdated);
    EXPECT_FALSE(std::filesystem::exists(pages.folders().document("G001_EN_save")));
    EXPECT_TRUE(std::filesystem::exists(pages.folders().document("G000_EN_save")));
    EXPECT_EQ(pages.catalog().iconListLoads, 1) << "the badges count again";
    EXPECT_EQ(featured.navigation().topViewController(), pages.info().controller());
    EXPECT_FALSE(featured.shouldRender()) << "the covers are not drawn under the page";

    // The page's back button pops it again.
    pages.info().popToPreviousView();
    // Gives the pop's slide time to finish before the covers are expected again.
    pages.stepTo(1);
    EXPECT_TRUE(featured.shouldRender());

    pages.selectTab(1);
    pages.whatsNew().setGame(&game);
    pages.whatsNew().openGameInformation();
    ASSERT_EQ(pages.info().shown().size(), 2u);
    EXPECT_EQ(pages.info().shown()[1].origin, "WN&ctg=INFO");
    EXPECT_FALSE(pages.info().shown()[1].isNewPrice);
    EXPECT_EQ(pages.info().shown()[1].from, &pages.whatsNew().navigation());
}

TEST(CoverFlowPages, WithoutTheCataloguesOwnPageAStandInPageShowsTheGame)
{
    PageModule pages(3, false);
    WhatsNewViewController& featured = pages.featured();
    featured.setGame(&pages.game(1));
    featured.openGameInformation();
    // Must differ from the root page before its labels are searched, otherwise the loop would be
    // looking at the featured page itself.
    toolkit::ViewController* top = featured.navigation().topViewController();
    ASSERT_NE(top, &featured.rootPage());
    bool named = false;
    // Only direct subviews are searched, so the name has to be on a label placed straight on the
    // page's view.
    for (const toolkit::ViewPtr& view : top->view()->subviews())
        if (const auto* label = dynamic_cast<const toolkit::Label*>(view.get()))
            named = named || label->text() == "Game 1";
    EXPECT_TRUE(named);
    EXPECT_FALSE(featured.shouldRender());
}

TEST(CoverFlowPages, ComingBackToATabPopsItsInformationPage)
{
    PageModule pages;
    pages.featured().setGame(&pages.game(0));
    pages.featured().openGameInformation();
    ASSERT_FALSE(pages.featured().shouldRender());
    pages.selectTab(1);
    pages.selectTab(0);
    pages.stepTo(1);
    EXPECT_TRUE(pages.featured().shouldRender());
    // There is one GL view for both pages, and it moves to whichever page appears.
    EXPECT_EQ(pages.glView().superview(), pages.featured().rootPage().view().get())
        << "the GL view follows the page on show";
}

TEST(CoverFlowPages, BuyAndVideoOpenTheGamesLinksNamingTheTabTheyCameFrom)
{
    struct Case
    {
        int tab;
        bool video;
        const char* origin;
    };
    const Case cases[] = {{0, false, "&spec_cat=BS"},
                          {0, true, "&spec_cat=BS"},
                          {1, false, "&spec_cat=WN"},
                          {1, true, "&spec_cat=WN"}};
    for (const Case& c : cases)
    {
        // A fresh module for each case, because opening a link leaves the module in
        // STATE_OPEN_LINK.
        PageModule pages;
        RecordingLinkGrabber& links = recordLinks(pages);
        pages.selectTab(c.tab);
        // The featured page is used even when tab 1 is selected, and the link must still say WN:
        // the origin comes from the selected tab, not from the page object that opened the link.
        WhatsNewViewController& featured = pages.featured();
        c.video ? featured.openVideoLink() : featured.openBuyLink();
        EXPECT_TRUE(links.links.empty()) << "no game shown yet";

        featured.setGame(&pages.game(0));
        featured.grayScreen();
        c.video ? featured.openVideoLink() : featured.openBuyLink();
        EXPECT_TRUE(links.links.empty()) << "ignored while loading";

        featured.setGame(&pages.game(0));
        c.video ? featured.openVideoLink() : featured.openBuyLink();
        ASSERT_EQ(links.links.size(), 1u) << c.tab << c.video;
        const std::string& link = links.links[0];
        EXPECT_NE(link.find("game=G000"), std::string::npos) << link;
        EXPECT_EQ(link.find("t=video") != std::string::npos, c.video) << link;
        // The origin has to be the very end of the link. For "&spec_cat=BS" the last 12 characters
        // are compared.
        EXPECT_EQ(link.substr(link.size() - std::string(c.origin).size()), c.origin) << link;
        EXPECT_EQ(pages.module().m_state, STATE_OPEN_LINK);
        // The failure text is chosen when the link is requested, before any answer: 9 for a video,
        // 8 for a purchase.
        EXPECT_EQ(pages.module().m_failTextId, c.video ? 9 : 8);
    }
}

TEST(CoverFlowPages, BackClosesTheModuleUnlessALinkIsOpeningOrATabIsChanging)
{
    PageModule pages;
    WhatsNewViewController& featured = pages.featured();
    featured.show();
    featured.enableBackButton();
    ZEL& module = pages.module();
    module.setState(STATE_BROWSE);
    // The button's corner in the coordinates that tap() takes. The taps land 10 points further in,
    // clear of the edge.
    const toolkit::Point back =
        pages.glView().convertTo(WhatsNewViewController::kBackFrame.origin(), nullptr);

    // Written straight to the field, so only the state's value can hold the tap back and nothing
    // else that setState may do plays a part.
    module.m_state = STATE_OPEN_LINK;
    pages.tap(back.x + 10, back.y + 10);
    EXPECT_EQ(module.m_state, STATE_OPEN_LINK);
    module.m_state = STATE_BROWSE;
    featured.setChangingView(true);
    pages.tap(back.x + 10, back.y + 10);
    EXPECT_EQ(module.m_state, STATE_BROWSE);
    featured.setChangingView(false);

    // Four tabs before the tap make the empty tab bar afterwards a result of closing.
    ASSERT_EQ(module.m_tabBarController->viewControllers().size(), 4u);
    pages.tap(back.x + 10, back.y + 10);
    EXPECT_EQ(module.m_state, STATE_CLOSING);
    EXPECT_FALSE(featured.backButton()->enabled());
    EXPECT_TRUE(module.m_tabBarController->viewControllers().empty());
    for (toolkit::ViewController* page : {featured.controller(), pages.whatsNew().controller()})
        EXPECT_FALSE(page->tabBarItem().enabled);
}

TEST(CoverFlowPages, KillingTheTimerStopsTheSlideshowAndTakesTheViewsAway)
{
    PageModule pages;
    WhatsNewViewController& featured = pages.featured();
    featured.setGame(&pages.game(0));
    // Puts a page on the stack so that killTimer has something to pop. No time is stepped before
    // the check, so the pop has to be immediate.
    featured.openGameInformation();
    featured.killTimer();
    EXPECT_EQ(featured.navigation().topViewController(), &featured.rootPage())
        << "popped without a slide";
    EXPECT_EQ(featured.screenshotView().superview(), nullptr);
    EXPECT_EQ(featured.titleLabel().superview(), nullptr);
    EXPECT_EQ(featured.buyButton().superview(), nullptr);
    EXPECT_EQ(featured.buyLabel().superview(), nullptr);
    EXPECT_EQ(featured.screenshotFrame()->superview(), nullptr);
    EXPECT_EQ(featured.buyButton().currentImage(), nullptr);
    EXPECT_EQ(featured.controller()->tabBarItem().icon, nullptr);
    // No time has passed since setGame, so a timer still running would have brought the screenshot
    // to full alpha after two seconds. An unchanged value shows that it has stopped.
    const float alpha = featured.screenshotView().alpha();
    pages.stepTo(2);
    EXPECT_EQ(featured.screenshotView().alpha(), alpha) << "no tick after the timer went";
}

TEST(CoverFlowPages, AppearingPublishesTheViewIdAndShowsTheTitleOnlyWhileBrowsing)
{
    PageModule pages;
    ZEL& module = pages.module();
    pages.selectTab(1);
    // The view id is the tab's index and is published even while loading. The title, in contrast,
    // waits for STATE_BROWSE.
    EXPECT_EQ(module.m_viewId, 1);
    EXPECT_EQ(pages.whatsNew().titleLabel().alpha(), 0.0f) << "not while loading";
    module.setState(STATE_BROWSE);
    pages.selectTab(0);
    EXPECT_EQ(module.m_viewId, 0);
    EXPECT_EQ(pages.featured().titleLabel().alpha(), 1.0f);
    pages.selectTab(1);
    EXPECT_EQ(pages.whatsNew().titleLabel().alpha(), 1.0f);
    EXPECT_EQ(pages.featured().titleLabel().alpha(), 0.0f) << "the two titles share a place";
    EXPECT_EQ(pages.glView().superview(), pages.whatsNew().rootPage().view().get());
}

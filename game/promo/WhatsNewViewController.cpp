/*
 * Runs one cover-flow tab page: it puts the shared GL view into a navigation page, lays the title
 * and the featured page's slideshow and buttons over it, and turns taps into calls on the module.
 * The core changes the game in two steps, `grayScreen` and then `setGame`; between them
 * `m_isLoading` holds back the slideshow, the links and the information page. A repeating timer
 * drives `changeScreen`, which works out the picture and its opacity from the time since the last
 * change. Tab and navigation events arrive through the nested `Navigation`. The GL view has one
 * parent at a time, so a page takes it back whenever it is about to appear.
 */
#include "WhatsNewViewController.h"

#include "ScreenshotView.h"
#include "StandInGameInformation.h"
#include "ZEL.h"
#include "ZELFiles.h"
#include "ZELGame.h"
#include "ZELTrace.h"
#include "ZELcStr.h"

#include "platform/toolkit/ActivityIndicator.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/ImageView.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/NavigationController.h"
#include "platform/toolkit/RunLoop.h"
#include "platform/toolkit/TabBarController.h"
#include "platform/toolkit/Timer.h"

#include <algorithm>
#include <cstdio>

namespace
{

constexpr toolkit::Color kTitleColour = toolkit::Color::rgb8(242, 62, 32);
constexpr float kTitleSize = 22;
// Indices into the `ZELcStr` texts. The what's-new page uses one text as title and tab label, the
// featured page a different one for each.
constexpr int kFeaturedTitleText = 7;
constexpr int kWhatsNewTitleText = 2;
constexpr int kFeaturedTabText = 0;
constexpr int kNoPriceText = 11;

// The GL view's frame before the first page moved it, given back by every
// page that goes; a width of -1 until then.
toolkit::Rect s_glViewFrame{-1, -1, -1, -1};

// The slideshow measures its times on the run loop's clock, not on `zel::now`, which times the
// module's states; the two must not be mixed.
double now()
{
    return toolkit::RunLoop::main().now();
}

std::string text(int index)
{
    return zel::utf8(ZELcStr::GetNSString(index));
}

std::shared_ptr<toolkit::Button> imageButton(const toolkit::Rect& frame, const zel::ImagePtr& image)
{
    auto button = std::make_shared<toolkit::Button>(frame);
    button->setImage(zel::toUiImage(image));
    return button;
}

} // namespace

// The tab bar's controller of a page: a navigation controller with its bar
// hidden whose root page holds the GL view. It tells the page of its
// appearing and, for the what's-new page, of the tab bar's selections.
class WhatsNewViewController::Navigation final : public toolkit::NavigationController,
                                                 public toolkit::TabBarControllerDelegate
{
public:
    explicit Navigation(WhatsNewViewController& page) : m_page(&page) {}

    WhatsNewViewController* page() const { return m_page; }
    // The controller is shared and can outlive its page, so the page's destructor clears this
    // pointer. Each forwarded event checks it first.
    void forget() { m_page = nullptr; }

    void viewWillAppear(bool animated) override
    {
        // The page goes first: by the time the base class handles the appearing, the GL view is
        // back in this page and a page left open on top is popped.
        if (m_page != nullptr)
            m_page->viewWillAppear(animated);
        toolkit::NavigationController::viewWillAppear(animated);
    }
    void viewDidAppear(bool animated) override
    {
        toolkit::NavigationController::viewDidAppear(animated);
        if (m_page != nullptr)
            m_page->viewDidAppear();
    }
    void viewDidDisappear(bool animated) override
    {
        toolkit::NavigationController::viewDidDisappear(animated);
        if (m_page != nullptr)
            m_page->viewDidDisappear();
    }
    void tabBarControllerDidSelect(toolkit::TabBarController&, toolkit::ViewController&) override
    {
        if (m_page != nullptr)
            m_page->didSelectTab();
    }

private:
    WhatsNewViewController* m_page;
};

WhatsNewViewController::WhatsNewViewController(toolkit::View* glView, int coverIndex, int viewId)
    : m_coverIndex(coverIndex), m_type(viewId), m_navigation(std::make_shared<Navigation>(*this))
{
    const ZEL& module = *ZEL::s_zelInstance;
    // A width of -1 means nothing is saved yet. The second page must not save again, since it
    // would store `kGLViewFrame`, set by the first, as the original frame.
    if (s_glViewFrame.width == -1 && glView != nullptr)
        s_glViewFrame = glView->frame();
    m_navigation->setNavigationBarHidden(true);

    m_subVC = std::make_shared<toolkit::ViewController>();
    m_subVC->setView(std::make_shared<toolkit::View>(toolkit::Rect{0, 0, 320, 480}));
    toolkit::ViewPtr gl;
    if (glView != nullptr)
    {
        // Ownership is taken before the view leaves its parent, because the parent could hold the
        // last other reference to it.
        gl = glView->shared_from_this();
        // Kept weakly: the page does not prolong the GL view's life, so later uses lock the
        // pointer and do nothing when the view is gone.
        m_originalGlView = gl;
        gl->removeFromSuperview();
        m_subVC->view()->addSubview(gl);
        gl->setFrame(kGLViewFrame);
    }

    m_titleLabel = std::make_shared<toolkit::Label>(kTitleFrame);
    m_titleLabel->setFont(toolkit::Font::boldSystem(kTitleSize));
    m_titleLabel->setTextColor(kTitleColour);
    m_titleLabel->setBackgroundColor(toolkit::Color::clear());
    m_titleLabel->setTextAlignment(toolkit::TextAlignment::Right);
    m_titleLabel->setText(text(isFeatured() ? kFeaturedTitleText : kWhatsNewTitleText));

    // The back button and the screenshot frame stay null on the what's-new page, which is why
    // methods shared by both pages test for them. The other widgets are made for both pages, but
    // here what's-new attaches only its title to the GL view.
    if (isFeatured())
    {
        m_backButton = imageButton(kBackFrame, module.m_backButtonImage);
        // Stays disabled and transparent until the core enters `STATE_BROWSE` and calls
        // `enableBackButton`.
        m_backButton->setEnabled(false);
        m_backButton->setAlpha(0);
        m_backButton->setAction([this](toolkit::Button&) { quitZEL(); });
        m_screenshotBgImageView = std::make_shared<toolkit::ImageView>(kScreenshotFrameFrame);
        m_screenshotBgImageView->setImage(zel::toUiImage(module.m_screenshotBackgroundImage));
        m_screenshotBgImageView->setUserInteractionEnabled(true);
    }
    m_screenshotImageView = std::make_shared<ScreenshotView>(kPortraitScreenshot);
    m_screenshotImageView->setBackgroundColor(toolkit::Color::clear());
    m_activity = std::make_shared<toolkit::ActivityIndicator>(toolkit::ActivityStyle::LargeWhite,
                                                              kSpinnerFrame);
    m_activity->startAnimating();

    m_buyButton = imageButton(kBuyFrame, module.m_buyButtonImage);
    m_buyButton->setAction([this](toolkit::Button&) { openBuyLink(); });
    m_buyButtonLabel = std::make_shared<toolkit::Label>(kBuyLabelFrame);
    m_buyButtonLabel->setBackgroundColor(toolkit::Color::clear());
    m_buyButtonLabel->setTextAlignment(toolkit::TextAlignment::Center);
    m_buyButtonLabel->setAdjustsFontSizeToFitWidth(true);
    m_buyButtonLabel->setTextColor(toolkit::Color::white());
    m_buyButtonLabel->setText(text(kNoPriceText));
    m_videoButton = imageButton(kVideoFrame, module.m_videoButtonImage);
    m_videoButton->setAction([this](toolkit::Button&) { openVideoLink(); });

    if (gl != nullptr)
    {
        gl->addSubview(m_titleLabel);
        if (isFeatured())
        {
            gl->addSubview(m_backButton);
            gl->addSubview(m_screenshotBgImageView);
            m_screenshotBgImageView->addSubview(m_screenshotImageView);
            gl->addSubview(m_buyButton);
            gl->addSubview(m_buyButtonLabel);
            gl->addSubview(m_videoButton);
        }
    }

    const std::string tabTitle = text(isFeatured() ? kFeaturedTabText : kWhatsNewTitleText);
    m_navigation->setTitle(tabTitle);
    m_subVC->setTitle(tabTitle);
    m_navigation->tabBarItem().title = tabTitle;
    m_navigation->tabBarItem().icon =
        zel::toUiImage(isFeatured() ? module.m_bsTabIcon : module.m_wnTabIcon);

    m_currentGame = nullptr;
    // Ticks about twenty times a second (1 / 0.05). The callback holds a plain `this`, so the
    // timer has to be invalidated before the page goes.
    m_screenshotChangeTimer =
        toolkit::Timer::schedule(kTickSeconds, true, [this](toolkit::Timer&) { changeScreen(); });
    m_isLoading = false;
    // Everything starts transparent; the core calls `show` once the games are read and the lists
    // are built.
    hide();
    m_navigation->pushViewController(m_subVC, true);
    m_screenshotImageView->addSubview(m_activity);
}

WhatsNewViewController::~WhatsNewViewController()
{
    if (m_screenshotChangeTimer != nullptr)
        m_screenshotChangeTimer->invalidate();
    m_navigation->forget();
    if (m_screenshotBgImageView != nullptr)
        m_screenshotBgImageView->setImage(nullptr);
    if (const toolkit::ViewPtr gl = m_originalGlView.lock())
        gl->setFrame(s_glViewFrame);
}

toolkit::ViewController* WhatsNewViewController::controller()
{
    return m_navigation.get();
}

toolkit::NavigationController& WhatsNewViewController::navigation() const
{
    return *m_navigation;
}

bool WhatsNewViewController::shouldRender()
{
    // False while another page, such as the game information, lies on top. The core then skips the
    // whole frame, its state update included.
    return m_navigation->visibleViewController() == m_subVC.get();
}

void WhatsNewViewController::frameScreenshot(int index)
{
    // The index is used unchecked and has to be 0 to 2; `changeScreen` keeps it there with its
    // modulo.
    m_screenshotImageView->setFrame(
        m_landscape[static_cast<std::size_t>(index)] ? kLandscapeScreenshot : kPortraitScreenshot);
}

void WhatsNewViewController::showScreenshot(int index)
{
    m_screenshotImageView->setImage(m_screenshots[static_cast<std::size_t>(index)]);
}

void WhatsNewViewController::grayScreen()
{
    // Leaves `m_currentGame` on the previous game, so code that acts on the game has to test
    // `m_isLoading` as well as the pointer.
    m_isLoading = true;
    m_screenshotImageView->setFrame(kPortraitScreenshot);
    m_screenshotImageView->setImage(nullptr);
    m_screenshotImageView->setBackgroundColor(toolkit::Color::clear());
}

void WhatsNewViewController::setGame(ZELGame* game)
{
    // Null is a valid argument: it clears the pictures, shows the no-price text in white and stops
    // the slideshow from advancing.
    m_currentGame = game;
    for (int i = 0; i < 3; ++i)
    {
        const std::size_t slot = static_cast<std::size_t>(i);
        m_screenshots[slot] = game != nullptr ? zel::toUiImage(game->GetScreenshot(i)) : nullptr;
        m_landscape[slot] = game != nullptr && game->IsLandscape(i);
    }
    m_currentScreenshot = 0;
    frameScreenshot(0);
    m_activity->setFrame(kSpinnerFrame);
    m_activity->stopAnimating();
    m_isLoading = false;
    // Restarts the fade: the shown time counts from here, so the next ticks raise the opacity from
    // 0.
    m_lastChange = now();
    // Made transparent before the new picture goes in, so that it does not flash up at the opacity
    // of the old one.
    m_screenshotImageView->setAlpha(0);
    showScreenshot(0);

    const bool priced = game != nullptr && game->GetPrice().has_value();
    m_buyButtonLabel->setText(priced ? *game->GetPrice() : text(kNoPriceText));
    // Yellow marks a game with `m_hasNewPrice`; without a game the label falls back to white.
    m_buyButtonLabel->setTextColor(game != nullptr && game->m_hasNewPrice
                                       ? toolkit::Color::yellow()
                                       : toolkit::Color::white());
    // On the what's-new page this is where the label first gets a parent. It stays transparent
    // there, because `hide` set its alpha to 0 and `show` returns early.
    if (const toolkit::ViewPtr gl = m_originalGlView.lock())
        gl->addSubview(m_buyButtonLabel);
    m_buyButtonLabel->setNeedsDisplay();
}

float WhatsNewViewController::screenshotAlpha(double secondsShown)
{
    const double t = secondsShown;
    // Two ramps around a plateau: 0.25 s gives 0.25, 2 s is clamped to 1, 3.4 s gives 1 - 0.4 =
    // 0.6, and 4 s or more gives 0. A negative time gives 0 as well.
    const double alpha = t > 3.0 ? 1.0 - std::clamp(t - 3.0, 0.0, 1.0) : std::clamp(t, 0.0, 1.0);
    return static_cast<float>(alpha);
}

void WhatsNewViewController::changeScreen()
{
    if (m_isLoading)
    {
        // Loading suspends the fade; `setGame` sets a new start time before it resumes.
        m_screenshotImageView->setAlpha(1);
        return;
    }
    // The swap comes after more than four seconds, when the opacity has already reached 0, so the
    // change of picture and frame is not seen. The index runs 0, 1, 2, 0.
    if (now() - m_lastChange > kScreenshotSeconds && m_currentGame != nullptr)
    {
        // Taken from the clock rather than advanced by four seconds: after a long pause the
        // slideshow moves on by one picture instead of racing through the missed ones.
        m_lastChange = now();
        m_currentScreenshot = (m_currentScreenshot + 1) % 3;
        frameScreenshot(m_currentScreenshot);
        showScreenshot(m_currentScreenshot);
    }
    m_screenshotImageView->setAlpha(screenshotAlpha(now() - m_lastChange));
}

void WhatsNewViewController::show()
{
    // The screenshot frame used below is null on the what's-new page, whose title is shown by the
    // appearing events instead.
    if (!isFeatured())
        return;
    m_titleLabel->setAlpha(1);
    m_buyButton->setAlpha(1);
    m_videoButton->setAlpha(1);
    m_screenshotBgImageView->setAlpha(1);
    m_buyButtonLabel->setAlpha(1);
}

void WhatsNewViewController::hide()
{
    m_titleLabel->setAlpha(0);
    m_buyButton->setAlpha(0);
    m_videoButton->setAlpha(0);
    // The constructor calls this on both pages, so the frame may be missing.
    if (m_screenshotBgImageView != nullptr)
        m_screenshotBgImageView->setAlpha(0);
    m_buyButtonLabel->setAlpha(0);
}

void WhatsNewViewController::enableBackButton()
{
    if (!isFeatured())
        return;
    m_backButton->setEnabled(true);
    m_backButton->setAlpha(1);
}

void WhatsNewViewController::killTimer()
{
    // Called for both pages in the first frame of closing. Views are detached and their images
    // dropped, but the members stay set, so the destructor can still run its own clean-up on them.
    m_navigation->popToRootViewController(false);
    zel::trace(128, "Killing timer\n");
    m_navigation->tabBarItem().icon = nullptr;
    m_screenshotChangeTimer->invalidate();
    m_screenshotImageView->removeFromSuperview();
    if (isFeatured())
    {
        m_backButton->setImage(nullptr);
        m_buyButton->setImage(nullptr);
        m_videoButton->setImage(nullptr);
        m_backButton->removeFromSuperview();
        m_videoButton->removeFromSuperview();
        m_buyButton->removeFromSuperview();
        m_buyButtonLabel->removeFromSuperview();
        m_screenshotBgImageView->removeFromSuperview();
        m_activity->removeFromSuperview();
    }
    m_titleLabel->removeFromSuperview();
}

void WhatsNewViewController::openGameInformation()
{
    ZEL* module = ZEL::s_zelInstance;
    // While the screenshot thread runs it may release this game's
    // screenshots as they are loaded here, and the game shown is still the
    // one before the selection changed.
    if (m_currentGame == nullptr || module == nullptr || m_isLoading)
        return;
    ZELGame& game = *m_currentGame;
    // The release comes before the load: `FreeScreenshots` keeps just the games selected in the
    // two cover lists and could otherwise drop the pictures loaded here.
    module->FreeScreenshots();
    game.LoadScreenshots();

    zel::GameInformationPage* info = informationPage();
    if (info != nullptr)
    {
        info->setFrom(isFeatured() ? "BS&ctg=INFO" : "WN&ctg=INFO");
        // `m_priceUpdated` is passed on before it is cleared below, so this opening still shows
        // the price as new and the next one does not.
        info->setGame(&game, m_navigation.get(), game.m_priceUpdated);
    }

    game.m_priceUpdated = false;
    // Opening the page counts as having seen the price: the flag and the game's marker document
    // go, and the state is saved before the catalogue reloads its icons. A code `ABCD` with the
    // language `EN` gives `ABCD_EN_save`.
    char marker[zel::kPathSize];
    std::snprintf(marker, sizeof(marker), "%s_%s_save", game.GetCode(), ZEL::s_zelDataLang);
    if (zel::documentExists(marker))
        zel::removeDocument(marker);
    module->savePricesStates();
    if (module->m_catalogController != nullptr)
        module->m_catalogController->loadIconList();

    // Pushed last, when the page has its game. `shared_from_this` needs the controller to be owned
    // by a shared pointer.
    if (info != nullptr && info->controller() != nullptr)
        m_navigation->pushViewController(info->controller()->shared_from_this(), true);
}

zel::GameInformationPage* WhatsNewViewController::informationPage()
{
    ZEL* module = ZEL::s_zelInstance;
    if (module->m_catalogController != nullptr)
        if (zel::GameInformationPage* page = module->m_catalogController->infoPage())
            return page;
    if (m_standInInformation == nullptr)
        m_standInInformation = std::make_unique<StandInGameInformation>(module->m_bgImage);
    return m_standInInformation.get();
}

void WhatsNewViewController::openGameInformation2()
{
    if (WhatsNewViewController* page = lastTabPage())
        page->openGameInformation();
}

WhatsNewViewController* WhatsNewViewController::pageOf(toolkit::ViewController* controller)
{
    // The cast gives null for a null or foreign controller, and `page` gives null once the page is
    // destroyed.
    auto* navigation = dynamic_cast<Navigation*>(controller);
    return navigation != nullptr ? navigation->page() : nullptr;
}

WhatsNewViewController* WhatsNewViewController::lastTabPage()
{
    const ZEL* module = ZEL::s_zelInstance;
    return module != nullptr ? pageOf(module->m_lastTab) : nullptr;
}

const char* WhatsNewViewController::linkOrigin()
{
    const WhatsNewViewController* last = lastTabPage();
    return last != nullptr && !last->isFeatured() ? "WN" : "BS";
}

void WhatsNewViewController::openBuyLink()
{
    if (m_isLoading || m_currentGame == nullptr)
        return;
    m_currentGame->OpenBuyLink(linkOrigin());
}

void WhatsNewViewController::openVideoLink()
{
    if (m_isLoading || m_currentGame == nullptr)
        return;
    m_currentGame->OpenVideoLink(linkOrigin());
}

void WhatsNewViewController::quitZEL()
{
    ZEL* module = ZEL::s_zelInstance;
    if (module == nullptr || module->m_state == STATE_OPEN_LINK || m_isChangingView)
        return;
    // Disabled at once, so that a second tap cannot start the closing again.
    if (m_backButton != nullptr)
        m_backButton->setEnabled(false);
    if (toolkit::TabBarController* tabs = module->m_tabBarController.get())
    {
        tabs->setSelectedIndex(0);
        for (const toolkit::ViewControllerPtr& page : tabs->viewControllers())
            page->tabBarItem().enabled = false;
        // Emptied after the loop, which walks the same list. The page objects live on, since the
        // core still calls `killTimer` on them while closing.
        tabs->setViewControllers({});
    }
    module->setState(STATE_CLOSING);
}

void WhatsNewViewController::setTitleAlpha(float alpha)
{
    m_titleLabel->setAlpha(alpha);
}

void WhatsNewViewController::viewWillAppear(bool animated)
{
    if (const toolkit::ViewPtr gl = m_originalGlView.lock())
        m_subVC->view()->addSubview(gl);
    const ZEL* module = ZEL::s_zelInstance;
    // Before browsing starts, the title stays transparent, as `hide` left it.
    if (module != nullptr && module->m_state == STATE_BROWSE)
        setTitleAlpha(1);
    // Returning to a tab closes the page left open on top of it, which also lets `shouldRender`
    // turn true again.
    if (m_navigation->visibleViewController() != m_subVC.get())
        m_navigation->popViewController(animated);
}

void WhatsNewViewController::viewDidAppear()
{
    ZEL* module = ZEL::s_zelInstance;
    if (module != nullptr)
    {
        // `MustRender` picks the page to ask by this id, so it has to follow the page that is on
        // screen.
        module->m_viewId = m_type;
        if (module->m_state == STATE_BROWSE || module->m_state == STATE_SCROLL)
            setTitleAlpha(1);
    }
    // Ends the change that `didSelectTab` or `setChangingView` began; until then `quitZEL` does
    // nothing.
    m_isChangingView = false;
}

void WhatsNewViewController::viewDidDisappear()
{
    // The title is a child of the shared GL view and travels with it to the other page, where it
    // would lie over that page's own title.
    setTitleAlpha(0);
}

// Only the what's-new page is the tab bar's delegate.
void WhatsNewViewController::didSelectTab()
{
    const ZEL* module = ZEL::s_zelInstance;
    if (module != nullptr && module->m_state == STATE_BROWSE)
        m_isChangingView = true;
}

std::unique_ptr<zel::CoverFlowPage> zel::makeCoverFlowPage(toolkit::View* glView, int coverIndex,
                                                           int viewId)
{
    return std::make_unique<WhatsNewViewController>(glView, coverIndex, viewId);
}

// The two cover-flow pages of the module's tab bar: the featured page (cover
// index 1, view id 0) and the what's-new page (cover index 0, view id 1).
// Each gives the shared GL view, where the module draws its covers, a tab
// page of its own and lays a title over it; the featured page adds a framed
// screenshot slideshow of the selected game with buy, video and back
// buttons.
#pragma once

#include "ZELPages.h"

#include "platform/toolkit/Geometry.h"
#include "platform/toolkit/Image.h"

#include <array>
#include <memory>
#include <string>

class ScreenshotView;
class ZELGame;

namespace toolkit
{
class ActivityIndicator;
class Button;
class ImageView;
class Label;
class NavigationController;
class Timer;
} // namespace toolkit

class WhatsNewViewController final : public zel::CoverFlowPage
{
public:
    // Seconds between two ticks of the slideshow.
    static constexpr double kTickSeconds = 0.05;
    // A screenshot fades in over its first second, stays two, fades out over
    // the fourth and gives way after more than four.
    static constexpr double kScreenshotSeconds = 4.0;

    static constexpr toolkit::Rect kTitleFrame{90, 12, 220, 25};
    static constexpr toolkit::Rect kBackFrame{2, 5, 70, 36};
    static constexpr toolkit::Rect kScreenshotFrameFrame{5, 45, 310, 210};
    static constexpr toolkit::Rect kPortraitScreenshot{45.1f, 15, 119, 179.2f};
    static constexpr toolkit::Rect kLandscapeScreenshot{12, 12, 281.6f, 187};
    static constexpr toolkit::Rect kSpinnerFrame{43.5f, 73.6f, 32, 32};
    static constexpr toolkit::Rect kBuyFrame{200, 65, 92, 42};
    static constexpr toolkit::Rect kBuyLabelFrame{
        kBuyFrame.x + 33, kBuyFrame.y + kBuyFrame.height / 2 - 29, kBuyFrame.width - 36, 60};
    static constexpr toolkit::Rect kVideoFrame{210, 195, 71, 41};
    // Where the GL view lies on a page: above the 49 points of the tab bar.
    static constexpr toolkit::Rect kGLViewFrame{0, 0, 320, 431};

    // The page for the GL view; the module is alive (its images and texts are
    // read) when a page is made.
    WhatsNewViewController(toolkit::View* glView, int coverIndex, int viewId);
    ~WhatsNewViewController() override;

    // ---- the core's calls
    toolkit::ViewController* controller() override;
    bool shouldRender() override;
    void grayScreen() override;
    void setGame(ZELGame* game) override;
    void killTimer() override;
    void show() override;
    // Makes the title, the buy and video buttons, the buy label and the
    // screenshot frame transparent.
    void hide();
    void enableBackButton() override;
    void openGameInformation() override;
    // `openGameInformation` on the page of the module's last tab, if any.
    static void openGameInformation2();
    void setChangingView(bool changing) override { m_isChangingView = changing; }
    bool isChangingView() const { return m_isChangingView; }

    // ---- the buttons' actions
    // Open the game's buy or video link, tagged with where it was followed;
    // nothing while the page loads or has no game.
    void openBuyLink();
    void openVideoLink();
    // Starts the module's closing and empties its tab bar; nothing while a link
    // is being opened or the page is changing.
    void quitZEL();

    // One tick of the slideshow (the timer's call).
    void changeScreen();
    // 0 to 1 over the first second, 1 up to the third, back to 0 by the fourth.
    static float screenshotAlpha(double secondsShown);

    // The cover-flow page whose controller the module saw at its last
    // update; null when none is or the module is gone.
    static WhatsNewViewController* lastTabPage();
    // The page of a controller of this class, else null.
    static WhatsNewViewController* pageOf(toolkit::ViewController* controller);

    bool isFeatured() const { return m_coverIndex == 1; }
    int coverIndex() const { return m_coverIndex; }
    ZELGame* currentGame() const { return m_currentGame; }
    int currentScreenshot() const { return m_currentScreenshot; }
    bool isLoading() const { return m_isLoading; }
    double lastChange() const { return m_lastChange; }

    // The page's views, for the module's drawing tests.
    ScreenshotView& screenshotView() const { return *m_screenshotImageView; }
    toolkit::ImageView* screenshotFrame() const { return m_screenshotBgImageView.get(); }
    toolkit::ActivityIndicator& spinner() const { return *m_activity; }
    toolkit::Label& titleLabel() const { return *m_titleLabel; }
    toolkit::Button& buyButton() const { return *m_buyButton; }
    toolkit::Label& buyLabel() const { return *m_buyButtonLabel; }
    toolkit::Button& videoButton() const { return *m_videoButton; }
    toolkit::Button* backButton() const { return m_backButton.get(); }
    toolkit::ViewController& rootPage() const { return *m_subVC; }
    toolkit::NavigationController& navigation() const;

private:
    class Navigation;
    friend class Navigation;

    void viewWillAppear(bool animated);
    void viewDidAppear();
    void viewDidDisappear();
    void didSelectTab();
    void setTitleAlpha(float alpha);
    // The screenshot's frame by the orientation of the game's screenshot.
    void frameScreenshot(int index);
    void showScreenshot(int index);
    // "WN" while the module's last tab is the what's-new page, else "BS".
    static const char* linkOrigin();
    // The catalogue's information page, or this page's stand-in while the
    // catalogue has none.
    zel::GameInformationPage* informationPage();

    ZELGame* m_currentGame = nullptr;
    int m_currentScreenshot = 0;
    int m_coverIndex;
    double m_lastChange = 0.0;
    bool m_isLoading = false;
    std::shared_ptr<toolkit::ImageView> m_screenshotBgImageView;
    std::shared_ptr<ScreenshotView> m_screenshotImageView;
    std::shared_ptr<toolkit::ActivityIndicator> m_activity;
    std::shared_ptr<toolkit::Timer> m_screenshotChangeTimer;
    std::shared_ptr<toolkit::Label> m_titleLabel;
    std::shared_ptr<toolkit::ViewController> m_subVC;
    std::shared_ptr<toolkit::Button> m_buyButton, m_videoButton;
    std::shared_ptr<toolkit::Label> m_buyButtonLabel;
    std::shared_ptr<toolkit::Button> m_backButton;
    bool m_isChangingView = false;
    std::weak_ptr<toolkit::View> m_originalGlView;
    int m_type;
    std::shared_ptr<Navigation> m_navigation;
    // The current game's screenshots as the views draw them, with their
    // orientation, taken when the game is set: the screenshot thread may
    // release the game's own copies at any time afterwards.
    std::array<toolkit::ImagePtr, 3> m_screenshots;
    std::array<bool, 3> m_landscape{};
    std::unique_ptr<zel::GameInformationPage> m_standInInformation;
};

// The page of one advertised game: its icon with a faded reflection, its
// name, its description, its first screenshot, and buy and video buttons
// that open the game's links through the redirect server. One page serves
// the catalogue and both cover-flow pages; its back button pops whichever
// navigation controller pushed it.
#pragma once

#include "ZELPages.h"

#include "platform/toolkit/ScrollView.h"
#include "platform/toolkit/ViewController.h"

#include <memory>
#include <string>

class ZELGame;

namespace toolkit
{
class ActivityIndicator;
class Button;
class ImageView;
class Label;
class NavigationController;
} // namespace toolkit

namespace zel
{

// The reflection of a view's image under it: the bottom `height` rows of the
// image as the view shows it (width x its height), mirrored, masked by a
// grey gradient from opaque at the top to clear at the bottom. One pixel per
// point.
toolkit::ImagePtr reflectedImage(const toolkit::Image& image, int viewWidth, int viewHeight,
                                 int height);

class GameInformationViewController : public toolkit::ViewController,
                                      public toolkit::ScrollViewDelegate,
                                      public GameInformationPage
{
public:
    static std::shared_ptr<GameInformationViewController> make(const toolkit::ImagePtr& background);
    ~GameInformationViewController() override;

    void setParent(toolkit::ViewController* parent) { _parent = parent; }
    toolkit::ViewController* controller() override { return this; }
    void setFrom(const std::string& tag) override;
    void setGame(ZELGame* game, toolkit::NavigationController* from, bool isNewPrice) override;
    void stopLoadingAnimation() override;
    // Open the game's link through the module, with a spinner until
    // stopLoadingAnimation (none in the module's cheat state).
    void openBuyLink();
    void openVideoLink();
    void popToPreviousView();
    void removeViews();
    void showTitle();

    void viewWillDisappear(bool animated) override;
    void scrollViewDidScroll(toolkit::ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(toolkit::ScrollView& scrollView) override;

    const std::string& currentFrom() const { return m_currentFrom; }
    toolkit::ScrollView& scrollArea() const { return *scrollView; }
    toolkit::Label& description() const { return *m_descriptionTextView; }
    toolkit::Label& name() const { return *m_titleTextView; }
    toolkit::ImageView& screenshot() const { return *screenshotView; }
    toolkit::ImageView& icon() const { return *imgIcon; }
    toolkit::ImageView& reflection() const { return *imgIconReflection; }
    toolkit::Label& buyLabel() const { return *m_buyLabel; }
    toolkit::Button& buyButton() const { return *m_buyButton; }
    toolkit::Button& videoButton() const { return *m_videoButton; }
    // The spinner of the last link opened; null when none was made.
    toolkit::ActivityIndicator* spinner() const { return m_activity.get(); }
    // Description redraws caused by scrolling.
    static int redraws();

    explicit GameInformationViewController(const toolkit::ImagePtr& background);

protected:
    toolkit::ViewPtr loadView() override;

private:
    void openLink(bool video);

    toolkit::ViewController* _parent = nullptr;
    toolkit::NavigationController* m_gotHereFrom = nullptr;
    toolkit::ImagePtr m_background;
    std::shared_ptr<toolkit::ImageView> m_backgroundImageView;
    // The name and the description are read-only text: labels of wrapped
    // lines.
    std::shared_ptr<toolkit::Label> m_titleTextView;
    std::shared_ptr<toolkit::Label> m_descriptionTextView;
    std::shared_ptr<toolkit::ScrollView> scrollView;
    std::shared_ptr<toolkit::Button> m_buyButton;
    std::shared_ptr<toolkit::Button> m_videoButton;
    std::shared_ptr<toolkit::Button> m_backButton;
    ZELGame* m_game = nullptr;
    std::shared_ptr<toolkit::ImageView> imgIcon;
    std::shared_ptr<toolkit::ImageView> screenshotView;
    std::shared_ptr<toolkit::ImageView> imgIconReflection;
    std::shared_ptr<toolkit::Label> m_buyLabel;
    std::shared_ptr<toolkit::Label> m_titleLabel[2];
    std::string m_currentFrom;
    std::shared_ptr<toolkit::ActivityIndicator> m_activity;
    bool m_paramNewPrice = false;
};

} // namespace zel

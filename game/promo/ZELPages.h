// The module's pages as the core drives them: the two cover-flow pages, the
// catalogue and the review page. Each page is a view controller of the view
// toolkit; the core reaches it only through these calls.
#pragma once

#include "ZELImage.h"

#include <functional>
#include <memory>
#include <string>

class ZELGame;

namespace toolkit
{
class Image;
class NavigationController;
class View;
class ViewController;
} // namespace toolkit

namespace zel
{

// The featured page (cover index 1, view id 0) and the what's-new page (cover
// index 0, view id 1).
class CoverFlowPage
{
public:
    virtual ~CoverFlowPage() = default;

    // The controller the tab bar holds.
    virtual toolkit::ViewController* controller() = 0;
    // Whether the module's GL drawing shows through this frame.
    virtual bool shouldRender() = 0;
    // Screenshots are on their way: the page greys its screenshot area.
    virtual void grayScreen() = 0;
    // The selected game whose screenshots have just been loaded.
    virtual void setGame(ZELGame* game) = 0;
    virtual void killTimer() = 0;
    // The catalogue is read: the featured page shows its views.
    virtual void show() = 0;
    virtual void enableBackButton() = 0;
    // A tap on the selected cover with a tap count of 1.
    virtual void openGameInformation() = 0;
    // Runs on the screenshot thread: `ZEL::LoadScreenshots` unless the
    // module is closing.
    virtual void loadScreenshots();
    // Another page is sliding in over this one.
    virtual void setChangingView(bool /*changing*/) {}
};

// The game information page that the catalogue and the cover-flow pages
// push.
class GameInformationPage
{
public:
    virtual ~GameInformationPage() = default;

    // The page pushed.
    virtual toolkit::ViewController* controller() = 0;
    // The origin tag of its links: "", "BS&ctg=INFO" or "WN&ctg=INFO".
    virtual void setFrom(const std::string& tag) = 0;
    // The game to show (not owned; null shows nothing new) and the controller
    // that pushed the page, which its back button pops.
    virtual void setGame(ZELGame* game, toolkit::NavigationController* from, bool isNewPrice) = 0;
    // The link the page opened has been resolved or failed.
    virtual void stopLoadingAnimation() = 0;
};

class CatalogPage
{
public:
    virtual ~CatalogPage() = default;

    // The information page the catalogue holds; none before it exists.
    virtual GameInformationPage* infoPage() { return nullptr; }
    virtual void loadIconList() {}

    virtual toolkit::ViewController* controller() = 0;
    // The catalogue list was rebuilt (`ZEL::m_catalogList`).
    virtual void setGameList() = 0;
    virtual void unhighlightIcons() = 0;
    virtual void removeViews() = 0;
};

class ReviewPage
{
public:
    virtual ~ReviewPage() = default;

    virtual toolkit::ViewController* controller() = 0;
    virtual void setGameList(ZELGame* const* games, int count) = 0;
    virtual void removeViews() = 0;
};

// A module image as the toolkit draws it; null for none.
std::shared_ptr<toolkit::Image> toUiImage(const ImagePtr& image);

// The page set-up of `ZEL::InitTabs`. Each page's own source defines its
// maker; until a page exists, a plain stand-in page is made in its place.
std::unique_ptr<CoverFlowPage> makeCoverFlowPage(toolkit::View* glView, int coverIndex, int viewId);
std::unique_ptr<CatalogPage> makeCatalogPage(const ImagePtr& background);
std::unique_ptr<ReviewPage> makeReviewPage(const ImagePtr& background);

// What `ZEL::InitTabs` calls; the defaults are the makers above, tests put
// recording pages in.
struct PageMakers
{
    std::function<std::unique_ptr<CoverFlowPage>(toolkit::View*, int, int)> coverFlow =
        makeCoverFlowPage;
    std::function<std::unique_ptr<CatalogPage>(const ImagePtr&)> catalog = makeCatalogPage;
    std::function<std::unique_ptr<ReviewPage>(const ImagePtr&)> review = makeReviewPage;
};

} // namespace zel

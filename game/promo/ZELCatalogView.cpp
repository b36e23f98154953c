/*
 * Builds a paged grid of games and the navigation around it. Both controllers work from the list
 * and counters held by the ZEL singleton, so the grid stays empty until setGameList or
 * loadIconList runs with that list filled. A tap travels from the icon's action through
 * iconPressed to the parent's pushGameInfo, which clears the game's mark, rebuilds the grid and
 * pushes the details page. The scroll view and the page dots steer each other through changePage
 * and scrollViewDidScroll. Controllers have to come from their static make functions, because the
 * constructors alone leave the child views and pages null.
 */
#include "ZELCatalogView.h"

#include "UIIconButton.h"
#include "ZEL.h"
#include "ZELFiles.h"
#include "ZELGame.h"
#include "ZELGameInfoView.h"
#include "ZELScreenKit.h"
#include "ZELTrace.h"

#include "platform/toolkit/ImageView.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/PageControl.h"
#include "platform/toolkit/TabBarController.h"

#include <cmath>
#include <cstdio>

namespace zel
{

namespace
{

constexpr toolkit::Rect kGridFrame = {0, 40, 320, 370};
// One row is an icon and the label under it, 57 + 14 = 71, so a new label height in loadIconList
// has to be carried over here.
constexpr float kRowPitch = 71;

} // namespace

// Rounds up, so a partly filled page still counts: 16 games give 31 / 16 = 1 page and 17 give 32 /
// 16 = 2.
int pagesFor(int gameCount)
{
    return gameCount > 0 ? (gameCount + kIconsPerPage - 1) / kIconsPerPage : 0;
}

// Pages lie side by side in one wide content area and fill row by row from the top left. On the
// 320 by 370 grid, index 21 is page 1, column 1, row 1: x is 18 + 320 + 75 = 413 and y is 17 + 88
// = 105.
IconPlace iconPlace(int index, float gridWidth, float gridHeight)
{
    // Whole points: the divisions truncate (18 and 17 on the phone's grid).
    const int gapX = static_cast<int>(gridWidth - 4 * kIconSize) / 5;
    const int gapY = static_cast<int>(gridHeight - 4 * kRowPitch) / 5;
    const int page = index / kIconsPerPage;
    const int column = index % 4;
    const int row = (index % kIconsPerPage) / 4;
    return {static_cast<float>(gapX) + static_cast<float>(page) * gridWidth +
                static_cast<float>(column) * (static_cast<float>(gapX) + kIconSize),
            static_cast<float>(gapY) +
                static_cast<float>(row) * (static_cast<float>(gapY) + kRowPitch)};
}

// Rounds to the nearest page, switching at the half: with a width of 320, offset 159 gives 0 and
// 160 gives 1. The floor is needed because a plain cast would turn the negative fraction below
// half a page into 0 and so report page 1 there.
int pageAtOffset(float offsetX, float width)
{
    return width > 0 ? static_cast<int>(std::floor((offsetX - width / 2) / width)) + 1 : 0;
}

// isMarked looks for this file and pushGameInfo deletes it, so both have to take the name from
// here. A longer name is cut to 31 characters.
std::string newPackMarkerName(const ZELGame& game)
{
    char name[32];
    std::snprintf(name, sizeof(name), "%s_%s_save", game.GetCode(), ZEL::s_zelDataLang);
    return name;
}

bool isMarked(const ZELGame& game)
{
    return game.m_priceUpdated || documentExists(newPackMarkerName(game).c_str());
}

// ---------------------------------------------------------------- icon page

CatalogIconsViewController::CatalogIconsViewController(const toolkit::ImagePtr& background)
    : m_background(background)
{
}

CatalogIconsViewController::~CatalogIconsViewController()
{
    trace(128, "Releasing CatalogIconsViewController\n");
    // The scroll view is shared and may outlive this object, while its delegate was set from a
    // bare pointer.
    if (m_scrollView != nullptr)
        m_scrollView->setDelegate(nullptr);
}

toolkit::ViewPtr CatalogIconsViewController::loadView()
{
    return std::make_shared<toolkit::View>(toolkit::Rect{0, 40, 320, 370});
}

// The callbacks hold a bare pointer because the page owns the controls that store them; a shared
// pointer there would form a cycle and the page would never be freed.
std::shared_ptr<CatalogIconsViewController>
CatalogIconsViewController::make(const toolkit::ImagePtr& background)
{
    auto page = std::make_shared<CatalogIconsViewController>(background);
    CatalogIconsViewController* self = page.get();
    page->setTitle(screens::text(1));
    const toolkit::ViewPtr& root = page->view();
    page->m_backgroundImageView = std::make_shared<toolkit::ImageView>(background);
    root->addSubview(page->m_backgroundImageView);
    page->m_titleLabel[0] = screens::titleLabel({70, 12, 240, 25}, screens::text(10), 22);
    root->addSubview(page->m_titleLabel[0]);

    page->m_scrollView = std::make_shared<toolkit::ScrollView>(kGridFrame);
    page->m_scrollView->setPagingEnabled(true);
    page->m_scrollView->setShowsHorizontalScrollIndicator(false);
    page->m_scrollView->setShowsVerticalScrollIndicator(false);
    page->m_scrollView->setScrollsToTop(false);
    page->m_scrollView->setDelegate(self);
    root->addSubview(page->m_scrollView);

    page->m_pageControl = std::make_shared<toolkit::PageControl>(
        toolkit::Rect{0, kGridFrame.y + kGridFrame.height, kGridFrame.width, 18});
    page->m_pageControl->setValueChangedAction([self](toolkit::PageControl&)
                                               { self->changePage(); });
    root->addSubview(page->m_pageControl);

    page->m_backButton = screens::backButton([self] { self->quitZEL(); });
    root->addSubview(page->m_backButton);
    return page;
}

void CatalogIconsViewController::setGameList()
{
    loadIconList();
}

// Detaches the views before dropping them, since the scroll view keeps its own hold on them and
// would go on showing the old icons.
void CatalogIconsViewController::clearGrid()
{
    for (const auto& icon : m_iconButtons)
        icon->removeFromSuperview();
    for (const auto& label : m_iconLabels)
        label->removeFromSuperview();
    for (const auto& badge : m_badgeImageView)
        badge->removeFromSuperview();
    m_iconButtons.clear();
    m_iconLabels.clear();
    m_badgeImageView.clear();
}

void CatalogIconsViewController::loadIconList()
{
    clearGrid();
    ZEL* module = ZEL::s_zelInstance;
    if (module == nullptr)
        return;
    m_gameList = module->m_catalogList;
    // The clamped count drives the loop, the page count and the content width alike, so they agree
    // even when the module's count is out of range.
    m_gameCount = std::clamp(module->m_catalogCount, 0, kMaxGames);
    m_pageCount = pagesFor(m_gameCount);
    const toolkit::Rect grid = m_scrollView->frame();
    // A whole number of grid widths, so the last page can be scrolled fully into view: 20 games
    // make 2 x 320 = 640.
    m_scrollView->setContentSize({static_cast<float>(m_pageCount) * grid.width, grid.height});
    m_pageControl->setNumberOfPages(m_pageCount);
    m_pageControl->setCurrentPage(0);

    const toolkit::ImagePtr badge = screens::uiImage(module->m_badgeImage);
    for (int i = 0; i < m_gameCount; ++i)
    {
        ZELGame* game = m_gameList[i];
        const IconPlace at = iconPlace(i, grid.width, grid.height);
        auto icon = std::make_shared<UIIconButton>(toolkit::Rect{at.x, at.y, kIconSize, kIconSize});
        // Three icons wide, 3 x 57 = 171, and starting one icon to the left, so the centred text
        // sits under the middle of the icon and a long name may run past its edges.
        auto label = screens::plainLabel({at.x - kIconSize, at.y + kIconSize, 171, 14}, "",
                                         toolkit::Font::named("Arial", 10), toolkit::Color::white(),
                                         toolkit::TextAlignment::Center);
        // Straddles the icon's top right corner: 47 + 20 - 57 = 10 points past the right edge and
        // 10 above the top.
        auto mark =
            std::make_shared<toolkit::ImageView>(toolkit::Rect{at.x + 47, at.y - 10, 20, 20});
        mark->setImage(badge);
        icon->setTag(i);
        icon->setAction([this](toolkit::Button& sender) { iconPressed(sender); });
        // A null game keeps its slot with a bare button, so tags stay equal to list indexes;
        // pushGameInfo ignores a tap on it.
        if (game != nullptr)
        {
            icon->setImage(screens::uiImage(game->GetIcon()));
            label->setText(utf8(game->GetShortName()));
        }
        m_scrollView->addSubview(icon);
        m_scrollView->addSubview(label);
        if (game != nullptr && isMarked(*game))
        {
            m_scrollView->addSubview(mark);
            ++module->m_markedCount;
        }
        // Badges that were not attached are stored too, which keeps the three vectors in step:
        // entry i of each belongs to game i.
        m_iconButtons.push_back(std::move(icon));
        m_iconLabels.push_back(std::move(label));
        m_badgeImageView.push_back(std::move(mark));
    }
    // The tab shows the count from 1 up and no badge at all at 0.
    if (_parent != nullptr)
        _parent->tabBarItem().badge =
            module->m_markedCount >= 1 ? std::to_string(module->m_markedCount) : std::string();
}

void CatalogIconsViewController::iconPressed(const toolkit::Button& sender)
{
    if (_parent != nullptr)
        _parent->pushGameInfo(sender.tag());
}

void CatalogIconsViewController::changePage()
{
    const toolkit::Rect grid = m_scrollView->frame();
    m_scrollView->scrollRectToVisible(
        {grid.width * static_cast<float>(m_pageControl->currentPage()), 0, grid.width, grid.height},
        true);
}

void CatalogIconsViewController::unhighlightIcons()
{
    for (const auto& icon : m_iconButtons)
        icon->setHighlighted(false);
}

void CatalogIconsViewController::quitZEL()
{
    ZEL* module = ZEL::s_zelInstance;
    if (module == nullptr || module->getState() == STATE_OPEN_LINK)
        return;
    screens::closeModule(true);
}

// The dot changes while the scroll is still under way, once half of the next page is in view.
void CatalogIconsViewController::scrollViewDidScroll(toolkit::ScrollView& scrollView)
{
    m_pageControl->setCurrentPage(
        pageAtOffset(scrollView.contentOffset().x, scrollView.frame().width));
}

// Takes the views off the screen but keeps the members, apart from the grid's vectors. The null
// test is needed because make creates only the first of the two title labels.
void CatalogIconsViewController::removeViews()
{
    m_backButton->setImage(nullptr);
    clearGrid();
    for (const toolkit::ViewPtr& view :
         {std::static_pointer_cast<toolkit::View>(m_backgroundImageView),
          std::static_pointer_cast<toolkit::View>(m_titleLabel[0]),
          std::static_pointer_cast<toolkit::View>(m_titleLabel[1]),
          std::static_pointer_cast<toolkit::View>(m_pageControl),
          std::static_pointer_cast<toolkit::View>(m_backButton),
          std::static_pointer_cast<toolkit::View>(m_scrollView)})
        if (view != nullptr)
            view->removeFromSuperview();
}

void CatalogIconsViewController::showTitle()
{
    const auto labels = screens::twoLineTitle(screens::TitleScreen::Icons, screens::text(10));
    for (int i = 0; i < 2; ++i)
    {
        // The old label has to leave the view before its pointer is overwritten, or nothing would
        // be left to remove it by.
        if (m_titleLabel[i] != nullptr)
            m_titleLabel[i]->removeFromSuperview();
        m_titleLabel[i] = labels[static_cast<std::size_t>(i)];
        if (m_titleLabel[i] != nullptr)
            view()->addSubview(m_titleLabel[i]);
    }
}

// ---------------------------------------------------------------- navigation

CatalogViewController::CatalogViewController() = default;

CatalogViewController::~CatalogViewController()
{
    trace(128, "Releasing CatalogViewController\n");
}

// The catalogue owns both pages and they get bare pointers back to it, so no ownership cycle
// arises. The grid is pushed first and thus becomes the root that removeViews pops back to.
std::shared_ptr<CatalogViewController>
CatalogViewController::make(const toolkit::ImagePtr& background)
{
    auto catalog = std::make_shared<CatalogViewController>();
    catalog->setTitle(screens::text(1));
    catalog->tabBarItem().title = screens::text(1);
    if (ZEL::s_zelInstance != nullptr)
        catalog->tabBarItem().icon = screens::uiImage(ZEL::s_zelInstance->m_catalogTabIcon);
    catalog->m_iconsViewController = CatalogIconsViewController::make(background);
    catalog->m_infoViewController = GameInformationViewController::make(background);
    catalog->m_iconsViewController->setParent(catalog.get());
    catalog->m_infoViewController->setParent(catalog.get());
    catalog->setNavigationBarHidden(true);
    catalog->pushViewController(catalog->m_iconsViewController, true);
    return catalog;
}

void CatalogViewController::setGameList()
{
    m_iconsViewController->setGameList();
}

void CatalogViewController::loadIconList()
{
    m_iconsViewController->loadIconList();
}

void CatalogViewController::unhighlightIcons()
{
    m_iconsViewController->unhighlightIcons();
}

// The order matters here. setGame takes the price flag before it is cleared, savePricesStates runs
// with the flag already cleared, and the grid is rebuilt after both the flag and the marker file
// are gone, so isMarked no longer gives this game a badge. One information page serves all games
// and is refilled before it is pushed.
void CatalogViewController::pushGameInfo(int index)
{
    ZEL* module = ZEL::s_zelInstance;
    if (module == nullptr || index < 0 || index >= module->m_catalogCount)
        return;
    ZELGame* game = module->m_catalogList[index];
    if (game == nullptr)
        return;
    module->FreeScreenshots();
    game->LoadScreenshots();
    m_infoViewController->setFrom("");
    m_infoViewController->setGame(game, this, game->m_priceUpdated);
    game->m_priceUpdated = false;
    const std::string marker = newPackMarkerName(*game);
    if (documentExists(marker.c_str()))
        removeDocument(marker.c_str());
    module->savePricesStates();
    loadIconList();
    pushViewController(m_infoViewController, true);
}

void CatalogViewController::removeViews()
{
    // Popped without animation first, so the information page is off the stack before its views
    // are taken down.
    popToRootViewController(false);
    tabBarItem().icon = nullptr;
    m_iconsViewController->removeViews();
    m_infoViewController->removeViews();
}

void CatalogViewController::viewWillAppear(bool animated)
{
    // The catalogue reappears on its grid, not on the last game. One pop is enough, as
    // pushGameInfo puts a single page above the root.
    if (topViewController() != m_iconsViewController.get())
        popViewController(animated);
    toolkit::NavigationController::viewWillAppear(animated);
}

void CatalogViewController::viewDidAppear(bool animated)
{
    toolkit::NavigationController::viewDidAppear(animated);
    if (ZEL::s_zelInstance != nullptr)
        ZEL::s_zelInstance->m_viewId = 2;
}

void CatalogViewController::viewDidDisappear(bool animated)
{
    toolkit::NavigationController::viewDidDisappear(animated);
}

// ---------------------------------------------------------------- the page

CatalogScreen::CatalogScreen(const ImagePtr& background)
    : m_controller(CatalogViewController::make(screens::uiImage(background)))
{
}

// Points into the controller that this object owns, so the caller must not delete it or keep it
// longer than the screen.
GameInformationPage* CatalogScreen::infoPage()
{
    return &m_controller->infoPage();
}

} // namespace zel

std::unique_ptr<zel::CatalogPage> zel::makeCatalogPage(const ImagePtr& background)
{
    return std::make_unique<CatalogScreen>(background);
}

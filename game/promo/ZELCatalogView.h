// The catalogue tab: every advertised game as an icon with its short name
// on pages of sixteen, a badge on the games with a new price or a newly
// downloaded pack, their count on the tab item, and the game information
// page that a tap on an icon opens.
#pragma once

#include "ZELPages.h"

#include "platform/toolkit/NavigationController.h"
#include "platform/toolkit/ScrollView.h"
#include "platform/toolkit/ViewController.h"

#include <memory>
#include <string>
#include <vector>

class ZELGame;
class UIIconButton;

namespace toolkit
{
class Button;
class ImageView;
class Label;
class PageControl;
} // namespace toolkit

namespace zel
{

class CatalogViewController;
class GameInformationViewController;

// Where entry i of the grid lies, in the grid's content: page i / 16, four
// columns and four rows, the gaps the truncated divisions of the free width
// and height by five.
struct IconPlace
{
    float x = 0;
    float y = 0;
};
constexpr int kIconsPerPage = 16;
constexpr float kIconSize = 57;
int pagesFor(int gameCount);
IconPlace iconPlace(int index, float gridWidth, float gridHeight);
// The page dot the content offset shows.
int pageAtOffset(float offsetX, float width);
// "%s_%s_save" of the game's code and the module's language: the pack came
// since the game was last opened.
std::string newPackMarkerName(const ZELGame& game);
// A badge: the price changed or a new pack came.
bool isMarked(const ZELGame& game);

// The grid of icons; it reads the module's catalogue list, which it does not
// own.
class CatalogIconsViewController : public toolkit::ViewController,
                                   public toolkit::ScrollViewDelegate
{
public:
    static std::shared_ptr<CatalogIconsViewController> make(const toolkit::ImagePtr& background);
    ~CatalogIconsViewController() override;

    void setParent(CatalogViewController* parent) { _parent = parent; }
    void setGameList();
    // Builds the grid afresh from the module's catalogue (setGameList does the
    // same).
    void loadIconList();
    // The icon's tag is its catalogue index.
    void iconPressed(const toolkit::Button& sender);
    // Scrolls to the page the dots show.
    void changePage();
    void unhighlightIcons();
    // Closes the module, unless a link is being opened.
    void quitZEL();
    void removeViews();
    void showTitle();

    void scrollViewDidScroll(toolkit::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(toolkit::ScrollView&) override {}

    int pageCount() const { return m_pageCount; }
    int gameCount() const { return m_gameCount; }
    toolkit::ScrollView& grid() const { return *m_scrollView; }
    toolkit::PageControl& pageDots() const { return *m_pageControl; }
    const std::vector<std::shared_ptr<UIIconButton>>& icons() const { return m_iconButtons; }
    const std::vector<std::shared_ptr<toolkit::Label>>& labels() const { return m_iconLabels; }
    const std::vector<std::shared_ptr<toolkit::ImageView>>& badges() const
    {
        return m_badgeImageView;
    }

    explicit CatalogIconsViewController(const toolkit::ImagePtr& background);

protected:
    toolkit::ViewPtr loadView() override;

private:
    void clearGrid();

    CatalogViewController* _parent = nullptr;
    ZELGame** m_gameList = nullptr;
    int m_pageCount = 0;
    int m_gameCount = 0;
    toolkit::ImagePtr m_background;
    std::shared_ptr<toolkit::ImageView> m_backgroundImageView;
    std::vector<std::shared_ptr<toolkit::ImageView>> m_badgeImageView;
    std::shared_ptr<toolkit::PageControl> m_pageControl;
    std::shared_ptr<toolkit::ScrollView> m_scrollView;
    std::vector<std::shared_ptr<UIIconButton>> m_iconButtons;
    std::vector<std::shared_ptr<toolkit::Label>> m_iconLabels;
    std::shared_ptr<toolkit::Label> m_titleLabel[2];
    std::shared_ptr<toolkit::Button> m_backButton;
};

class CatalogViewController : public toolkit::NavigationController
{
public:
    static std::shared_ptr<CatalogViewController> make(const toolkit::ImagePtr& background);
    ~CatalogViewController() override;

    void setGameList();
    void loadIconList();
    void unhighlightIcons();
    // Opens entry `index` of the catalogue list on the information page.
    void pushGameInfo(int index);
    void removeViews();

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    CatalogIconsViewController& iconsPage() const { return *m_iconsViewController; }
    GameInformationViewController& infoPage() const { return *m_infoViewController; }

    CatalogViewController();

private:
    std::shared_ptr<CatalogIconsViewController> m_iconsViewController;
    std::shared_ptr<GameInformationViewController> m_infoViewController;
};

// What the module's core holds: the catalogue controller behind the page
// interface.
class CatalogScreen final : public CatalogPage
{
public:
    explicit CatalogScreen(const ImagePtr& background);
    GameInformationPage* infoPage() override;
    void loadIconList() override { m_controller->loadIconList(); }
    toolkit::ViewController* controller() override { return m_controller.get(); }
    void setGameList() override { m_controller->setGameList(); }
    void unhighlightIcons() override { m_controller->unhighlightIcons(); }
    void removeViews() override { m_controller->removeViews(); }
    CatalogViewController& catalog() const { return *m_controller; }

private:
    std::shared_ptr<CatalogViewController> m_controller;
};

} // namespace zel

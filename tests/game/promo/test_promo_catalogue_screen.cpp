// The catalogue tab with fixture catalogues: the paged grid, the badges and
// the tab's count, opening a game, touches that slide off an icon, the page
// dots and the back button.
#include "ScreenModule.h"

#include "promo/UIIconButton.h"
#include "promo/ZELCatalogView.h"
#include "promo/ZELFiles.h"
#include "promo/ZELGame.h"
#include "promo/ZELGameInfoView.h"

#include "platform/toolkit/ImageView.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/PageControl.h"
#include "platform/toolkit/TabBarController.h"

#include <gtest/gtest.h>

using namespace promotest;

namespace
{

// The page keeps a badge object for each game, marked or not, and a badge is visible only while it
// is a subview of the grid. Counting badges() alone would therefore give the number of games.
int shownBadges(zel::CatalogIconsViewController& icons)
{
    int shown = 0;
    for (const auto& badge : icons.badges())
        shown += badge->superview() == &icons.grid() ? 1 : 0;
    return shown;
}

// A game is marked as new by a file named after it; the tests look at whether the file exists. The
// file must be written before rebuildCatalogue to show up. ASSERT_TRUE returns from this helper
// only, so a caller carries on after a failure.
void writeMarker(ScreenModule& screens, int game)
{
    const std::string name = zel::newPackMarkerName(screens.game(game));
    ASSERT_TRUE(zel::writeDocument(name.c_str(), "x", 1));
}

TEST(CatalogueGrid, SixteenGamesFillAPageAndTheSeventeenthStartsTheNext)
{
    struct Case
    {
        int games;
        int pages;
    };
    // A page holds 4 by 4 icons and the page count rounds up: 16 games need one page, 17 need two
    // and 33 need three. Each page is 320 points wide.
    for (const Case c : {Case{1, 1}, Case{16, 1}, Case{17, 2}, Case{33, 3}})
    {
        ScreenModule screens(c.games);
        zel::CatalogIconsViewController& icons = screens.catalog().iconsPage();
        EXPECT_EQ(icons.pageCount(), c.pages) << c.games;
        EXPECT_EQ(icons.pageDots().numberOfPages(), c.pages) << c.games;
        EXPECT_EQ(icons.grid().contentSize(), (toolkit::Size{320.0f * c.pages, 370})) << c.games;
        ASSERT_EQ(icons.icons().size(), static_cast<std::size_t>(c.games));
        // Gaps of 18 and 17 points: the truncated divisions of 92 and 86.
        EXPECT_EQ(icons.icons()[0]->frame(), (toolkit::Rect{18, 17, 57, 57}));
        // The label is three icons wide (171 = 3 * 57) and starts one icon to the left, which
        // centres it under the icon. A row is 57 + 14 points high, so four rows leave 370 - 4 * 71
        // = 86 for the vertical gaps.
        EXPECT_EQ(icons.labels()[0]->frame(), (toolkit::Rect{18 - 57, 17 + 57, 171, 14}));
        EXPECT_EQ(icons.labels()[0]->text(), "Game 0");
        EXPECT_EQ(icons.labels()[0]->font(), toolkit::Font::named("Arial", 10));
        // Starting 47 right and 10 up puts the middle of the 20-point badge on the icon's top
        // right corner.
        EXPECT_EQ(icons.badges()[0]->frame(), (toolkit::Rect{18 + 47, 17 - 10, 20, 20}));
        if (c.games >= 16)
        {
            // Icon 15 is in column 3, row 3. Columns step by 57 + 18 = 75 and rows by 57 + 14 + 17
            // = 88, so it lies at 243, 281.
            EXPECT_EQ(icons.icons()[15]->frame(),
                      (toolkit::Rect{18 + 3 * 75, 17 + 3 * 88, 57, 57}));
        }
        if (c.games >= 17)
        {
            // Page 2's first icon: the first one's place, one page to the right.
            EXPECT_EQ(icons.icons()[16]->frame(), icons.icons()[0]->frame().offset(320, 0));
            EXPECT_EQ(icons.icons()[16]->tag(), 16);
        }
    }
}

TEST(CatalogueGrid, PageDotsFollowTheScroll)
{
    ScreenModule screens(40);
    zel::CatalogIconsViewController& icons = screens.catalog().iconsPage();
    // The page changes halfway: at 159 of 320 points it is still page 0, at 160 it is page 1, and
    // at 480 page 2.
    const std::pair<float, int> cases[] = {{0, 0},   {159, 0}, {160, 1},
                                           {320, 1}, {480, 2}, {640, 2}};
    for (const auto& [offset, page] : cases)
    {
        icons.grid().setContentOffset({offset, 0});
        EXPECT_EQ(icons.pageDots().currentPage(), page) << offset;
    }
    // A dot chosen scrolls its page into view.
    icons.grid().setContentOffset({0, 0});
    icons.pageDots().setCurrentPage(2);
    icons.changePage();
    // Gives the scroll time to finish: page 2 begins at 2 * 320 = 640.
    screens.run(1.0);
    EXPECT_EQ(icons.grid().contentOffset().x, 640);
}

TEST(CatalogueBadges, OneBadgeAndOneCountPerMarkedGame)
{
    ScreenModule screens(5);
    // Game 0 is marked in both ways, game 1 by its file alone and game 2 by its price alone. The
    // count is 3 and not 4, because a game counts once however many marks it has.
    screens.game(0).m_priceUpdated = true;
    writeMarker(screens, 0);
    writeMarker(screens, 1);
    screens.game(2).m_priceUpdated = true;
    // The constructor has already built the page, so marks set afterwards need a rebuild to
    // appear.
    screens.rebuildCatalogue();
    zel::CatalogIconsViewController& icons = screens.catalog().iconsPage();
    EXPECT_EQ(shownBadges(icons), 3);
    EXPECT_EQ(screens.module().m_markedCount, 3);
    EXPECT_EQ(screens.catalog().tabBarItem().badge, "3");
    for (int i : {0, 1, 2})
        EXPECT_EQ(icons.badges()[static_cast<std::size_t>(i)]->superview(), &icons.grid()) << i;
}

TEST(CatalogueBadges, NoMarkedGameShowsNoBadgeAtAll)
{
    ScreenModule screens(3);
    EXPECT_EQ(shownBadges(screens.catalog().iconsPage()), 0);
    // With nothing marked the tab's badge is empty text, not "0".
    EXPECT_EQ(screens.catalog().tabBarItem().badge, "");
}

TEST(CatalogueBadges, OpeningABadgedGameRemovesItsBadgeAndLowersTheCount)
{
    ScreenModule screens(3);
    screens.game(1).m_priceUpdated = true;
    // Game 1 has both marks, and opening it must clear both. Game 2 is there to show that another
    // game's badge is left alone.
    writeMarker(screens, 1);
    writeMarker(screens, 2);
    screens.rebuildCatalogue();
    ASSERT_EQ(screens.catalog().tabBarItem().badge, "2");

    screens.catalog().pushGameInfo(1);
    screens.run(1.0);
    zel::CatalogIconsViewController& icons = screens.catalog().iconsPage();
    EXPECT_EQ(shownBadges(icons), 1);
    EXPECT_EQ(icons.badges()[2]->superview(), &icons.grid());
    EXPECT_EQ(screens.catalog().tabBarItem().badge, "1");
    EXPECT_FALSE(screens.game(1).m_priceUpdated);
    EXPECT_FALSE(zel::documentExists(zel::newPackMarkerName(screens.game(1)).c_str()));
    // The mark survives the module: the price state file no longer has it.
    EXPECT_FALSE(screens.module().getSavePriceStateForGame("G001"));
    // The information page shows the game, opened from the catalogue.
    EXPECT_EQ(screens.catalog().topViewController(), &screens.catalog().infoPage());
    EXPECT_EQ(screens.catalog().infoPage().name().text(), "Game 1");
    EXPECT_EQ(screens.catalog().infoPage().currentFrom(), "");
    // Its new price showed in yellow.
    EXPECT_EQ(screens.catalog().infoPage().buyLabel().textColor(), toolkit::Color::yellow());
}

TEST(CatalogueTouches, ATapOpensTheGameAndASlideOffNeverDoes)
{
    ScreenModule screens(3);
    screens.selectTab(2);
    zel::CatalogViewController& catalog = screens.catalog();
    // Touches are sent in window coordinates, while the icon's frame is relative to the scrolling
    // grid, so its bounds are converted first.
    const toolkit::Rect icon = catalog.iconsPage().icons()[1]->convertRectTo(
        catalog.iconsPage().icons()[1]->bounds(), nullptr);
    const float x = icon.x + 20;
    const float y = icon.y + 20;

    // Slides 1 point past the icon's right edge and back: the highlight once
    // lost stays lost, and lifting opens nothing.
    toolkit::Window& window = screens.window();
    window.touch(toolkit::TouchPhase::Began, x, y);
    screens.run(0.05);
    window.touch(toolkit::TouchPhase::Moved, icon.right() + 1, y);
    window.touch(toolkit::TouchPhase::Moved, x, y);
    window.touch(toolkit::TouchPhase::Ended, x, y);
    // Waits long enough for a page to have opened, so that finding the icons page still on top
    // means something.
    screens.run(1.0);
    EXPECT_EQ(catalog.topViewController(), &catalog.iconsPage());

    // The same point tapped without the slide does open the game, which shows that the slide was
    // what prevented it.
    screens.tap(x, y);
    screens.run(1.0);
    EXPECT_EQ(catalog.topViewController(), &catalog.infoPage());
    EXPECT_EQ(catalog.infoPage().name().text(), "Game 1");
}

TEST(CatalogueBack, ClosesTheModuleUnlessALinkIsOpening)
{
    ScreenModule screens(3);
    // While a link is opening, quitZEL must leave the state alone; a change here would lose the
    // pending link.
    screens.module().m_state = STATE_OPEN_LINK;
    screens.catalog().iconsPage().quitZEL();
    EXPECT_EQ(screens.module().getState(), STATE_OPEN_LINK);

    screens.module().m_state = STATE_BROWSE;
    // A copy of the page list is taken first, because quitZEL empties the controller's own list
    // and the pages still have to be checked.
    const auto pages = screens.module().m_tabBarController->viewControllers();
    screens.catalog().iconsPage().quitZEL();
    EXPECT_EQ(screens.module().getState(), STATE_CLOSING);
    EXPECT_TRUE(screens.module().m_tabBarController->viewControllers().empty());
    for (const auto& page : pages)
        EXPECT_FALSE(page->tabBarItem().enabled);
}

TEST(CataloguePixels, IconsAndTheirLabelsAreDrawn)
{
    ScreenModule screens(16);
    screens.game(3).m_priceUpdated = true;
    screens.rebuildCatalogue();
    screens.selectTab(2);
    ASSERT_TRUE(screens.drawFrame());
    screens.saveFrame("promo_catalogue_page");
    zel::CatalogIconsViewController& icons = screens.catalog().iconsPage();
    for (int i : {0, 5, 15})
    {
        const auto& icon = icons.icons()[static_cast<std::size_t>(i)];
        const toolkit::Rect at = icon->convertRectTo(icon->bounds(), nullptr);
        // Samples the middle of the 57-point icon. The fixture colours depend on the index: icon 5
        // expects 40 + 15 = 55 red, 200 green and 255 - 15 = 240 blue. A mix-up of icons would
        // therefore change the result.
        const Rgba inside = screens.pixel(at.x + 28, at.y + 28);
        EXPECT_EQ(inside[0], 40 + i * 3) << i;
        EXPECT_EQ(inside[1], 200) << i;
        EXPECT_EQ(inside[2], 255 - i * 3) << i;
        // The white label under the icon has glyph pixels.
        const auto& label = icons.labels()[static_cast<std::size_t>(i)];
        const toolkit::Rect text = label->convertRectTo(label->bounds(), nullptr);
        // Searches just the middle third of the 171-point label, the part right under the icon,
        // because the text is centred and its ends may be blank.
        EXPECT_GT(screens.litPixels({text.x + 57, text.y, 57, text.height}, 200), 10) << i;
    }
}

} // namespace

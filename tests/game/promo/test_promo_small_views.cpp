// The two views that change how touches behave: the catalogue's icon, which
// loses its highlight for good once a touch leaves it, and the featured
// page's screenshot, which opens the game's information page.
#include "PageModule.h"

#include "promo/ScreenshotView.h"
#include "promo/UIIconButton.h"

#include "platform/toolkit/RunLoop.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// One touch event of a scripted gesture. The icon is added straight to the window, so x and y are
// window coordinates.
struct Step
{
    toolkit::TouchPhase phase;
    float x;
    float y;
};

} // namespace

TEST(IconButton, ATouchThatLeftTheIconNeverOpensItEvenWhenItComesBack)
{
    using P = toolkit::TouchPhase;
    // The icon lies at (10, 20, 60, 40): its far edges are x = 70 and y = 60.
    struct Case
    {
        const char* name;
        std::vector<Step> touch;
        int opened;
    };
    // In the icon's own coordinates the move to (71, 30) is (61, 10), past its width of 60, while
    // (70, 30) is (60, 10) and still counts as on it. The cases that go out and back end at the
    // starting point, so a check made only at the end of the touch would wrongly open them.
    const Case cases[] = {
        {"tap", {{P::Began, 30, 30}, {P::Ended, 30, 30}}, 1},
        {"moved inside", {{P::Began, 30, 30}, {P::Moved, 50, 50}, {P::Ended, 50, 50}}, 1},
        {"one point past the right edge and back",
         {{P::Began, 30, 30}, {P::Moved, 71, 30}, {P::Moved, 30, 30}, {P::Ended, 30, 30}},
         0},
        {"one point below and back",
         {{P::Began, 30, 30}, {P::Moved, 30, 61}, {P::Moved, 30, 30}, {P::Ended, 30, 30}},
         0},
        {"one point left and back",
         {{P::Began, 30, 30}, {P::Moved, 9, 30}, {P::Moved, 30, 30}, {P::Ended, 30, 30}},
         0},
        {"exactly on the right edge",
         {{P::Began, 30, 30}, {P::Moved, 70, 30}, {P::Ended, 70, 30}},
         1},
        {"exactly on the bottom edge",
         {{P::Began, 30, 30}, {P::Moved, 30, 60}, {P::Ended, 30, 60}},
         1},
        {"cancelled", {{P::Began, 30, 30}, {P::Cancelled, 30, 30}}, 0},
    };
    for (const Case& c : cases)
    {
        // A new window and icon for each case keep a highlight lost in one gesture from reaching
        // the next.
        toolkit::Window window;
        auto icon = std::make_shared<UIIconButton>(toolkit::Rect{10, 20, 60, 40});
        int opened = 0;
        icon->setAction([&opened](toolkit::Button&) { ++opened; });
        window.addSubview(icon);
        bool highlightLost = false;
        for (const Step& step : c.touch)
        {
            window.touch(step.phase, step.x, step.y);
            // This latches at the first move that finds the highlight off. The check below then
            // holds trivially for that move; it is the later move back to (30, 30) that puts it to
            // the test.
            if (step.phase == P::Moved && !icon->highlighted())
                highlightLost = true;
            if (highlightLost && step.phase == P::Moved)
            {
                EXPECT_FALSE(icon->highlighted()) << c.name << ": the highlight stays off";
            }
        }
        // The count also catches an action fired twice, and whichever way the touch ended, neither
        // highlight nor selection may remain.
        EXPECT_EQ(opened, c.opened) << c.name;
        EXPECT_FALSE(icon->highlighted()) << c.name;
        EXPECT_FALSE(icon->selected()) << c.name;
    }
}

TEST(IconButton, OutsideIsPastTheEdgesNotOnThem)
{
    const toolkit::Size size{60, 40};
    EXPECT_FALSE(UIIconButton::outside({0, 0}, size));
    EXPECT_FALSE(UIIconButton::outside({60, 40}, size));
    // A hundredth of a point past an edge is outside already, so the comparison is strict and has
    // no tolerance.
    EXPECT_TRUE(UIIconButton::outside({60.01f, 20}, size));
    EXPECT_TRUE(UIIconButton::outside({20, 40.01f}, size));
    EXPECT_TRUE(UIIconButton::outside({-0.01f, 20}, size));
    EXPECT_TRUE(UIIconButton::outside({20, -0.01f}, size));
}

TEST(ScreenshotView, ATouchOpensTheInformationPageOfTheLastTabOnly)
{
    promotest::PageModule pages;
    WhatsNewViewController& featured = pages.featured();
    featured.show();
    featured.setGame(&pages.game(0));
    pages.stepTo(1.5);
    ScreenshotView& shot = featured.screenshotView();
    EXPECT_TRUE(shot.userInteractionEnabled());
    // A null target converts to window coordinates, which the taps below need.
    const toolkit::Point centre =
        shot.convertTo({shot.frame().width / 2, shot.frame().height / 2}, nullptr);

    pages.tap(centre.x, centre.y);
    ASSERT_EQ(pages.info().shown().size(), 1u);
    EXPECT_EQ(pages.info().shown()[0].game, &pages.game(0));
    EXPECT_EQ(pages.info().shown()[0].origin, "BS&ctg=INFO");
    // The touch is stamped with the module time set by the step to 1.5.
    EXPECT_DOUBLE_EQ(shot.lastTouchTime(), 1.5);

    // No last tab: the time is kept, nothing opens.
    pages.info().popToPreviousView();
    // The clock moves on so that the second touch has its own time: reading 3.0 below proves that
    // the tap reached the view, and that the unchanged page count is not just a missed tap.
    pages.stepTo(3);
    pages.module().m_lastTab = nullptr;
    pages.tap(centre.x, centre.y);
    EXPECT_EQ(pages.info().shown().size(), 1u);
    EXPECT_DOUBLE_EQ(shot.lastTouchTime(), 3.0);
}

/*
 * Puts navigation and tab bar controllers into the fixture's window and checks the order of
 * appearance callbacks, the frames they give their pages and the pixels that result. Pages append
 * a line to the fixture's log for each callback, and takeLog() empties that log, so an expectation
 * covers just what happened since the previous take. Pages are plain red, green or blue, which
 * lets one colour channel of a sampled pixel tell which page is on screen. Animation time moves
 * through window_->step(), and drawFrame() has to follow a change before pixel() can see it.
 */
#include "KeptPicture.h"
#include "UiFixture.h"

#include "platform/toolkit/NavigationController.h"
#include "platform/toolkit/RunLoop.h"
#include "platform/toolkit/TabBarController.h"

#include <cstdlib>
#include <string>
#include <vector>

using testsupport::Rgba;
using testsupport::solidImage;
using toolkit::Color;
using toolkit::NavigationController;
using toolkit::Rect;
using toolkit::TabBarController;
using toolkit::TouchPhase;
using toolkit::ViewController;

namespace
{

// A page of one colour that writes down what it is told.
class Page : public ViewController
{
public:
    // The title is set from the member name_, because the parameter has been moved from by the
    // time the body runs. The log is kept by reference and has to outlive the page.
    Page(std::string name, Color colour, std::vector<std::string>& log)
        : name_(std::move(name)), log_(log)
    {
        view()->setBackgroundColor(colour);
        setTitle(name_);
    }
    void viewWillAppear(bool animated) override { note("willAppear", animated); }
    void viewDidAppear(bool animated) override { note("didAppear", animated); }
    void viewWillDisappear(bool animated) override { note("willDisappear", animated); }
    void viewDidDisappear(bool animated) override { note("didDisappear", animated); }

private:
    // Builds entries such as "root willAppear" or "root willAppear animated". The expectations
    // compare whole strings, so a change of spacing or wording here breaks them all.
    void note(const char* what, bool animated)
    {
        log_.push_back(name_ + " " + what + (animated ? " animated" : ""));
    }
    std::string name_;
    std::vector<std::string>& log_;
};

class UiControllers : public testsupport::UiFixture
{
protected:
    std::shared_ptr<Page> page(const char* name, Color colour)
    {
        return std::make_shared<Page>(name, colour, log);
    }
    // Swapping hands the entries over and leaves log empty but in place, so the references held by
    // the pages stay valid.
    std::vector<std::string> takeLog()
    {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }
    std::vector<std::string> log;
};

// Each colour has 200 in one channel and 0 in the other two, so a page is recognised by the index
// of its bright channel: 0 red, 1 green, 2 blue.
const Color Red = Color::rgb8(200, 0, 0);
const Color Green = Color::rgb8(0, 200, 0);
const Color Blue = Color::rgb8(0, 0, 200);

} // namespace

TEST_F(UiControllers, APushedPageSlidesInAndThePoppedOneOut)
{
    auto root = page("root", Red);
    auto info = page("info", Green);
    auto nav = std::make_shared<NavigationController>(root);
    nav->setNavigationBarHidden(true);
    window_->addSubview(nav->view());
    // Adding the view to the window is what makes the root page appear, and it does so without
    // animation.
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"root willAppear", "root didAppear"}));
    // step() takes a point in time, not a duration: the later calls pass 1.0 plus a part of the
    // slide.
    window_->step(1.0);

    nav->pushViewController(info, true);
    // Only the two "will" callbacks come at once; the "did" pair has to wait for the end of the
    // slide.
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"root willDisappear animated",
                                                   "info willAppear animated"}));
    EXPECT_EQ(nav->visibleViewController(), info.get());
    EXPECT_TRUE(nav->transitioning());
    window_->step(1.0); // the slide's first frame
    // Half the slide puts the edge between the pages at 320 / 2 = 160, so x 150 is still red and x
    // 170 already green.
    window_->step(1.0 + NavigationController::SlideSeconds / 2);
    drawFrame();
    // Half way: the new page's left edge is in the middle of the screen.
    EXPECT_EQ(pixel(150, 240)[0], 200);
    EXPECT_EQ(pixel(170, 240)[1], 200);
    EXPECT_TRUE(takeLog().empty());

    // The extra 0.01 goes clearly past the end, so rounding of the sum can't leave the slide a
    // hair short of finished.
    window_->step(1.0 + NavigationController::SlideSeconds + 0.01);
    drawFrame();
    EXPECT_FALSE(nav->transitioning());
    EXPECT_EQ(takeLog(),
              (std::vector<std::string>{"root didDisappear animated", "info didAppear animated"}));
    EXPECT_EQ(pixel(5, 240)[1], 200);
    EXPECT_EQ(pixel(315, 240)[1], 200);
    // The covered page stays on the stack, but its view is taken out of the view tree.
    EXPECT_EQ(root->view()->superview(), nullptr);

    // Without animation all four callbacks arrive inside the call, and no step() is needed.
    EXPECT_EQ(nav->popViewController(false), info);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"info willDisappear", "root willAppear",
                                                   "info didDisappear", "root didAppear"}));
    drawFrame();
    EXPECT_EQ(pixel(315, 240)[0], 200);
    EXPECT_EQ(nav->popViewController(true), nullptr); // the root stays
}

TEST_F(UiControllers, ANewTransitionEndsTheOneUnderWay)
{
    auto root = page("root", Red);
    auto a = page("a", Green);
    auto b = page("b", Blue);
    auto nav = std::make_shared<NavigationController>(root);
    window_->addSubview(nav->view());
    // Throws away the root's first appearance, which is not under test here.
    takeLog();
    nav->pushViewController(a, true);
    // No step() separates the two pushes, so this one has to finish the slide to a first. The
    // "did" callbacks of that slide still say "animated", as they belong to the first push, and
    // b's own four follow without it.
    nav->pushViewController(b, false);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{
                             "root willDisappear animated", "a willAppear animated",
                             "root didDisappear animated", "a didAppear animated",
                             "a willDisappear", "b willAppear", "a didDisappear", "b didAppear"}));
    // The stack stays at root, a, b. The push also causes no callbacks, or they would turn up in
    // the next takeLog().
    nav->pushViewController(b, false); // already on the stack
    EXPECT_EQ(nav->viewControllers().size(), 3u);
    // The popped pages come back from the top down, b before a.
    const auto popped = nav->popToRootViewController(false);
    ASSERT_EQ(popped.size(), 2u);
    EXPECT_EQ(popped[0], b);
    EXPECT_EQ(popped[1], a);
    // The middle page was never shown again.
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"b willDisappear", "root willAppear",
                                                   "b didDisappear", "root didAppear"}));
    // A popped page loses its link to the controller, while the root keeps it.
    EXPECT_EQ(a->navigationController(), nullptr);
    EXPECT_EQ(root->navigationController(), nav.get());
}

TEST_F(UiControllers, TheNavigationBarTakesFortyFourPointsUnlessHidden)
{
    auto root = page("root", Red);
    auto nav = std::make_shared<NavigationController>(root);
    window_->addSubview(nav->view());
    // 480 points less the 44 of the bar leave 436. Hiding the bar changes the frame right away,
    // without a step or a draw.
    EXPECT_EQ(root->view()->frame(), (Rect{0, 44, 320, 436}));
    nav->setNavigationBarHidden(true);
    EXPECT_EQ(root->view()->frame(), (Rect{0, 0, 320, 480}));
}

namespace
{

struct Delegate : toolkit::TabBarControllerDelegate
{
    // Notes the index the controller reports during the callback, so the picks also prove that the
    // selection has already changed when the delegate is told.
    void tabBarControllerDidSelect(TabBarController& tabs, ViewController&) override
    {
        picks.push_back(tabs.selectedIndex());
    }
    std::vector<int> picks;
};

} // namespace

TEST_F(UiControllers, TheTabBarShowsTheSelectedPageAboveItsFortyNinePoints)
{
    auto first = page("first", Red);
    auto second = page("second", Green);
    auto third = page("third", Blue);
    auto fourth = page("fourth", Red);
    first->tabBarItem() = {"Top", solidImage(30, 30, {255, 255, 255, 255}), true, ""};
    second->tabBarItem() = {"New", nullptr, true, ""};
    // The third item is disabled and has the badge "3"; the refused tap and the badge pixels below
    // depend on it.
    third->tabBarItem() = {"All", nullptr, false, "3"};
    fourth->tabBarItem() = {"Review", nullptr, true, ""};
    auto tabs = std::make_shared<TabBarController>();
    Delegate delegate;
    tabs->setDelegate(&delegate);
    tabs->setViewControllers({first, second, third, fourth});
    window_->addSubview(tabs->view());
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"first willAppear", "first didAppear"}));
    // The page gets 480 - 49 = 431 points, rows 0 to 430, and the bar starts at row 431.
    EXPECT_EQ(first->view()->frame(), (Rect{0, 0, 320, 431}));
    EXPECT_EQ(tabs->tabBar().frame(), (Rect{0, 431, 320, 49}));

    drawFrame();
    EXPECT_EQ(pixel(100, 430)[0], 200); // the page's last row
    EXPECT_LT(pixel(100, 431)[0], 60);  // the bar's first row
    EXPECT_LT(pixel(100, 479)[0], 60);
    // The selected icon is drawn tinted in the first item.
    const Rgba icon = pixel(40, 450);
    // The icon's own pixels are white, so a low red beside a high blue can only come from the
    // tint.
    EXPECT_GT(icon[2], 200);
    EXPECT_LT(icon[0], 100);
    // The badge of the third item, red, right of its middle.
    if (std::getenv("UI_LOOK"))
        savePortrait(testsupport::keptPicture("kit_tabs"));
    EXPECT_GT(pixel(207, 441)[0], 180);
    EXPECT_LT(pixel(207, 441)[1], 60);

    struct Tap
    {
        float x;
        int selected;
    };
    // Four items share 320 points, 80 each: x 120 falls in the second, 200 in the third and 300 in
    // the fourth.
    const Tap taps[] = {{120, 1}, {200, 1} /* disabled */, {300, 3}, {300, 3} /* again */};
    for (const Tap& tap : taps)
    {
        window_->touch(TouchPhase::Began, tap.x, 460);
        window_->touch(TouchPhase::Ended, tap.x, 460);
        EXPECT_EQ(tabs->selectedIndex(), tap.selected) << tap.x;
    }
    // The disabled item reports nothing, but a tap on the item already selected is reported again,
    // hence 3 twice.
    EXPECT_EQ(delegate.picks, (std::vector<int>{1, 3, 3}));
    // That repeated tap brings no appearance callbacks: two changes of page give eight entries.
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"first willDisappear", "second willAppear",
                                                   "first didDisappear", "second didAppear",
                                                   "second willDisappear", "fourth willAppear",
                                                   "second didDisappear", "fourth didAppear"}));
    // Selecting in code tells no delegate.
    tabs->setSelectedIndex(0);
    EXPECT_EQ(delegate.picks.size(), 3u);
    drawFrame();
    EXPECT_EQ(pixel(100, 200)[0], 200);
    // A touch that slides from one item to another picks neither.
    window_->touch(TouchPhase::Began, 120, 460);
    window_->touch(TouchPhase::Moved, 300, 460);
    window_->touch(TouchPhase::Ended, 300, 460);
    EXPECT_EQ(tabs->selectedIndex(), 0);

    // Drops the callbacks of setSelectedIndex(0), so that only those of the emptied list remain.
    takeLog();
    tabs->setViewControllers({});
    // With no pages the index is -1, and the old page disappears without another one appearing.
    EXPECT_EQ(tabs->selectedIndex(), -1);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"first willDisappear", "first didDisappear"}));
}

TEST_F(UiControllers, ANavigationControllerInATabPassesAppearanceToItsTopPage)
{
    auto root = page("root", Red);
    auto nav = std::make_shared<NavigationController>(root);
    nav->setNavigationBarHidden(true);
    auto other = page("other", Green);
    auto tabs = std::make_shared<TabBarController>();
    tabs->setViewControllers({nav, other});
    window_->addSubview(tabs->view());
    // The navigation controller is no Page and logs nothing itself; the entries show that it hands
    // the callbacks on to its root.
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"root willAppear", "root didAppear"}));
    EXPECT_EQ(root->view()->frame(), (Rect{0, 0, 320, 431}));
    // The root was never given to the tab bar controller directly and finds it through the
    // navigation controller around it.
    EXPECT_EQ(root->tabBarController(), tabs.get());
    tabs->setSelectedIndex(1);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"root willDisappear", "other willAppear",
                                                   "root didDisappear", "other didAppear"}));
    // Taking the tab bar controller's view off the window makes the selected page disappear, here
    // other and not root.
    tabs->view()->removeFromSuperview();
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"other willDisappear", "other didDisappear"}));
}

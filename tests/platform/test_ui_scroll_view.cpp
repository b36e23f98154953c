/*
 * Drives a ScrollView with made-up touches and a hand-stepped clock and checks the offsets and
 * delegate calls that come out; the last test taps a PageControl. The fixture sends touches
 * straight to the view, stamped with now_, and runUntil moves now_ and the main run loop on
 * together, so a deceleration runs without waiting for real time. Delegate calls land in log_ as
 * short words, compared in order. A test sets the content size first, then drags, then steps the
 * loop until the motion should be over.
 */
#include "platform/toolkit/PageControl.h"
#include "platform/toolkit/RunLoop.h"
#include "platform/toolkit/ScrollView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using toolkit::Point;
using toolkit::Rect;
using toolkit::RunLoop;
using toolkit::ScrollView;
using toolkit::Touch;
using toolkit::TouchPhase;

namespace
{

// Turns delegate calls into words, so that one vector shows their order. Scrolls are only counted,
// as their number depends on how many frames a motion takes. "rest" ends a deceleration or a page
// snap, "arrived" ends an animation asked for from code.
struct ScrollLog : toolkit::ScrollViewDelegate
{
    void scrollViewDidScroll(ScrollView&) override { ++scrolls; }
    void scrollViewWillBeginDragging(ScrollView&) override { calls.push_back("drag"); }
    void scrollViewDidEndDragging(ScrollView&, bool willDecelerate) override
    {
        calls.push_back(willDecelerate ? "release, moving on" : "release");
    }
    void scrollViewDidEndDecelerating(ScrollView&) override { calls.push_back("rest"); }
    void scrollViewDidEndScrollingAnimation(ScrollView&) override { calls.push_back("arrived"); }

    int scrolls = 0;
    std::vector<std::string> calls;
};

// A content view that writes down the touches it gets.
struct TouchLog : toolkit::View
{
    using View::View;
    void touchesBegan(const Touch&) override { phases.push_back("began"); }
    void touchesMoved(const Touch&) override { phases.push_back("moved"); }
    void touchesEnded(const Touch&) override { phases.push_back("ended"); }
    void touchesCancelled(const Touch&) override { phases.push_back("cancelled"); }
    std::vector<std::string> phases;
};

// Holds a scroll view that starts 40 points down. log_ is declared before scroll_ and so is
// destroyed after it.
class UiScrollView : public testing::Test
{
protected:
    void SetUp() override
    {
        // The main run loop is shared by the tests, so its clock goes back to 0, the value now_
        // starts from.
        RunLoop::main().reset(0);
        scroll_->setDelegate(&log_);
    }
    void TearDown() override
    {
        scroll_->setDelegate(nullptr);
        RunLoop::main().reset(0);
    }

    // Steps the run loop at 60 frames a second until the time.
    void runUntil(double time)
    {
        // The small margin keeps a rounding error from adding a frame. A time between two frames
        // is overshot by less than 1/60 s, and a time already reached steps nothing.
        while (now_ < time - 1e-9)
        {
            now_ += 1.0 / 60;
            RunLoop::main().step(now_);
        }
    }
    void touch(TouchPhase phase, float x, float y)
    {
        const Touch t{phase, {x, y}, {x, y}, 1, now_};
        switch (phase)
        {
        case TouchPhase::Began:
            scroll_->touchesBegan(t);
            break;
        case TouchPhase::Moved:
            scroll_->touchesMoved(t);
            break;
        case TouchPhase::Ended:
            scroll_->touchesEnded(t);
            break;
        default:
            scroll_->touchesCancelled(t);
            break;
        }
    }
    // A finger from one point to another over the time, a move each frame.
    void drag(Point from, Point to, double seconds)
    {
        touch(TouchPhase::Began, from.x, from.y);
        const double start = now_;
        // At least one move is sent, however short the time: 0.05 s gives 3 frames, 0.1 s gives 6.
        const int frames = std::max(1, static_cast<int>(std::lround(seconds * 60)));
        for (int frame = 1; frame <= frames; ++frame)
        {
            runUntil(start + frame / 60.0);
            const float t = static_cast<float>(frame) / static_cast<float>(frames);
            touch(TouchPhase::Moved, from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
        }
        // The finger lifts at the time and place of the last move, with no pause that would lower
        // its speed.
        touch(TouchPhase::Ended, to.x, to.y);
    }

    double now_ = 0;
    ScrollLog log_;
    std::shared_ptr<ScrollView> scroll_ = std::make_shared<ScrollView>(Rect{0, 40, 320, 370});
};

} // namespace

TEST_F(UiScrollView, PagingSnapsToThePageTheDragOrTheFlickChose)
{
    // One drag from offset 0 and the page it should end on. Pages are 320 wide, so 200 points is
    // 0.63 of a page and 100 is 0.31. The 60 points in 0.1 s turn the page by their speed, 600
    // points per second, not by their distance.
    struct Case
    {
        const char* what;
        float distance; // finger leftwards, points
        double seconds;
        float page;
    };
    const Case cases[] = {
        {"past half a page, slowly", 200, 1.0, 1},
        {"under half a page, slowly: back", 100, 1.0, 0},
        {"a short quick flick turns the page", 60, 0.1, 1},
        {"a flick the other way at the first page stays", -150, 0.1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh view starts each case at offset 0 with no motion left over. It needs the
        // delegate again, as SetUp gave it only to the first view.
        scroll_ = std::make_shared<ScrollView>(Rect{0, 40, 320, 370});
        scroll_->setDelegate(&log_);
        scroll_->setPagingEnabled(true);
        scroll_->setContentSize({3 * 320, 370});
        log_ = {};
        drag({200, 200}, {200 - c.distance, 200}, c.seconds);
        runUntil(now_ + ScrollView::ScrollAnimationTime + 0.1);
        EXPECT_EQ(scroll_->contentOffset(), (Point{c.page * 320, 0}));
        EXPECT_FALSE(scroll_->decelerating());
        EXPECT_FALSE(scroll_->dragging());
    }
    // A flick turns one page at most, and the delegate hears it all in order.
    scroll_->setContentOffset({320, 0});
    // Cleared after the jump to page 1, so that the log holds only what the drag causes.
    log_ = {};
    drag({300, 200}, {20, 200}, 0.05);
    // A page snap counts as deceleration: it ends with "rest" and not with "arrived".
    ASSERT_TRUE(scroll_->decelerating());
    runUntil(now_ + 1);
    EXPECT_EQ(scroll_->contentOffset(), (Point{640, 0}));
    EXPECT_EQ(log_.calls, (std::vector<std::string>{"drag", "release, moving on", "rest"}));
    EXPECT_GT(log_.scrolls, 5) << "every step of the snap is a scroll";
}

TEST_F(UiScrollView, AFlickDeceleratesByTheRateUntilItRests)
{
    scroll_->setContentSize({320, 4000});
    // 100 points up in 0.05 s: 2000 points per second.
    drag({160, 300}, {160, 200}, 0.05);
    const Point released = scroll_->contentOffset();
    ASSERT_TRUE(scroll_->decelerating());
    EXPECT_EQ(log_.calls.back(), "release, moving on");

    // Equal steps cover less and less ground.
    std::vector<float> offsets;
    for (int step = 0; step < 6; ++step)
    {
        runUntil(now_ + 0.25);
        offsets.push_back(scroll_->contentOffset().y);
    }
    for (std::size_t i = 2; i < offsets.size(); ++i)
        EXPECT_LT(offsets[i] - offsets[i - 1], offsets[i - 1] - offsets[i - 2]);
    EXPECT_EQ(scroll_->contentOffset().x, 0) << "a vertical content moves only vertically";
    // The vertical bar shows the offset's share of the content at the right edge.
    const toolkit::View* bar = scroll_->verticalIndicator();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(scroll_->horizontalIndicator(), nullptr);
    EXPECT_EQ(bar->alpha(), 1);
    EXPECT_EQ(bar->frame().right(), 320 - ScrollView::IndicatorGap);
    const float room = 370 - 2 * ScrollView::IndicatorGap;
    // The bar is to its track as the view is to the content: 370 of 4000 is 9.25 percent.
    EXPECT_NEAR(bar->frame().height, room * 370 / 4000, 0.01);
    const float y = scroll_->contentOffset().y;
    // The bar's frame is in content points, so the offset is taken off to get its place on screen.
    // It runs from the top of the track at offset 0 to the bottom at 3630, the largest offset.
    EXPECT_NEAR(bar->frame().y - y,
                ScrollView::IndicatorGap + (room - bar->frame().height) * y / (4000 - 370), 0.01);
    EXPECT_EQ(scroll_->subviews().back().get(), bar);

    runUntil(now_ + 10);
    EXPECT_FALSE(scroll_->decelerating());
    EXPECT_EQ(log_.calls.back(), "rest");
    // v / k less what the resting speed would still have covered.
    const double decay = -std::log(ScrollView::DecelerationRate) * 1000;
    const double speed = 2000;
    const double travel = (speed - ScrollView::RestingSpeed) / decay;
    EXPECT_NEAR(scroll_->contentOffset().y - released.y, travel, 0.05 * travel);
    EXPECT_EQ(bar->alpha(), 0) << "the bar fades once the content rests";
}

TEST_F(UiScrollView, AFlickStopsAtTheEdgeAndATouchStopsAFlick)
{
    scroll_->setContentSize({320, 1000});
    drag({160, 400}, {160, 100}, 0.05);
    runUntil(now_ + 10);
    EXPECT_EQ(scroll_->contentOffset(), (Point{0, 1000 - 370}));
    EXPECT_EQ(log_.calls.back(), "rest");

    // Covers the whole content, so a touch that was passed on would show in its log.
    auto button = std::make_shared<TouchLog>(Rect{0, 0, 320, 1000});
    scroll_->addSubview(button);
    scroll_->setContentOffset({0, 0});
    drag({160, 350}, {160, 250}, 0.05);
    runUntil(now_ + 0.1);
    ASSERT_TRUE(scroll_->decelerating());
    // The drag may already have left phases in the log, so the count is compared and not the
    // contents.
    const std::size_t seen = button->phases.size();
    touch(TouchPhase::Began, 160, 200);
    touch(TouchPhase::Ended, 160, 200);
    EXPECT_FALSE(scroll_->decelerating());
    EXPECT_EQ(button->phases.size(), seen) << "the touch that stops the content taps nothing";
    const Point stopped = scroll_->contentOffset();
    runUntil(now_ + 1);
    EXPECT_EQ(scroll_->contentOffset(), stopped);
}

TEST_F(UiScrollView, ContentKeepsATapAndLosesATouchThatBecomesADrag)
{
    scroll_->setContentSize({640, 370});
    auto icon = std::make_shared<TouchLog>(Rect{18, 17, 57, 57});
    scroll_->addSubview(icon);
    // In window points: the scroll view starts 40 points down.
    touch(TouchPhase::Began, 40, 80);
    // (40, 80) is (40, 40) in the view, inside the icon's 18 to 75 by 17 to 74. A move of 4 across
    // and 2 down is too short to be a drag.
    touch(TouchPhase::Moved, 44, 82);
    touch(TouchPhase::Ended, 44, 82);
    EXPECT_EQ(icon->phases, (std::vector<std::string>{"began", "moved", "ended"}));
    EXPECT_TRUE(log_.calls.empty());

    icon->phases.clear();
    touch(TouchPhase::Began, 40, 80);
    // 20 points are enough for a drag, so the icon gets a cancel instead of a move. The offset
    // counts from here: only the next 20 points, from 20 to 0, scroll the content.
    touch(TouchPhase::Moved, 20, 80);
    touch(TouchPhase::Moved, 0, 80);
    touch(TouchPhase::Ended, 0, 80);
    EXPECT_EQ(icon->phases, (std::vector<std::string>{"began", "cancelled"}));
    EXPECT_EQ(scroll_->contentOffset(), (Point{20, 0})) << "the drag starts where it was seen";
    EXPECT_EQ(log_.calls.front(), "drag");

    // Content that fits does not scroll: the touch stays the content's.
    auto still = std::make_shared<ScrollView>(Rect{0, 0, 320, 370});
    auto label = std::make_shared<TouchLog>(Rect{0, 0, 320, 100});
    // Content just as large as the view leaves nothing to scroll, so even a move of 190 points is
    // passed on.
    still->setContentSize({320, 370});
    still->addSubview(label);
    still->touchesBegan({TouchPhase::Began, {10, 10}, {10, 10}, 1, 0});
    still->touchesMoved({TouchPhase::Moved, {200, 90}, {10, 10}, 1, 0});
    EXPECT_EQ(label->phases, (std::vector<std::string>{"began", "moved"}));
}

TEST_F(UiScrollView, ScrollingARectangleIntoViewMovesTheLeastAndAnimates)
{
    scroll_->setContentSize({3 * 320, 370});
    scroll_->scrollRectToVisible({640, 0, 320, 370}, true);
    runUntil(ScrollView::ScrollAnimationTime / 2);
    const float halfway = scroll_->contentOffset().x;
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, 640);
    runUntil(1);
    EXPECT_EQ(scroll_->contentOffset(), (Point{640, 0}));
    EXPECT_EQ(log_.calls, (std::vector<std::string>{"arrived"}));

    // The view shows 640 to 960, so this rectangle lies to the left and its left edge, 300,
    // becomes the offset.
    scroll_->scrollRectToVisible({300, 10, 50, 50}, false);
    EXPECT_EQ(scroll_->contentOffset(), (Point{300, 0})) << "its left edge was out of sight";
    // Now 300 to 620 is shown. The right edge at 650 sticks out, so the offset becomes 650 - 320 =
    // 330.
    scroll_->scrollRectToVisible({600, 10, 50, 50}, false);
    EXPECT_EQ(scroll_->contentOffset(), (Point{330, 0}));
    // Wider than the view and past the content's end at 960: the offset stops at 960 - 320 = 640.
    scroll_->scrollRectToVisible({900, 0, 500, 10}, false);
    EXPECT_EQ(scroll_->contentOffset(), scroll_->maximumOffset()) << "kept within the content";
}

TEST(UiPageControl, TapsOnEitherHalfTurnAPageWithinTheCount)
{
    toolkit::PageControl dots({0, 410, 320, 18});
    int changes = 0;
    dots.setValueChangedAction([&](toolkit::PageControl&) { ++changes; });
    dots.setNumberOfPages(3);
    auto tapAt = [&](float x)
    {
        dots.touchesBegan({TouchPhase::Began, {x, 419}, {x, 419}, 1, 0});
        dots.touchesEnded({TouchPhase::Ended, {x, 419}, {x, 419}, 1, 0});
    };
    tapAt(100);
    EXPECT_EQ(dots.currentPage(), 0);
    EXPECT_EQ(changes, 0) << "no page before the first";
    // Right of the middle at 160 goes forward: 0 to 1 to 2. The third tap finds no further page
    // and reports no change.
    tapAt(250);
    tapAt(250);
    tapAt(250);
    EXPECT_EQ(dots.currentPage(), 2);
    EXPECT_EQ(changes, 2);
    tapAt(20);
    EXPECT_EQ(dots.currentPage(), 1);
    // With one page left, page 1 is gone and the current page falls back to 0.
    dots.setNumberOfPages(1);
    EXPECT_EQ(dots.currentPage(), 0);

    // The dots are centred in the control.
    dots.setNumberOfPages(4);
    const Rect first = dots.dotRect(0), last = dots.dotRect(3);
    EXPECT_FLOAT_EQ(first.x + (last.right() - first.x) / 2, 160);
    EXPECT_FLOAT_EQ(last.x - first.x, 3 * toolkit::PageControl::DotPitch);
}

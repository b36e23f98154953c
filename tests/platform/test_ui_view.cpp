/*
 * Exercises the view tree without a window or any drawing: who owns whom, the order of siblings,
 * which view a point hits and how coordinates pass between levels. Tags identify the views in the
 * results. Subviews are kept from back to front, and that order decides which of two overlapping
 * siblings is hit. Frames are relative to the parent, shifted by the parent's bounds origin.
 */
#include "platform/toolkit/View.h"

#include <gtest/gtest.h>

using toolkit::Point;
using toolkit::Rect;
using toolkit::View;

namespace
{

std::shared_ptr<View> makeView(const Rect& frame, int tag)
{
    auto view = std::make_shared<View>(frame);
    view->setTag(tag);
    return view;
}

} // namespace

TEST(UiView, AddingMovesAViewAndRefusesCycles)
{
    auto a = makeView({0, 0, 100, 100}, 1);
    auto b = makeView({0, 0, 100, 100}, 2);
    auto child = makeView({10, 10, 20, 20}, 3);
    a->addSubview(child);
    // No removal from the first parent is needed: a view has one superview at a time, so adding it
    // elsewhere takes it out of the old list.
    b->addSubview(child);
    EXPECT_TRUE(a->subviews().empty());
    ASSERT_EQ(b->subviews().size(), 1u);
    EXPECT_EQ(child->superview(), b.get());

    child->addSubview(b); // b holds child: a cycle
    EXPECT_TRUE(child->subviews().empty());
    // A refused addition must leave both sides untouched, so b gains no superview.
    EXPECT_EQ(b->superview(), nullptr);
    child->addSubview(child);
    EXPECT_TRUE(child->subviews().empty());

    child->removeFromSuperview();
    EXPECT_TRUE(b->subviews().empty());
    EXPECT_EQ(child->superview(), nullptr);
}

TEST(UiView, OrderOfSubviewsFollowsFrontAndBackMoves)
{
    auto root = makeView({0, 0, 100, 100}, 0);
    auto one = makeView({}, 1);
    auto two = makeView({}, 2);
    auto three = makeView({}, 3);
    root->addSubview(one);
    root->addSubview(two);
    // Index 0 is the back, so the order becomes 3, 1, 2.
    root->insertSubview(three, 0);
    auto tags = [&]
    {
        std::vector<int> out;
        for (const auto& v : root->subviews())
            out.push_back(v->tag());
        return out;
    };
    EXPECT_EQ(tags(), (std::vector<int>{3, 1, 2}));
    root->bringSubviewToFront(*three);
    EXPECT_EQ(tags(), (std::vector<int>{1, 2, 3}));
    root->sendSubviewToBack(*two);
    EXPECT_EQ(tags(), (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(root->viewWithTag(1), one.get());
    EXPECT_EQ(root->viewWithTag(9), nullptr);
}

TEST(UiView, HitTestingTakesTheTopmostInteractiveVisibleView)
{
    // root (0,0,320,480) > panel (20,20,200,200) > button (10,10,50,50)
    //                    > cover (100,100,100,100), added after the panel
    auto root = makeView({0, 0, 320, 480}, 0);
    auto panel = makeView({20, 20, 200, 200}, 1);
    auto button = makeView({10, 10, 50, 50}, 2);
    auto cover = makeView({100, 100, 100, 100}, 3);
    panel->addSubview(button);
    root->addSubview(panel);
    root->addSubview(cover);

    struct Case
    {
        const char* what;
        Point point;
        std::function<void()> change;
        int tag;
    };
    // In root points the button covers 30 to 80 and the cover 100 to 200 both ways; 80 still hits
    // the button and 80.5 falls to the panel. The changes are not undone between cases, so their
    // order matters: the cover stays hidden once its case has run.
    const Case cases[] = {
        {"the button inside the panel", {35, 35}, [] {}, 2},
        {"the right and bottom edges count as inside", {80, 80}, [] {}, 2},
        {"just past the edge is the panel", {80.5f, 80}, [] {}, 1},
        {"the later sibling is on top", {150, 150}, [] {}, 3},
        {"outside everything is the root", {300, 400}, [] {}, 0},
        {"a hidden view passes through", {150, 150}, [&] { cover->setHidden(true); }, 1},
        {"a transparent view passes through", {35, 35}, [&] { button->setAlpha(0.0f); }, 1},
        {"interaction off passes its subviews too",
         {35, 35},
         [&]
         {
             // Undoes the previous case, so that the miss comes from the panel's setting alone and
             // not from the button's transparency.
             button->setAlpha(1);
             panel->setUserInteractionEnabled(false);
         },
         0},
    };
    for (const Case& c : cases)
    {
        c.change();
        View* hit = root->hitTest(c.point);
        ASSERT_NE(hit, nullptr) << c.what;
        EXPECT_EQ(hit->tag(), c.tag) << c.what;
    }
}

TEST(UiView, BoundsOriginShiftsWhatTheViewHolds)
{
    auto root = makeView({0, 0, 320, 480}, 0);
    auto scroller = makeView({0, 100, 320, 200}, 1);
    auto row = makeView({0, 300, 320, 40}, 2);
    scroller->setClipsToBounds(true);
    scroller->addSubview(row);
    root->addSubview(scroller);
    // Unshifted, the row would lie at 100 + 300 = 400, below the scroller's end at 300. The origin
    // moves it up by 280, into view.
    scroller->setBoundsOrigin({0, 280});
    // Row 300..340 of the content shows at 120..160 of the screen.
    EXPECT_EQ(row->convertTo({0, 0}, nullptr), (Point{0, 120}));
    EXPECT_EQ(root->hitTest({5, 130})->tag(), 2);
    // With no view named, the point is taken in the root's coordinates: 130 - 100 + 280 = 310 in
    // the content, 10 below the row's top.
    EXPECT_EQ(row->convertFrom({5, 130}, nullptr), (Point{5, 10}));
    // This is 350 in the content, past the row's end at 340, so the scroller itself is hit.
    EXPECT_EQ(root->hitTest({5, 170})->tag(), 1);
}

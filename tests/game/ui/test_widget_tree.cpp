/*
 * Checks the widget tree without a device or a drawn frame: who owns a child, in which order
 * widgets are visited and offered events, and how scroll offsets and clip rectangles combine into
 * hit tests. The tests build small trees by hand, call the root or a single widget directly, and
 * read the outcome from public fields or from small recording helpers. Children are kept by name,
 * which fixes both orders: visiting runs from the first name to the last, events from the last to
 * the first. The focus widget is global, so tests that send events or set the focus create a
 * CleanEvents first.
 */
#include "WidgetEvents.h"

#include "ui/Button.h"
#include "ui/Panel.h"
#include "ui/WidgetVisitor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace widgettest;

namespace
{

// Counts the destructions of the widgets of a test.
class CountedPanel : public ui::Panel
{
public:
    // The counter is held by reference and written by the destructor, so it must be declared
    // before the widgets and outlive them.
    CountedPanel(const char* name, int& deaths)
        : ui::Panel(name, {0, 0}, {10, 10}), m_deaths(deaths)
    {
    }
    ~CountedPanel() override { ++m_deaths; }

private:
    int& m_deaths;
};

// Notes the names in the order of the calls, which makes the traversal order comparable with a
// plain list.
class NameVisitor : public ui::WidgetVisitor
{
public:
    void visit(ui::Widget& widget) override { names.push_back(widget.m_name); }
    std::vector<std::string> names;
};

// Claims the events it sees, and says which it saw.
class Claimer : public ui::Widget
{
public:
    // Claimers in one test share the vector, so its order is the order in which they were asked.
    // With claims false the widget only records the event and lets the dispatch go on.
    Claimer(const char* name, std::vector<std::string>& seen, bool claims)
        : ui::Widget(name, {0, 0}, {480, 320}), m_seen(seen), m_claims(claims)
    {
    }
    // Replaces the widget's own handling completely: no hit test, slot check or binding runs, so a
    // test sees the parent's dispatch alone.
    bool onEvent(const Event&) override
    {
        m_seen.push_back(m_name);
        return m_claims;
    }

private:
    std::vector<std::string>& m_seen;
    bool m_claims;
};

TEST(WidgetTree, NewWidgetHasTheDocumentedStartingValues)
{
    ui::Widget widget("w", {3, 4}, {5, 6});
    EXPECT_EQ(widget.getReferenceCount(), 1);
    EXPECT_EQ(widget.m_name, "w");
    EXPECT_EQ(widget.m_pos, irr::core::position2d<irr::s32>(3, 4));
    EXPECT_EQ(widget.m_size, irr::core::dimension2d<irr::s32>(5, 6));
    EXPECT_EQ(widget.m_parent, nullptr);
    EXPECT_EQ(widget.m_state, 0);
    EXPECT_EQ(widget.m_touchMask, 0);
    EXPECT_EQ(widget.m_alpha, 1.0f);
    // The full integer range stands for no clipping, the state in which a widget adds no limit of
    // its own.
    EXPECT_EQ(widget.m_clipRect,
              irr::core::rect<irr::s32>(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX));
    EXPECT_EQ(widget.m_offset, irr::core::position2d<irr::s32>(0, 0));
    EXPECT_EQ(widget.m_pressPos, irr::core::position2d<irr::s32>(-1, -1));
    EXPECT_TRUE(widget.m_visible);
    EXPECT_TRUE(widget.m_enabled);
    EXPECT_TRUE(widget.m_trackInside);
    EXPECT_TRUE(widget.m_passEvents);
    EXPECT_FALSE(widget.m_passPress);
    EXPECT_FALSE(widget.m_releaseToChildren);
    EXPECT_FALSE(widget.m_locked);
}

TEST(WidgetTree, AddChildTakesOverTheReferenceAndHandsBackAReplacedChild)
{
    int deaths = 0;
    auto* root = new CountedPanel("root", deaths);
    auto* first = new CountedPanel("same", deaths);
    auto* second = new CountedPanel("same", deaths);
    EXPECT_EQ(root->addChild(first), nullptr);
    // The count stays at 1 because the parent takes over the creator's reference instead of adding
    // one. The creator must not drop the child afterwards.
    EXPECT_EQ(first->getReferenceCount(), 1);
    EXPECT_EQ(first->m_parent, root);

    // Children are keyed by name, so a second "same" pushes out the first. The return value has to
    // be dropped by the caller, or the replaced widget leaks.
    EXPECT_EQ(root->addChild(second), first);
    ASSERT_EQ(root->m_children.size(), 1u);
    EXPECT_EQ(root->m_children.at("same"), second);
    EXPECT_EQ(deaths, 0) << "the replaced child is the caller's to drop";

    first->drop();
    EXPECT_EQ(deaths, 1);
    root->drop();
    // The first child's death makes one, and the root takes the second child with it, which makes
    // three.
    EXPECT_EQ(deaths, 3);
}

TEST(WidgetTree, DroppingTheRootReleasesTheWholeTreeButNotWhatOthersHold)
{
    int deaths = 0;
    auto* root = new CountedPanel("root", deaths);
    auto* middle = new CountedPanel("middle", deaths);
    auto* leaf = new CountedPanel("leaf", deaths);
    auto* kept = new CountedPanel("kept", deaths);
    root->addChild(middle);
    middle->addChild(leaf);
    root->addChild(kept);
    // This raises the count to 2, so the root's destruction only brings it back to 1 and the
    // widget survives its parent.
    kept->grab();

    root->drop();
    // Root, middle and leaf die together; "kept" is the fourth and goes with its own drop below.
    EXPECT_EQ(deaths, 3);
    EXPECT_EQ(kept->getReferenceCount(), 1);
    EXPECT_EQ(kept->m_parent, nullptr) << "a surviving child must not point at a dead parent";
    kept->drop();
    EXPECT_EQ(deaths, 4);
}

TEST(WidgetTree, RemoveAllChildrenEmptiesTheTree)
{
    int deaths = 0;
    CountedPanel root("root", deaths);
    auto* child = new CountedPanel("child", deaths);
    child->addChild(new CountedPanel("grandchild", deaths));
    root.addChild(child);
    root.removeAllChildren();
    EXPECT_TRUE(root.m_children.empty());
    // The child and its grandchild are gone. The root lives on the stack and is destroyed only at
    // the end of the test, after this check.
    EXPECT_EQ(deaths, 2);
}

TEST(WidgetTree, VisitsEveryWidgetBeforeItsChildrenInNameOrder)
{
    ui::Panel root("root", {0, 0}, {1, 1});
    auto* b = new ui::Panel("b", {0, 0}, {1, 1});
    b->addChild(new ui::Panel("b2", {0, 0}, {1, 1}));
    b->addChild(new ui::Panel("b1", {0, 0}, {1, 1}));
    root.addChild(b);
    root.addChild(new ui::Panel("a", {0, 0}, {1, 1}));
    root.addChild(new ui::Panel("B", {0, 0}, {1, 1}));

    NameVisitor visitor;
    root.acceptWidgetVisitor(visitor);
    // Names compare by character code, so "B" comes before "a". The children of "b" were added as
    // b2, b1 and still come out sorted, directly after their parent and before any later sibling.
    EXPECT_EQ(visitor.names, (std::vector<std::string>{"root", "B", "a", "b", "b1", "b2"}));
}

TEST(WidgetTree, DestroyingTheFocusWidgetClearsTheFocus)
{
    CleanEvents clean;
    auto* widget = new ui::Widget("w", {0, 0}, {1, 1});
    widget->SetFocus();
    EXPECT_EQ(ui::Widget::FocusWidget, widget);
    // This drops the only reference, so the destructor runs here and must reset the global
    // pointer, which would otherwise dangle.
    widget->drop();
    EXPECT_EQ(ui::Widget::FocusWidget, nullptr);
}

TEST(WidgetEvents, ChildrenAreAskedFromTheLastNameToTheFirst)
{
    CleanEvents clean;
    std::vector<std::string> seen;
    ui::Panel root("root", {0, 0}, {480, 320});
    root.addChild(new Claimer("Widget_back", seen, true));
    root.addChild(new Claimer("Widget_ok", seen, true));
    EXPECT_TRUE(root.onEvent(down(10, 10)));
    // "Widget_ok" sorts after "Widget_back" and is asked first. It claims the event, so the other
    // one never hears of it.
    EXPECT_EQ(seen, (std::vector<std::string>{"Widget_ok"}));

    seen.clear();
    ui::Panel passing("root", {0, 0}, {480, 320});
    passing.addChild(new Claimer("Widget_back", seen, false));
    passing.addChild(new Claimer("Widget_ok", seen, false));
    // When no child claims the event, each is asked once and the panel itself reports it as
    // unclaimed.
    EXPECT_FALSE(passing.onEvent(down(10, 10)));
    EXPECT_EQ(seen, (std::vector<std::string>{"Widget_ok", "Widget_back"}));
}

TEST(WidgetEvents, OverlappingButtonsTheTopOneTakesTheTouch)
{
    CleanEvents clean;
    RecordingScreen screen;
    ui::Panel root("root", {0, 0}, {480, 320});
    auto* back = new ui::Button("Widget_back", {100, 100}, {100, 50});
    auto* ok = new ui::Button("Widget_ok", {150, 100}, {100, 50});
    root.addChild(back);
    root.addChild(ok);
    screen.bind(*back, {EVENT_TOUCH_DOWN}, 1);
    screen.bind(*ok, {EVENT_TOUCH_DOWN}, 2);

    // The buttons share the strip from x 150 to 200, so (170, 120) lies in both. Only the order of
    // asking decides, and the button that loses must keep its state.
    EXPECT_TRUE(root.onEvent(down(170, 120)));
    EXPECT_EQ(screen.calls, (std::vector<Call>{{2, EVENT_TOUCH_DOWN}}));
    EXPECT_EQ(ok->m_state, 1);
    EXPECT_EQ(back->m_state, 0);
}

TEST(WidgetEvents, OnlyTheFirstSlotOfAnEnabledUnlockedWidgetCounts)
{
    CleanEvents clean;
    RecordingScreen screen;
    ui::Button button("b", {0, 0}, {100, 100});
    screen.bind(button, {EVENT_TOUCH_DOWN}, 7);

    struct Case
    {
        const char* what;
        irr::s32 slot;
        bool enabled;
        bool locked;
    };
    for (const Case& c : {Case{"second finger", 1, true, false}, Case{"disabled", 0, false, false},
                          Case{"locked", 0, true, true}})
    {
        SCOPED_TRACE(c.what);
        // Both flags are set anew in each round, so one case cannot influence the next. The touch
        // at (50, 50) is well inside the button, which leaves the slot or a flag as the only
        // ground for refusal.
        button.m_enabled = c.enabled;
        button.m_locked = c.locked;
        EXPECT_FALSE(button.onEvent(down(50, 50, c.slot)));
        EXPECT_EQ(button.m_state, 0);
        EXPECT_EQ(button.m_touchMask, 0);
        EXPECT_TRUE(screen.calls.empty());
    }
}

TEST(WidgetEvents, ASecondBindingOfATypeReplacesTheFirst)
{
    CleanEvents clean;
    RecordingScreen screen;
    ui::Button button("b", {0, 0}, {100, 100});
    screen.bind(button, {EVENT_TAP_RELEASE}, 1);
    screen.bind(button, {EVENT_TAP_RELEASE}, 2);
    // Bindings are kept per event type, so binding the same type again overwrites the entry, and
    // the release below reports user data 2 only.
    EXPECT_EQ(button.m_events.size(), 1u);
    button.onEvent(down(10, 10));
    button.onEvent(release(10, 10));
    EXPECT_EQ(screen.calls, (std::vector<Call>{{2, EVENT_TAP_RELEASE}}));
}

TEST(WidgetEvents, BindingsRunOnlyForTheWidgetTheyWereMadeFor)
{
    CleanEvents clean;
    RecordingScreen screen;
    ui::Button button("Widget_ok", {0, 0}, {100, 100});
    screen.bind(button, {EVENT_TOUCH_DOWN}, 3);
    // A binding is matched against the widget's name when the event arrives. The shortened name is
    // a prefix of the bound one, so this also shows that the whole name has to agree. Renaming a
    // bound widget silences its handlers until the old name returns.
    button.m_name = "Widget_o";
    button.onEvent(down(10, 10));
    EXPECT_TRUE(screen.calls.empty());
    button.m_name = "Widget_ok";
    button.onEvent(down(10, 10));
    EXPECT_EQ(screen.calls.size(), 1u);
}

TEST(WidgetEvents, PanelsAndTheBaseNeverRunTheirBindings)
{
    CleanEvents clean;
    RecordingScreen screen;
    ui::Panel panel("p", {0, 0}, {100, 100});
    screen.bind(panel, {EVENT_TOUCH_DOWN, EVENT_TAP_RELEASE}, 1);
    // The touch is inside the panel and both types are bound, so only the kind of widget keeps the
    // handlers from running.
    EXPECT_FALSE(panel.onEvent(down(10, 10)));
    EXPECT_FALSE(panel.onEvent(release(10, 10)));
    EXPECT_TRUE(screen.calls.empty());
}

TEST(WidgetEvents, TheFocusWidgetGetsMovesAndReleasesFirst)
{
    CleanEvents clean;
    std::vector<std::string> seen;
    ui::Panel root("root", {0, 0}, {480, 320});
    auto* other = new Claimer("other", seen, true);
    auto* holder = new Claimer("holder", seen, false);
    root.addChild(other);
    root.addChild(holder);
    ui::Widget::FocusWidget = holder;

    // "holder" declines, yet "other", which would claim the event, is not asked: for moves and
    // releases the focus widget's answer is final.
    EXPECT_FALSE(root.onEvent(move(10, 10, 5, 5)));
    EXPECT_FALSE(root.onEvent(release(10, 10, 5, 5)));
    EXPECT_EQ(seen, (std::vector<std::string>{"holder", "holder"}));
    // A down is not captured: the children are asked as usual, the last
    // name first.
    seen.clear();
    // "other" sorts after "holder", so it is asked first and its claim ends the search, although
    // the focus was given to "holder".
    EXPECT_TRUE(root.onEvent(down(10, 10)));
    EXPECT_EQ(seen, (std::vector<std::string>{"other"}));
}

TEST(WidgetEvents, AReleaseThroughTheBaseDispatchClearsTheFocus)
{
    CleanEvents clean;
    ui::Panel root("root", {0, 0}, {480, 320});
    ui::Widget::FocusWidget = &root;
    // A move must leave the focus alone, or a drag would lose its widget after the first step.
    root.onEvent(move(1, 1, 1, 1));
    EXPECT_EQ(ui::Widget::FocusWidget, &root);
    root.onEvent(release(1, 1, 1, 1));
    EXPECT_EQ(ui::Widget::FocusWidget, nullptr);
}

TEST(WidgetGeometry, OffsetsAddUpTheAncestorsScrolling)
{
    ui::Panel root("root", {10, 10}, {480, 320});
    auto* middle = new ui::Panel("middle", {20, 20}, {100, 100});
    auto* leaf = new ui::Panel("leaf", {5, 5}, {10, 10});
    root.addChild(middle);
    middle->addChild(leaf);
    root.m_offset = {1, 2};
    middle->m_offset = {0, -30};
    EXPECT_EQ(root.GetMyOffset(), irr::core::position2d<irr::s32>(0, 0));
    EXPECT_EQ(middle->GetMyOffset(), irr::core::position2d<irr::s32>(1, 2));
    // The sum is (1, 2) + (0, -30) = (1, -28). A widget's own offset is left out, since it scrolls
    // its children and not itself, and positions play no part.
    EXPECT_EQ(leaf->GetMyOffset(), irr::core::position2d<irr::s32>(1, -28));
}

TEST(WidgetGeometry, ClipRectanglesNarrowDownTheTree)
{
    ui::Panel root("root", {0, 0}, {480, 320});
    auto* band = new ui::Panel("band", {0, 0}, {480, 320});
    auto* inner = new ui::Panel("inner", {0, 0}, {480, 320});
    auto* open = new ui::Panel("open", {0, 0}, {480, 320});
    root.addChild(band);
    band->addChild(inner);
    inner->addChild(open);
    band->m_clipRect = {0, 70, 480, 262};
    band->m_offset = {0, -20};
    inner->m_clipRect = {100, 0, 600, 100};

    EXPECT_EQ(root.GetGlobalClipRect(), ui::Widget::kUnbounded) << "a root is not clipped";
    EXPECT_EQ(band->GetGlobalClipRect(), irr::core::rect<irr::s32>(0, 70, 480, 262));
    // Moved by the band's offset, then cut to the band.
    EXPECT_EQ(inner->GetGlobalClipRect(), irr::core::rect<irr::s32>(100, 70, 480, 80));
    // An unbounded clip rectangle adds nothing, so the widget inherits its parent's result
    // unchanged.
    EXPECT_EQ(open->GetGlobalClipRect(), inner->GetGlobalClipRect());

    // Clipping to a rectangle it misses collapses to a line, never inverts.
    inner->m_clipRect = {0, 400, 480, 500};
    // Moved by the band's offset, the rectangle spans y 380 to 480, entirely below the band, which
    // ends at 262.
    const irr::core::rect<irr::s32> missed = inner->GetGlobalClipRect();
    EXPECT_EQ(missed.UpperLeftCorner.Y, missed.LowerRightCorner.Y);
    EXPECT_LE(missed.UpperLeftCorner.X, missed.LowerRightCorner.X);
}

TEST(WidgetGeometry, APartlyOpenClipRectangleMovesWithoutOverflow)
{
    ui::Panel root("root", {0, 0}, {480, 320});
    auto* child = new ui::Panel("child", {0, 0}, {10, 10});
    auto* grandchild = new ui::Panel("grandchild", {0, 0}, {10, 10});
    root.addChild(child);
    child->addChild(grandchild);
    child->m_offset = {-50, 50};
    grandchild->m_clipRect = {INT32_MIN, 10, INT32_MAX, 20};
    // Adding -50 to INT32_MIN would overflow, so that edge stays where it is. INT32_MAX - 50 still
    // fits and moves like an ordinary edge, and the vertical edges go from 10 and 20 to 60 and 70.
    EXPECT_EQ(grandchild->GetGlobalClipRect(),
              irr::core::rect<irr::s32>(INT32_MIN, 60, INT32_MAX - 50, 70));
}

TEST(WidgetGeometry, HitRectanglesIncludeBothEdges)
{
    ui::Panel root("root", {0, 0}, {480, 320});
    auto* button = new ui::Button("b", {360, 243}, {135, 104});
    root.addChild(button);
    struct Case
    {
        irr::s32 x, y;
        bool inside;
    };
    // The far edges are 360 + 135 = 495 and 243 + 104 = 347, and both still count as hits. A y of
    // 347 lies below the 320-high root, so a child is not limited to its parent's size.
    for (const Case& c : {Case{495, 300, true}, Case{496, 300, false}, Case{360, 243, true},
                          Case{359, 243, false}, Case{400, 347, true}, Case{400, 348, false}})
    {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(button->IsHit(c.x, c.y), c.inside);
    }
}

TEST(WidgetGeometry, ARootIsHitOnlyOnTheScreenAndAChildOnlyInItsParentsClip)
{
    ui::Button wide("root", {-100, -100}, {1000, 1000});
    // The widget reaches from -100 to 900, so the screen, with its edges 480 and 320 included, is
    // what limits the hits here.
    EXPECT_TRUE(wide.IsHit(480, 320));
    EXPECT_FALSE(wide.IsHit(481, 10));
    EXPECT_FALSE(wide.IsHit(-1, 10));

    ui::Panel root("root", {0, 0}, {480, 320});
    auto* band = new ui::Panel("band", {0, 0}, {480, 320});
    auto* child = new ui::Button("child", {0, 0}, {480, 320});
    root.addChild(band);
    band->addChild(child);
    band->m_clipRect = {0, 70, 480, 262};
    // The button covers the whole screen, so the band's clip rectangle decides, again with both
    // edges counting: 70 and 262 hit, 69 and 263 miss.
    EXPECT_FALSE(child->IsHit(240, 69));
    EXPECT_TRUE(child->IsHit(240, 70));
    EXPECT_TRUE(child->IsHit(240, 262));
    EXPECT_FALSE(child->IsHit(240, 263));
    // The widget's own clip rectangle clips only its descendants.
    child->m_clipRect = {0, 0, 1, 1};
    EXPECT_TRUE(child->IsHit(240, 200));
}

TEST(WidgetGeometry, VisibilityLooksAtTheParentOnly)
{
    ui::Panel root("root", {0, 0}, {480, 320});
    auto* parent = new ui::Panel("parent", {0, 0}, {1, 1});
    auto* child = new ui::Panel("child", {0, 0}, {1, 1});
    root.addChild(parent);
    parent->addChild(child);
    root.m_visible = false;
    // Only the widget's own flag and its direct parent's are read. A hidden grandparent goes
    // unnoticed, so code that needs the whole chain has to walk it itself.
    EXPECT_TRUE(child->IsVisible());
    parent->m_visible = false;
    EXPECT_FALSE(child->IsVisible());
    parent->m_visible = true;
    child->m_visible = false;
    EXPECT_FALSE(child->IsVisible());
}

} // namespace

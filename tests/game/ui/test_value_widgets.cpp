/*
 * Checks how sliders, a scroll panel, a choice wheel and a check button turn touches and direct
 * value calls into a value, a scroll offset or a state. The drag tests put a widget under a root
 * panel, set its drag scale and pass it to drag(), which sends press, move and release through the
 * root and reads the value before and after the release. In these cases the value follows the
 * finger during the move and lands on a step at the release. Focus and the event queue are static,
 * so the touch tests hold a CleanEvents object and drag() empties the queue first.
 */
#include "WidgetEvents.h"

#include "ui/CheckButton.h"
#include "ui/Panel.h"
#include "ui/Slide.h"
#include "ui/VScrollPanel.h"
#include "ui/WheelChoice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace widgettest;

namespace
{

// How a drag from (x, y) by (dx, dy) went: the value shown during the
// move, where it settled and how many value-changed events were queued.
struct DragResult
{
    float duringMove;
    float settled;
    std::size_t posted;
};

// Plays one touch through root: the press must give the widget the focus, and the release must
// clear it and return m_state to 0. The value callback runs exactly twice, before and after the
// release, so a caller can use it to sample other state at the same two moments.
template <class W, class GetValue>
DragResult drag(ui::Widget& root, W& widget, irr::s32 x, irr::s32 y, irr::s32 dx, irr::s32 dy,
                GetValue value)
{
    // Drops whatever setup may have queued, so that posted counts this drag alone.
    EventManager::events_.clear();
    DragResult result{};
    EXPECT_TRUE(root.onEvent(down(x, y)));
    EXPECT_EQ(ui::Widget::FocusWidget, &widget);
    // With no displacement the gesture is a plain tap, so no move event is sent.
    if (dx != 0 || dy != 0)
        root.onEvent(move(x, y, dx, dy));
    result.duringMove = value();
    EXPECT_TRUE(root.onEvent(release(x, y, dx, dy)));
    EXPECT_EQ(ui::Widget::FocusWidget, nullptr);
    EXPECT_EQ(widget.m_state, 0);
    result.settled = value();
    result.posted = EventManager::events_.size();
    for (const Event& posted : EventManager::events_)
    {
        EXPECT_EQ(posted.type, EVENT_VALUE_CHANGED);
        EXPECT_EQ(posted.source, &widget);
    }
    return result;
}

TEST(AdjustableSlideTouch, TheValueFollowsTheHorizontalDrag)
{
    struct Case
    {
        irr::s32 dx;
        float duringMove;
        float settled;
        std::size_t posted;
    };
    // Two pixels are worth one unit here: 13 pixels add 6.5 to 50, and the release rounds 56.5 to
    // 57. A drag of -150 would reach -25 but stops at 0, and 200 would reach 150 but stops at 100.
    // The tap leaves 50 as it was and queues no event.
    for (const Case& c : {Case{13, 56.5f, 57.0f, 1}, Case{-150, 0.0f, 0.0f, 1},
                          Case{0, 50.0f, 50.0f, 0}, Case{200, 100.0f, 100.0f, 1}})
    {
        SCOPED_TRACE(c.dx);
        CleanEvents clean;
        ui::Panel root("root", {0, 0}, {480, 320});
        auto* slide = new ui::AdjustableSlide("volume", {100, 100}, {200, 40});
        root.addChild(slide);
        slide->m_dragScale = 2.0f;
        slide->SetValue(50.0f);
        const DragResult got =
            drag(root, *slide, 150, 120, c.dx, 0, [&] { return slide->GetValue(); });
        EXPECT_FLOAT_EQ(got.duringMove, c.duringMove);
        EXPECT_FLOAT_EQ(got.settled, c.settled);
        EXPECT_EQ(got.posted, c.posted);
    }
}

TEST(AdjustableSlideTouch, AVerticalDragMovesNothing)
{
    CleanEvents clean;
    ui::Panel root("root", {0, 0}, {480, 320});
    auto* slide = new ui::AdjustableSlide("volume", {100, 100}, {200, 40});
    root.addChild(slide);
    slide->SetValue(30.0f);
    // The move event is sent, 80 pixels down, but only the horizontal part counts for a slide, so
    // 30 stays.
    const DragResult got = drag(root, *slide, 150, 120, 0, 80, [&] { return slide->GetValue(); });
    EXPECT_EQ(got.settled, 30.0f);
    EXPECT_EQ(got.posted, 0u);
}

TEST(SlideValue, APlainSlideTakesItsValueAsItIs)
{
    ui::Slide bar("bar", {0, 0}, {1, 1});
    EXPECT_EQ(bar.m_min, 0.0f);
    EXPECT_EQ(bar.m_max, 100.0f);
    EXPECT_EQ(bar.m_value, 100.0f);
    // A plain Slide neither clamps nor rounds: 150.25 is kept although m_max is 100.
    bar.SetValue(150.25f);
    EXPECT_EQ(bar.m_value, 150.25f);

    ui::AdjustableSlide slide("slide", {0, 0}, {1, 1});
    slide.m_step = 5.0f;
    // 12.4 / 5 is 2.48, which rounds to 2 steps, so the value becomes 10.
    slide.SetValue(12.4f);
    EXPECT_EQ(slide.GetValue(), 10.0f);
    // NaN has no nearest step; the slide ignores it and keeps its last value.
    slide.SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(slide.GetValue(), 10.0f);
}

// A scroll panel at 0, step 41, drag scale 41, bounds 0 and 123.
struct PanelFixture
{
    PanelFixture()
    {
        panel = new ui::VScrollPanel("list", {0, 70}, {480, 192});
        root.addChild(panel);
        // A drag of m_dragScale pixels moves the value by one m_step. With both at 41 a pixel is
        // worth one unit, so the expected values can be read straight from the drag distance.
        panel->m_step = 41.0f;
        panel->m_dragScale = 41.0f;
        panel->SetMax(123.0f);
        panel->SetValue(0.0f);
    }
    CleanEvents clean;
    ui::Panel root{"root", {0, 0}, {480, 320}};
    ui::VScrollPanel* panel;
};

TEST(VScrollPanelTouch, DraggingTheContentUpScrollsItAndSnapsToTheStep)
{
    struct Case
    {
        irr::s32 dy;
        float duringMove;
        irr::s32 offsetDuringMove;
        float settled;
        std::size_t posted;
    };
    // 50 / 41 is 1.22, so 50 settles on one step, 41; 70 / 41 is 1.71, so 70 settles on two, 82.
    // Dragging down from 0 stays at the lower bound and queues nothing, and -500 stops at 123. The
    // offset is the negated value throughout.
    for (const Case& c : {Case{-50, 50.0f, -50, 41.0f, 1}, Case{30, 0.0f, 0, 0.0f, 0},
                          Case{-70, 70.0f, -70, 82.0f, 1}, Case{-500, 123.0f, -123, 123.0f, 1}})
    {
        SCOPED_TRACE(c.dy);
        PanelFixture f;
        std::vector<irr::s32> offsets;
        const DragResult got = drag(f.root, *f.panel, 240, 150, 0, c.dy,
                                    [&]
                                    {
                                        offsets.push_back(f.panel->m_offset.Y);
                                        return f.panel->GetValue();
                                    });
        // The first sample is the one taken before the release; the second already shows the
        // snapped offset.
        const irr::s32 offsetDuringMove = offsets.front();
        EXPECT_FLOAT_EQ(got.duringMove, c.duringMove);
        EXPECT_EQ(offsetDuringMove, c.offsetDuringMove);
        EXPECT_FLOAT_EQ(got.settled, c.settled);
        EXPECT_EQ(f.panel->m_offset,
                  irr::core::position2d<irr::s32>(0, -static_cast<int>(c.settled)));
        EXPECT_EQ(got.posted, c.posted);
    }
}

TEST(VScrollPanelValue, SetValueSnapsAndScrollsTheChildren)
{
    PanelFixture f;
    auto* row = new ui::Panel("row", {0, 100}, {480, 41});
    f.panel->addChild(row);
    f.panel->m_offset.X = 7;
    // 61.5 is exactly one and a half steps of 41 and rounds up to 82. The offset is rebuilt as a
    // whole, so the 7 put into X is gone, and the row reports the panel's offset as its own.
    f.panel->SetValue(61.5f);
    EXPECT_EQ(f.panel->GetValue(), 82.0f);
    EXPECT_EQ(f.panel->m_offset, irr::core::position2d<irr::s32>(0, -82));
    EXPECT_EQ(row->GetMyOffset(), irr::core::position2d<irr::s32>(0, -82));
    // Far past the int range the offset saturates instead of overflowing.
    f.panel->m_step = 1.0f;
    // SetValue does not stop at the maximum of 123, otherwise the offset here would be -123.
    f.panel->SetValue(1e12f);
    EXPECT_EQ(f.panel->m_offset.Y, INT32_MIN);
    // The last two arguments are a width and a height: 1 + 3 gives the right edge 4, and 2 + 4 the
    // lower edge 6.
    f.panel->setRect(1, 2, 3, 4);
    EXPECT_EQ(f.panel->getRect(), irr::core::rect<irr::s32>(1, 2, 4, 6));
}

TEST(WheelChoiceValue, SetValueWrapsAndLandsOnAnItem)
{
    ui::WheelChoice wheel("wheel", {0, 0}, {480, 200});
    wheel.m_step = 36.0f;
    struct Case
    {
        float set;
        float expected;
    };
    // Rounding can reach a full turn, which must wrap again: 350 / 36 is 9.72, so item 10, 360
    // degrees, becomes 0. 341 is nearer to item 9 at 324, and -20 is first taken as 340. 18 is
    // exactly half a step and rounds up.
    for (const Case& c : {Case{350, 0}, Case{341, 324}, Case{-20, 324}, Case{725, 0}, Case{0, 0},
                          Case{17.9f, 0}, Case{18, 36}, Case{359.9f, 0}, Case{-360, 0}})
    {
        SCOPED_TRACE(c.set);
        wheel.SetValue(c.set);
        EXPECT_FLOAT_EQ(wheel.GetValue(), c.expected);
        EXPECT_GE(wheel.GetValue(), 0.0f);
        EXPECT_LT(wheel.GetValue(), 360.0f);
    }
    // A very negative angle wraps at once, onto an item.
    wheel.SetValue(-1e30f);
    EXPECT_GE(wheel.GetValue(), 0.0f);
    EXPECT_LT(wheel.GetValue(), 360.0f);
    EXPECT_EQ(std::fmod(wheel.GetValue(), 36.0f), 0.0f);

    wheel.SetValue(108.0f);
    wheel.SetValue(std::numeric_limits<float>::infinity());
    EXPECT_EQ(wheel.GetValue(), 108.0f);
}

TEST(WheelChoiceValue, TheCurrentChoiceIsTheNearestItem)
{
    ui::WheelChoice wheel("wheel", {0, 0}, {480, 200});
    wheel.m_step = 36.0f;
    struct Case
    {
        float value;
        irr::s32 choice;
    };
    // SetValueWithoutStep leaves the angle between items, so GetCurChoice has to do the rounding
    // and wrapping itself: 343 / 36 is 9.53, item 10, which is item 0 again, while 396 is 11 steps
    // and gives item 1.
    for (const Case& c : {Case{17.9f, 0}, Case{18, 1}, Case{343, 0}, Case{341, 9}, Case{108, 3},
                          Case{-36, 9}, Case{396, 1}})
    {
        SCOPED_TRACE(c.value);
        wheel.SetValueWithoutStep(c.value);
        EXPECT_EQ(wheel.GetCurChoice(), c.choice);
    }
    // A zero step must give choice 0 rather than divide by zero.
    wheel.m_step = 0.0f;
    EXPECT_EQ(wheel.GetCurChoice(), 0);
}

TEST(WheelChoiceValue, TheBoundsStayZeroAnd360)
{
    ui::WheelChoice wheel("wheel", {0, 0}, {480, 200});
    EXPECT_EQ(wheel.GetMin(), 0.0f);
    EXPECT_EQ(wheel.GetMax(), 360.0f);
    wheel.SetMax(10.0f);
    wheel.SetMin(5.0f);
    EXPECT_EQ(wheel.GetMax(), 360.0f);
    EXPECT_EQ(wheel.GetMin(), 0.0f);
}

TEST(WheelChoiceTouch, DraggingLeftBringsTheNextItemsToTheFront)
{
    // About 176.3 pixels, the sideways distance of an item one step from the front on a circle of
    // radius 300. The cases state their drags in multiples of it, each worth 36 degrees.
    const float dragScale = 300.0f * std::sin(36.0f * 3.14159265f / 180.0f);
    struct Case
    {
        float start;
        float dragScales;
        float duringMove;
        float settled;
        irr::s32 choice;
        std::size_t posted;
    };
    // Left drags raise the angle. From 36, 0.6 to the right takes off 21.6, and 14.4 settles on 0,
    // a changed value and so one event; from 0 the same 14.4 falls back to the start and queues
    // none. 10.5 steps add 378 degrees, which wraps to 18 and rounds up to 36.
    for (const Case& c :
         {Case{108, -1, 144, 144, 4, 1}, Case{0, 1, 324, 324, 9, 1}, Case{0, -0.4f, 14.4f, 0, 0, 0},
          Case{36, 0.6f, 14.4f, 0, 0, 1}, Case{0, -10.5f, 18, 36, 1, 1}})
    {
        SCOPED_TRACE(testing::Message() << c.start << " by " << c.dragScales);
        CleanEvents clean;
        ui::Panel root("root", {0, 0}, {480, 320});
        auto* wheel = new ui::WheelChoice("players", {0, 60}, {480, 200});
        root.addChild(wheel);
        wheel->m_step = 36.0f;
        wheel->m_dragScale = dragScale;
        wheel->SetValue(c.start);
        const auto dx = static_cast<irr::s32>(std::lround(c.dragScales * dragScale));
        const DragResult got =
            drag(root, *wheel, 240, 150, dx, 0, [&] { return wheel->GetValue(); });
        // The drag was rounded to whole pixels. Half a pixel is worth about 0.1 degrees, so the
        // value during the move is only near the ideal one.
        EXPECT_NEAR(got.duringMove, c.duringMove, 0.2f);
        EXPECT_FLOAT_EQ(got.settled, c.settled);
        EXPECT_EQ(wheel->GetCurChoice(), c.choice);
        EXPECT_EQ(got.posted, c.posted);
    }
}

// A check button at (100, 100) of 50 x 40 under a panel.
struct CheckFixture
{
    CheckFixture()
    {
        button = new ui::CheckButton("event", {100, 100}, {50, 40});
        root.addChild(button);
        // The 5 is the id that comes back in the recorded calls.
        screen.bind(*button, {EVENT_TOUCH_DOWN, EVENT_TAP_RELEASE, EVENT_DRAG_RELEASE}, 5);
    }
    CleanEvents clean;
    RecordingScreen screen;
    ui::Panel root{"root", {0, 0}, {480, 320}};
    ui::CheckButton* button;
};

TEST(CheckButtonTouch, TapsCheckThenConfirm)
{
    CheckFixture f;
    std::vector<irr::s32> states;
    for (int tap = 0; tap < 3; ++tap)
    {
        EXPECT_TRUE(f.root.onEvent(down(120, 110)));
        EXPECT_EQ(f.button->m_state, 1);
        EXPECT_EQ(ui::Widget::FocusWidget, nullptr) << "a check button never captures";
        f.root.onEvent(release(120, 110));
        states.push_back(f.button->m_checkState);
    }
    // The state goes from 0 to 1 to 2 and then stays at 2; the third tap still reaches the screen,
    // as the three releases below show.
    EXPECT_EQ(states, (std::vector<irr::s32>{1, 2, 2}));
    std::size_t releases = 0;
    for (const Call& call : f.screen.calls)
        releases += call.type == EVENT_TAP_RELEASE ? 1 : 0;
    EXPECT_EQ(releases, 3u);
}

TEST(CheckButtonTouch, AReleaseFarAwayStillCounts)
{
    CheckFixture f;
    f.root.onEvent(down(120, 110));
    // This goes far outside the button, yet the release still checks it and arrives as a drag
    // release, not a tap.
    f.root.onEvent(move(120, 110, 300, 150));
    f.root.onEvent(release(120, 110, 300, 150));
    EXPECT_EQ(f.button->m_checkState, 1);
    EXPECT_EQ(f.screen.calls.back(), (Call{5, EVENT_DRAG_RELEASE}));
}

TEST(CheckButtonTouch, ASecondFingerNeverChecks)
{
    CheckFixture f;
    // The last argument is the finger; anything done by finger 1 neither presses the button nor
    // reaches the screen.
    f.root.onEvent(down(120, 110, 1));
    f.root.onEvent(touch(EVENT_TAP_RELEASE, 120, 110, 0, 0, 1));
    EXPECT_EQ(f.button->m_checkState, 0);
    EXPECT_EQ(f.button->m_state, 0);
    EXPECT_TRUE(f.screen.calls.empty());
}

TEST(CheckButtonTouch, RepeatedCopiesAreTouchableToo)
{
    struct Case
    {
        irr::s32 spacing;
        irr::s32 x;
        bool pressed;
    };
    // The button spans x 100..150.
    for (const Case& c : {Case{300, 420, true}, Case{300, 450, true}, Case{300, 451, false},
                          Case{300, 250, false}, Case{300, 120 - 300, true}, Case{0, 420, false},
                          Case{150, 270, true}, Case{150, 260, true}, Case{150, 200, false}})
    {
        SCOPED_TRACE(testing::Message() << "spacing " << c.spacing << " x " << c.x);
        CheckFixture f;
        // A spacing of 300 adds copies at 400..450 and, to the left, -200..-150, both ends
        // included: 450 hits and 451 misses. A spacing of 0 means no copies. With 150 the next
        // copy starts at 250, so 200 falls into the gap.
        f.button->m_repeatSpacing = c.spacing;
        EXPECT_EQ(f.root.onEvent(down(c.x, 110)), c.pressed);
        EXPECT_EQ(f.button->m_state, c.pressed ? 1 : 0);
    }
}

} // namespace

/*
 * Sends touch events to buttons, frames and vertical scrolls and checks the state each widget ends
 * in, which bound handlers ran, and whether onEvent claimed the event by returning true. An event
 * carries the point where its touch began plus an offset, so a widget can judge both where the
 * finger is and whose touch it is. A RecordingScreen logs the handler calls, while capture shows
 * in the static Widget::FocusWidget and posted events in EventManager::events_. As these statics
 * outlive a widget, the tests that send touches set up a CleanEvents before their widgets.
 */
#include "WidgetEvents.h"

#include "ui/Button.h"
#include "ui/Frame.h"
#include "ui/Panel.h"
#include "ui/VScroll.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace widgettest;

namespace
{

struct Step
{
    Event event;
    irr::s32 state;
    // The whole log expected after this step, not just what the step adds: play never clears
    // screen.calls, so a step that runs no handler repeats the list of the step before.
    std::vector<Call> calls;
};

// Runs the steps on the widget, checking its state and the handlers run.
void play(ui::Widget& widget, RecordingScreen& screen, const std::vector<Step>& steps)
{
    for (std::size_t i = 0; i < steps.size(); ++i)
    {
        SCOPED_TRACE(testing::Message() << "step " << i);
        widget.onEvent(steps[i].event);
        EXPECT_EQ(widget.m_state, steps[i].state);
        EXPECT_EQ(screen.calls, steps[i].calls);
    }
}

// A button at (100, 100) of 100 x 50: the touch goes down at (150, 120),
// slides 100 to the right (off the button) and comes back to 10 right.
constexpr irr::s32 kX = 150;
constexpr irr::s32 kY = 120;

TEST(ButtonTouch, TrackingInsidePressesWhileTheFingerIsOnTheButton)
{
    CleanEvents clean;
    RecordingScreen screen;
    ui::Button button("b", {100, 100}, {100, 50});
    // The last argument is the number that comes back in each Call, which tells apart the widgets
    // bound to one screen.
    screen.bind(button, {EVENT_TOUCH_DOWN, EVENT_TOUCH_MOVED, EVENT_DRAG_RELEASE}, 1);
    const Call downCall{1, EVENT_TOUCH_DOWN};
    const Call moveCall{1, EVENT_TOUCH_MOVED};
    const Call releaseCall{1, EVENT_DRAG_RELEASE};
    // The button spans x 100 to 200. The first move ends at 150 + 100 = 250, off the button, so
    // the state drops to 0 and no handler runs. The second ends at 160, which presses it again,
    // and its move handler runs.
    play(button, screen,
         {{down(kX, kY), 1, {downCall}},
          {move(kX, kY, 100, 0), 0, {downCall}},
          {move(kX, kY, 10, 0), 1, {downCall, moveCall}},
          {release(kX, kY, 10, 0), 0, {downCall, moveCall, releaseCall}}});
    // The release leaves nothing of the touch behind: the press position is back at (-1, -1) and
    // no bit stays set in the mask.
    EXPECT_EQ(button.m_pressPos, irr::core::position2d<irr::s32>(-1, -1));
    EXPECT_EQ(button.m_touchMask, 0);
}

TEST(ButtonTouch, TrackingInsideASlideOntoTheButtonPressesIt)
{
    CleanEvents clean;
    RecordingScreen screen;
    ui::Button button("b", {100, 100}, {100, 50});
    // The touch begins off the button and ends at 20 + 100 = 120 on both axes, which is on it.
    // With tracking, the finger's place decides, not where the touch began.
    play(button, screen, {{down(20, 20), 0, {}}, {move(20, 20, 100, 100), 1, {}}});
    // Released outside: no binding, but the button lets go.
    screen.bind(button, {EVENT_DRAG_RELEASE}, 1);
    play(button, screen, {{release(20, 20, 400, 100), 0, {}}});
}

TEST(ButtonTouch, WithoutTrackingTheButtonFollowsItsOwnTouchAnywhere)
{
    CleanEvents clean;
    RecordingScreen screen;
    ui::Button button("b", {100, 100}, {100, 50});
    button.m_trackInside = false;
    screen.bind(button, {EVENT_TOUCH_DOWN, EVENT_TOUCH_MOVED, EVENT_DRAG_RELEASE}, 1);
    const Call downCall{1, EVENT_TOUCH_DOWN};
    const Call moveCall{1, EVENT_TOUCH_MOVED};
    const Call releaseCall{1, EVENT_DRAG_RELEASE};
    // The same slide to x 250 as with tracking, but now the state stays 1 and both the move and
    // the release run their handlers off the button.
    play(button, screen,
         {{down(kX, kY), 1, {downCall}},
          {move(kX, kY, 100, 0), 1, {downCall, moveCall}},
          {release(kX, kY, 100, 0), 0, {downCall, moveCall, releaseCall}}});
}

TEST(ButtonTouch, WithoutTrackingAnotherTouchChangesNothing)
{
    CleanEvents clean;
    RecordingScreen screen;
    ui::Button button("b", {100, 100}, {100, 50});
    button.m_trackInside = false;
    screen.bind(button, {EVENT_TOUCH_MOVED, EVENT_DRAG_RELEASE}, 1);
    // EVENT_TOUCH_DOWN is not bound here, so this press leaves the log empty for the check at the
    // end.
    button.onEvent(down(kX, kY));
    // Same slot, but a touch that began elsewhere.
    EXPECT_FALSE(button.onEvent(move(10, 10, 140, 110)));
    // Both foreign events end at (10 + 140, 10 + 110) = (150, 120), the very point of the button's
    // own press. Only their starting point gives them away, so a test of the current position
    // alone would let them through.
    EXPECT_FALSE(button.onEvent(release(10, 10, 140, 110)));
    EXPECT_EQ(button.m_state, 1);
    EXPECT_TRUE(screen.calls.empty());
}

TEST(ButtonTouch, ClaimingFollowsThePassFlags)
{
    CleanEvents clean;
    struct Case
    {
        const char* what;
        bool passEvents;
        bool passPress;
        bool downClaimed;
        bool moveClaimed;
        bool releaseClaimed;
    };
    // m_passPress matters only while m_passEvents is true, and then only for the down. With
    // m_passEvents false the button claims all three events, whatever m_passPress says.
    for (const Case& c : {Case{"defaults", true, false, true, false, false},
                          Case{"pass press", true, true, false, false, false},
                          Case{"keep events", false, false, true, true, true},
                          Case{"keep events, pass press", false, true, true, true, true}})
    {
        SCOPED_TRACE(c.what);
        ui::Button button("b", {100, 100}, {100, 50});
        button.m_passEvents = c.passEvents;
        button.m_passPress = c.passPress;
        EXPECT_EQ(button.onEvent(down(kX, kY)), c.downClaimed);
        EXPECT_EQ(button.m_state, 1) << "a passed press still presses";
        EXPECT_EQ(button.onEvent(move(kX, kY, 1, 1)), c.moveClaimed);
        EXPECT_EQ(button.onEvent(release(kX, kY, 1, 1)), c.releaseClaimed);
    }
    // A down outside is never claimed.
    ui::Button button("b", {100, 100}, {100, 50});
    EXPECT_FALSE(button.onEvent(down(10, 10)));
}

TEST(ButtonTouch, APassedPressReachesALaterRoot)
{
    CleanEvents clean;
    RecordingScreen screen;
    ui::Button first("first", {0, 0}, {480, 320});
    ui::Button second("second", {0, 0}, {480, 320});
    first.m_passPress = true;
    screen.bind(second, {EVENT_TOUCH_DOWN}, 2);
    // Both buttons cover (10, 10), and the order of the list puts the first one ahead. It presses
    // but leaves the down unclaimed, so the second must still get it.
    EventManager::list_ = {&first, &second};
    EventManager::events_.push_back(down(10, 10));
    EventManager::update(0.0f);
    EXPECT_EQ(first.m_state, 1);
    EXPECT_EQ(screen.calls, (std::vector<Call>{{2, EVENT_TOUCH_DOWN}}));
}

TEST(FrameTouch, KeepsOnlyItsOwnPress)
{
    CleanEvents clean;
    RecordingScreen screen;
    ui::Frame frame("f", {0, 0}, {480, 320});
    frame.m_passEvents = false; // a frame ignores it
    screen.bind(frame, {EVENT_TOUCH_DOWN, EVENT_TOUCH_MOVED, EVENT_DRAG_RELEASE}, 4);

    EXPECT_TRUE(frame.onEvent(down(10, 10)));
    // Ends at x 610, beyond the frame's 480. Unlike a button with m_passEvents false, the frame
    // leaves its moves and releases unclaimed, though their handlers run.
    EXPECT_FALSE(frame.onEvent(move(10, 10, 600, 0)));
    EXPECT_EQ(frame.m_state, 2) << "a frame's own touch drags it, even off the frame";
    EXPECT_FALSE(frame.onEvent(release(10, 10, 600, 0)));
    EXPECT_EQ(frame.m_state, 0);
    EXPECT_EQ(screen.calls,
              (std::vector<Call>{
                  {4, EVENT_TOUCH_DOWN}, {4, EVENT_TOUCH_MOVED}, {4, EVENT_DRAG_RELEASE}}));

    frame.m_passPress = true;
    EXPECT_FALSE(frame.onEvent(down(10, 10)));
    EXPECT_EQ(frame.m_state, 1);
}

TEST(FrameTouch, AReleaseTheFrameCapturedIsClaimedAndEndsTheCapture)
{
    CleanEvents clean;
    ui::Frame frame("f", {0, 0}, {480, 320});
    frame.onEvent(down(10, 10));
    // The capture makes the difference: without it, the release in the test above went unclaimed.
    frame.SetFocus();
    EXPECT_TRUE(frame.onEvent(release(10, 10)));
    EXPECT_EQ(ui::Widget::FocusWidget, nullptr);
}

// A scroll of 0..10, step 1, drag scale 2, at 3, hanging under a panel.
struct ScrollFixture
{
    // Sets only the drag scale and the value; the range and the step are those a new VScroll
    // starts with.
    ScrollFixture()
    {
        scroll = new ui::VScroll("scroll", {0, 0}, {100, 300});
        root.addChild(scroll);
        scroll->m_dragScale = 2.0f;
        scroll->SetValue(3.0f);
    }
    // Declared before root, so it is constructed before the widgets and destroyed after them. Keep
    // it first.
    CleanEvents clean;
    ui::Panel root{"root", {0, 0}, {480, 320}};
    ui::VScroll* scroll;
};

TEST(VScrollTouch, TheValueFollowsTheFingerAndSnapsAtTheRelease)
{
    struct Case
    {
        irr::s32 dy;
        float duringMove;
        float settled;
        bool posted;
    };
    // The value during the drag is 3 + dy / 2, held within 0 and 10: dy 5 gives 5.5, dy -20 gives
    // -7 and so 0, dy 40 gives 23 and so 10. The release then snaps to a whole step, halves going
    // up, so 5.5 settles at 6. An event is posted only if the settled value differs from the 3 at
    // the press.
    for (const Case& c :
         {Case{5, 5.5f, 6.0f, true}, Case{-20, 0.0f, 0.0f, true}, Case{40, 10.0f, 10.0f, true},
          Case{0, 3.0f, 3.0f, false}, Case{1, 3.5f, 4.0f, true}})
    {
        SCOPED_TRACE(c.dy);
        ScrollFixture f;
        EXPECT_TRUE(f.root.onEvent(down(50, 100)));
        EXPECT_EQ(ui::Widget::FocusWidget, f.scroll);
        EXPECT_EQ(f.scroll->m_valueAtPress, 3.0f);
        f.root.onEvent(move(50, 100, 0, c.dy));
        EXPECT_EQ(f.scroll->m_state, 2);
        EXPECT_FLOAT_EQ(f.scroll->GetValue(), c.duringMove);
        EXPECT_TRUE(f.root.onEvent(release(50, 100, 0, c.dy))) << "a captured release is claimed";
        EXPECT_FLOAT_EQ(f.scroll->GetValue(), c.settled);
        EXPECT_EQ(f.scroll->m_valueAtPress, f.scroll->GetValue());
        EXPECT_EQ(f.scroll->m_state, 0);
        EXPECT_EQ(ui::Widget::FocusWidget, nullptr);
        // An ASSERT, because front() below must not be called on an empty queue. Nothing runs
        // EventManager::update here, so a posted event stays queued.
        ASSERT_EQ(EventManager::events_.size(), c.posted ? 1u : 0u);
        if (c.posted)
        {
            const Event& changed = EventManager::events_.front();
            EXPECT_EQ(changed.type, EVENT_VALUE_CHANGED);
            EXPECT_EQ(changed.source, f.scroll);
            // The release had x 50 and, in the posted cases, a dy other than 0; zeros here show
            // that the new event does not carry the touch's data over.
            EXPECT_EQ(changed.x, 0);
            EXPECT_EQ(changed.dy, 0);
            EXPECT_EQ(changed.touchId, 0);
            EXPECT_EQ(changed.delay, 0.0f);
        }
    }
}

TEST(VScrollTouch, AReleaseToChildrenIsOfferedAfterTheCaptureEnds)
{
    ScrollFixture f;
    RecordingScreen screen;
    // A child that presses but lets the down go on to the scroll.
    auto* inner = new ui::Button("inner", {0, 0}, {100, 100});
    f.scroll->addChild(inner);
    f.scroll->m_releaseToChildren = true;
    inner->m_trackInside = false;
    // Without this the button would claim the down, and the scroll would not capture the touch.
    inner->m_passPress = true;
    screen.bind(*inner, {EVENT_TAP_RELEASE}, 9);
    EXPECT_TRUE(f.root.onEvent(down(50, 50)));
    EXPECT_EQ(inner->m_state, 1);
    EXPECT_EQ(ui::Widget::FocusWidget, f.scroll);
    EXPECT_TRUE(f.root.onEvent(release(50, 50)));
    EXPECT_EQ(inner->m_state, 0);
    EXPECT_EQ(screen.calls, (std::vector<Call>{{9, EVENT_TAP_RELEASE}}));

    // Without the flag the children never hear of the release.
    screen.calls.clear();
    f.scroll->m_releaseToChildren = false;
    f.root.onEvent(down(50, 50));
    f.root.onEvent(release(50, 50));
    // The second down pressed the button again, and with the release kept from it, it stays
    // pressed.
    EXPECT_EQ(inner->m_state, 1);
    EXPECT_TRUE(screen.calls.empty());
}

TEST(VScrollValue, SetValueSnapsToTheStepWithoutClamping)
{
    ui::VScroll scroll("s", {0, 0}, {1, 1});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float step;
        float set;
        float expected;
    };
    // The snapped results fit value / step + 0.5, cut towards zero, times the step. For 1.3 and
    // step 0.5 that is 3.1, so 3 steps or 1.5; -1.4 gives -0.9 and so 0, and -2.5 gives -2.
    for (const Case& c : {Case{1, -1.4f, 0}, Case{1, 2.5f, 3}, Case{1, -2.5f, -2}, Case{1, 42, 42},
                          Case{0.5f, 1.3f, 1.5f}, Case{41, 61.5f, 82},
                          // Far beyond the int range: snapped without overflow.
                          Case{1, 1e20f, 1e20f},
                          // No step to snap to: the value is taken as it is.
                          Case{0, 2.7f, 2.7f},
                          // Not a number or infinite: the value stays where it was.
                          Case{1, nan, 7}, Case{1, inf, 7}, Case{1, -inf, 7}})
    {
        SCOPED_TRACE(testing::Message() << "step " << c.step << " set " << c.set);
        // The cases share one scroll, so each starts from 7, set under step 1. Under the case's
        // own step the 7 could itself be snapped away: with step 41 it would become 0.
        scroll.m_step = 1.0f;
        scroll.SetValue(7.0f);
        scroll.m_step = c.step;
        scroll.SetValue(c.set);
        EXPECT_FLOAT_EQ(scroll.GetValue(), c.expected);
    }
}

TEST(VScrollValue, ADragScaleOfZeroLeavesTheValue)
{
    ScrollFixture f;
    // The drag offset is divided by this scale, so zero needs its own handling: the value stays at
    // 3 and, being unchanged, posts no event.
    f.scroll->m_dragScale = 0.0f;
    f.root.onEvent(down(50, 100));
    f.root.onEvent(move(50, 100, 0, 50));
    EXPECT_EQ(f.scroll->GetValue(), 3.0f);
    f.root.onEvent(release(50, 100, 0, 50));
    EXPECT_EQ(f.scroll->GetValue(), 3.0f);
    EXPECT_TRUE(EventManager::events_.empty());
}

TEST(VScrollValue, CrossedBoundsLetTheMinimumWin)
{
    ScrollFixture f;
    f.scroll->SetMin(8.0f);
    f.scroll->SetMax(2.0f);
    f.root.onEvent(down(50, 100));
    // Takes the unbounded value far below both bounds. Applying the maximum first and the minimum
    // last gives 8; the other order would end at 2.
    f.root.onEvent(move(50, 100, 0, -100));
    EXPECT_EQ(f.scroll->GetValue(), 8.0f);
    EXPECT_EQ(f.scroll->getRect(), irr::core::rect<irr::s32>(0, 0, 100, 300));
}

} // namespace

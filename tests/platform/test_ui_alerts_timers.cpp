/*
 * Checks how alerts take over touch input and how the run loop drives timers and animations. The
 * alert tests send touches through the fixture's window, with a button behind the alert counting
 * what reaches it. The timer tests pass explicit times to RunLoop::step, so results don't depend
 * on real time. They share the one main loop, so each sets its clock at the start and returns it
 * to 0 at the end.
 */
#include "KeptPicture.h"
#include "UiFixture.h"

#include "platform/toolkit/Alert.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/RunLoop.h"
#include "platform/toolkit/Timer.h"

#include <cstdlib>
#include <string>
#include <vector>

using toolkit::Alert;
using toolkit::Rect;
using toolkit::RunLoop;
using toolkit::Timer;
using toolkit::TouchPhase;

namespace
{

class UiAlerts : public testsupport::UiFixture
{
};

} // namespace

TEST_F(UiAlerts, AnAlertTakesEveryTouchUntilItsButtonDismissesIt)
{
    std::vector<std::string> record;
    Alert::setObserver({[&](const Alert& a)
                        { record.push_back("shown " + a.title() + "/" + a.message()); },
                        [&](const Alert& a) { record.push_back("dismissed " + a.buttonTitle()); }});
    int taps = 0;
    // This button covers the full 320 by 480 area, so a touch that got past the alert would raise
    // the tap count wherever it landed.
    auto button = std::make_shared<toolkit::Button>(Rect{0, 0, 320, 480});
    button->setAction([&](toolkit::Button&) { ++taps; });
    window_->addSubview(button);

    auto alert = std::make_shared<Alert>("Cheat enabled", "Hold the buy button", "OK");
    alert->setTag(7);
    int dismissedTag = -1;
    int dismissedButton = -1;
    alert->setDismissal(
        [&](Alert& a, int index)
        {
            dismissedTag = a.tag();
            dismissedButton = index;
        });
    alert->show();
    ASSERT_EQ(window_->alerts().size(), 1u);
    EXPECT_EQ(record, (std::vector<std::string>{"shown Cheat enabled/Hold the buy button"}));

    drawFrame();
    if (std::getenv("UI_LOOK"))
        savePortrait(testsupport::keptPicture("kit_alert"));
    // The screen is dimmed around the box; the framebuffer stays opaque.
    EXPECT_LT(pixel(5, 5)[0], 10);
    EXPECT_EQ(pixel(5, 5)[3], 255);
    const Rect buttonFrame = alert->buttonFrame();
    ASSERT_FALSE(buttonFrame.empty());
    EXPECT_GT(buttonFrame.y, 240);

    // Outside the alert's button: nothing happens, the button behind gets nothing.
    window_->touch(TouchPhase::Began, 10, 10);
    window_->touch(TouchPhase::Ended, 10, 10);
    // Pressed on its button but lifted outside.
    const float bx = buttonFrame.x + buttonFrame.width / 2;
    const float by = buttonFrame.y + buttonFrame.height / 2;
    window_->touch(TouchPhase::Began, bx, by);
    window_->touch(TouchPhase::Moved, bx, by + 100);
    window_->touch(TouchPhase::Ended, bx, by + 100);
    EXPECT_TRUE(alert->visible());
    EXPECT_EQ(taps, 0);

    window_->touch(TouchPhase::Began, bx, by);
    window_->touch(TouchPhase::Ended, bx, by);
    EXPECT_FALSE(alert->visible());
    EXPECT_TRUE(window_->alerts().empty());
    EXPECT_EQ(dismissedTag, 7);
    EXPECT_EQ(dismissedButton, 0);
    EXPECT_EQ(record.back(), "dismissed OK");
    EXPECT_EQ(taps, 0);

    // Touches reach the views again.
    window_->touch(TouchPhase::Began, 10, 10);
    window_->touch(TouchPhase::Ended, 10, 10);
    EXPECT_EQ(taps, 1);
}

// An alert shown between Began and Ended takes the highlight off the pressed button at once, and
// the later Ended must not count as a tap. The test keeps no pointer to the alert, yet the window
// still lists it.
TEST_F(UiAlerts, AnAlertCancelsTheTouchUnderWay)
{
    int taps = 0;
    auto button = std::make_shared<toolkit::Button>(Rect{0, 0, 320, 480});
    button->setAction([&](toolkit::Button&) { ++taps; });
    window_->addSubview(button);
    window_->touch(TouchPhase::Began, 10, 10);
    EXPECT_TRUE(button->highlighted());
    std::make_shared<Alert>("", "No connection", "OK")->show();
    EXPECT_FALSE(button->highlighted());
    window_->touch(TouchPhase::Ended, 10, 10);
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(window_->alerts().size(), 1u);
}

TEST(UiTimers, RepeatingTimersFireOncePerDueFrameAndSkipWhatAFrameMissed)
{
    RunLoop& loop = RunLoop::main();
    loop.reset(10.0);
    std::vector<double> fired;
    auto tick = Timer::schedule(0.05, true, [&](Timer&) { fired.push_back(loop.now()); });
    int once = 0;
    // The returned timer isn't kept, and it must still fire.
    Timer::schedule(0.1, false, [&](Timer&) { ++once; });
    struct Step
    {
        double now;
        std::size_t ticks;
        double nextDue;
    };
    // Due times stay on the grid set at scheduling: 10.0 plus multiples of 0.05. At 10.33 the
    // ticks for 10.15, 10.20, 10.25 and 10.30 have all passed, but one call is made and the next
    // is due at 10.35, not at 10.38.
    const Step steps[] = {
        {10.02, 0, 10.05},
        {10.05, 1, 10.10},
        {10.06, 1, 10.10},
        {10.10, 2, 10.15},
        // A late frame: one call, the missed ticks skipped.
        {10.33, 3, 10.35},
    };
    for (const Step& s : steps)
    {
        loop.step(s.now);
        EXPECT_EQ(fired.size(), s.ticks) << s.now;
        // The tolerance is needed because 0.05 has no exact binary form.
        EXPECT_NEAR(tick->nextDue(), s.nextDue, 1e-9) << s.now;
    }
    EXPECT_EQ(once, 1);
    tick->invalidate();
    loop.step(11.0);
    EXPECT_EQ(fired.size(), 3u);

    // A timer that stops itself from its own callback.
    int count = 0;
    Timer::schedule(0.05, true,
                    [&](Timer& t)
                    {
                        if (++count == 2)
                            t.invalidate();
                    });
    // Gives the timer many more due frames than two, so a count of 2 shows that invalidating from
    // inside the callback holds.
    for (double now = 11.05; now < 12; now += 0.05)
        loop.step(now);
    EXPECT_EQ(count, 2);
    loop.reset(0);
}

TEST(UiTimers, AnimationsRunFromTheirFirstFrameToTheirEnd)
{
    RunLoop& loop = RunLoop::main();
    loop.reset(5.0);
    std::vector<float> seen;
    bool done = false;
    loop.animate(
        1.0, [&](float t) { seen.push_back(t); }, [&] { done = true; }, false);
    loop.step(7.0); // the first frame that shows it: progress 0
    loop.step(7.5);
    // Two seconds after the first frame of a one-second animation, progress is held at 1 rather
    // than reaching 2.
    loop.step(9.0);
    EXPECT_EQ(seen, (std::vector<float>{0.0f, 0.5f, 1.0f}));
    EXPECT_TRUE(done);
    EXPECT_FALSE(loop.animating());

    seen.clear();
    const auto id = loop.animate(
        1.0, [&](float t) { seen.push_back(t); }, [&] { done = false; });
    loop.step(9.1);
    // Cancelling stops further progress calls and skips the completion, which would have set done
    // to false.
    loop.cancelAnimation(id);
    loop.step(10.5);
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_TRUE(done);
    loop.reset(0);
}

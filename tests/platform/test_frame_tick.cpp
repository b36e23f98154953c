/*
 * Checks frame pacing and accelerometer readings against a ManualClock that moves only when a test
 * advances it, so the expected times can be exact. The tick and the accelerometer are built on
 * that clock, and each test advances it before polling due() or pump(). The last test needs no
 * clock: it compares readingForTilt() with values worked out by trigonometry.
 */
#include "platform/Accelerometer.h"
#include "platform/Clock.h"
#include "platform/FrameTick.h"

#include <gtest/gtest.h>

#include <cmath>

using platform::FrameTick;
using platform::ManualClock;

namespace
{

constexpr irr::u64 millisecond = 1000000;

// Ticks in the simulated second after `start`, polled every `step`.
int ticksInOneSecond(ManualClock& clock, FrameTick& tick, irr::u64 step)
{
    // The end is taken from the clock's present position, so a second call carries on where the
    // first stopped. A step that does not divide a second overshoots it: 3 ms takes 334 steps, or
    // 1002 ms, which still holds just 60 ticks.
    irr::u64 end = clock.nanoseconds() + 1000 * millisecond;
    int ticks = 0;
    while (clock.nanoseconds() < end)
    {
        clock.advance(step);
        // A poll adds one tick at most, so the count is right only while the step is shorter than
        // the interval.
        ticks += tick.due();
    }
    return ticks;
}

} // namespace

TEST(FrameTick, PacesSixtyFramesASecondActiveAndFiveInactive)
{
    struct Case
    {
        irr::f64 interval;
        irr::u64 step;
        int ticks;
    };
    constexpr Case cases[] = {
        {FrameTick::ActiveInterval, millisecond, 60},
        {FrameTick::ActiveInterval, millisecond / 10, 60},
        {FrameTick::ActiveInterval, 3 * millisecond, 60},
        {FrameTick::InactiveInterval, millisecond, 5},
        {FrameTick::InactiveInterval, 7 * millisecond, 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "interval " << c.interval << " step " << c.step);
        ManualClock clock(123456789);
        FrameTick tick(clock, c.interval);
        EXPECT_EQ(ticksInOneSecond(clock, tick, c.step), c.ticks);
        // And the next second just the same: no drift from rounding.
        EXPECT_EQ(ticksInOneSecond(clock, tick, c.step), c.ticks);
    }
}

TEST(FrameTick, ALatePollFiresOnceAndKeepsThePhase)
{
    ManualClock clock;
    FrameTick tick(clock);
    clock.advance(100 * millisecond); // six ticks' worth at once
    EXPECT_TRUE(tick.due());
    EXPECT_FALSE(tick.due());
    // The seventh tick is at 7/60 s, not one interval after the late poll.
    EXPECT_EQ(tick.nextDeadline(), 116666667u);
    // 100 ms falls exactly on the sixth tick, so a whole interval is left: 116666667 - 100000000
    // ns.
    EXPECT_EQ(tick.remaining(), 16666667u);
}

TEST(FrameTick, ChangingTheIntervalRestartsTheTimer)
{
    ManualClock clock;
    FrameTick tick(clock);
    clock.advance(10 * millisecond);
    tick.setInterval(FrameTick::InactiveInterval);
    // The clock now reads 209 ms. Counted from the tick's construction, the 200 ms interval would
    // be over; counted from the change at 10 ms, it ends at 210 ms, one more millisecond away.
    clock.advance(199 * millisecond);
    EXPECT_FALSE(tick.due());
    clock.advance(millisecond);
    EXPECT_TRUE(tick.due());
    tick.setInterval(0); // refused as a spinning loop: clamped, not zero
    EXPECT_GT(tick.interval(), 0.0);
}

TEST(Accelerometer, DeliversTheCurrentReadingEveryTenthOfASecond)
{
    ManualClock clock;
    platform::Accelerometer accelerometer(clock);
    platform::EventQueue queue;
    accelerometer.setReading({0.25f, -0.5f, -0.75f});
    // One simulated second in 1 ms steps: the first reading is due at step 100, hence its time of
    // 0.1, and the tenth at step 1000.
    for (int step = 0; step < 1000; ++step)
    {
        clock.advance(millisecond);
        accelerometer.pump(queue, clock.seconds());
    }
    ASSERT_EQ(queue.size(), 10u);
    platform::Event event;
    ASSERT_TRUE(queue.pop(event));
    EXPECT_EQ(event.type, platform::EventType::Acceleration);
    EXPECT_EQ(event.acceleration, (platform::Acceleration{0.25f, -0.5f, -0.75f}));
    EXPECT_DOUBLE_EQ(event.time, 0.1);
}

TEST(Accelerometer, TiltReadingsOfAPhoneHeldInLandscape)
{
    using platform::readingForTilt;
    using platform::ScreenRotation;
    struct Case
    {
        irr::f32 roll, pitch;
        ScreenRotation rotation;
        platform::Acceleration expected;
    };
    // These are sin 45° (also cos 45°) and cos 30°. Level thumbs mean a phone leaning at 45°; a
    // full roll adds 30°, so y is 0.5 and x shrinks to 0.866 * 0.707 = 0.612. A roll of -3 expects
    // the 30° of a full one, so the input is clamped. Full pitch moves the lean to 85° or 5°.
    const irr::f32 half = std::sqrt(0.5f);
    const irr::f32 across = std::sqrt(0.75f);
    const Case cases[] = {
        {0, 0, ScreenRotation::Rotation90, {-half, 0, -half}},
        {0, 0, ScreenRotation::Rotation270, {half, 0, -half}},
        {1, 0, ScreenRotation::Rotation270, {across * half, 0.5f, -across * half}},
        {1, 0, ScreenRotation::Rotation90, {-across * half, -0.5f, -across * half}},
        {-3, 0, ScreenRotation::Rotation270, {across * half, -0.5f, -across * half}},
        {0,
         1,
         ScreenRotation::Rotation270,
         {std::sin(85 * 3.14159265f / 180), 0, -std::cos(85 * 3.14159265f / 180)}},
        {0,
         -1,
         ScreenRotation::Rotation270,
         {std::sin(5 * 3.14159265f / 180), 0, -std::cos(5 * 3.14159265f / 180)}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "roll " << c.roll << " pitch " << c.pitch);
        platform::Acceleration reading = readingForTilt(c.roll, c.pitch, c.rotation);
        EXPECT_NEAR(reading.x, c.expected.x, 1e-5);
        EXPECT_NEAR(reading.y, c.expected.y, 1e-5);
        EXPECT_NEAR(reading.z, c.expected.z, 1e-5);
        // Never past the threshold that would turn the screen the other way.
        EXPECT_LT(c.rotation == ScreenRotation::Rotation90 ? reading.x : -reading.x, 0.4f);
    }
}

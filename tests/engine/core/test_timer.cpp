/*
 * Tests the virtual clock, which turns real-time samples into engine time, under speed changes,
 * nested stops and counter wrap. The clock is static state shared by the whole process, so the
 * fixture restores it before each test. Most tests call rebaseAt to fix the origin and then tickAt
 * to set a later sample, and read the virtual time as the time at the origin plus the scaled
 * difference. The last test goes through CTimer objects and shows that they act on the same clock.
 */
#include "CTimer.h"
#include "os.h"

#include <gtest/gtest.h>

using namespace irr;
using os::Timer;

namespace
{

// The clock's real-time samples are set by hand so that no test waits.
class EngineClock : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Stop count and speed may be left over from an earlier test, so both are restored before
        // the clock is initialised.
        Timer::VirtualTimerStopCounter = 0;
        Timer::VirtualTimerSpeed = 1.0f;
        Timer::initTimer();
        Timer::LastVirtualTime = 0;
    }

    // Moves the origin to `realTime` at virtual time `virtualTime`.
    static void rebaseAt(u32 realTime, u32 virtualTime)
    {
        // Sample and origin are set equal, so the elapsed time is zero until the next tickAt.
        Timer::StaticTime = Timer::StartRealTime = realTime;
        Timer::LastVirtualTime = virtualTime;
    }

    static void tickAt(u32 realTime) { Timer::StaticTime = realTime; }
};

TEST_F(EngineClock, StartsAtZeroAndChangesOnlyOnTicks)
{
    EXPECT_EQ(Timer::getTime(), 0u);
    EXPECT_FALSE(Timer::isStopped());
    const u32 before = Timer::getTime();
    EXPECT_EQ(Timer::getTime(), before);

    rebaseAt(1000, 0);
    tickAt(1250);
    EXPECT_EQ(Timer::getTime(), 250u);
    EXPECT_EQ(Timer::getTime(), 250u);
}

TEST_F(EngineClock, SpeedScalesTheElapsedRealTime)
{
    struct Case
    {
        f32 speed;
        u32 expected;
    };
    const Case cases[] = {{1.0f, 100}, {2.0f, 200}, {0.5f, 50}, {0.0f, 0}};
    for (const Case& c : cases)
    {
        Timer::VirtualTimerSpeed = c.speed;
        rebaseAt(5000, 700);
        // The sample is 100 past the origin, so at speed 0.5 the clock reads 700 + 50 = 750.
        tickAt(5100);
        EXPECT_EQ(Timer::getTime(), 700 + c.expected) << c.speed;
    }
}

TEST_F(EngineClock, ElapsedTimeSurvivesTheRealTimeWrap)
{
    // In unsigned arithmetic 0x10 - 0xFFFFFF00 is 0x110, or 272, so the clock reads 282 across the
    // wrap.
    rebaseAt(0xFFFFFF00u, 10);
    tickAt(0x00000010u);
    EXPECT_EQ(Timer::getTime(), 10u + 0x110u);
}

TEST_F(EngineClock, HugeScaledIntervalSaturates)
{
    Timer::VirtualTimerSpeed = 1.0e9f;
    rebaseAt(1000, 0);
    // 3600000 * 1e9 is 3.6e15, far above the 32-bit limit, so the result must stop at the maximum.
    tickAt(1000 + 3600000);
    EXPECT_EQ(Timer::getTime(), 0xFFFFFFFFu);
}

TEST_F(EngineClock, NegativeSpeedFreezesAtTheCurrentTime)
{
    rebaseAt(1000, 0);
    tickAt(1300);
    Timer::setSpeed(-1.0f);
    EXPECT_EQ(Timer::getSpeed(), 0.0f);
    const u32 frozen = Timer::getTime();
    EXPECT_EQ(frozen, 300u);
    // Counted from StartRealTime because setSpeed may have moved the origin away from 1000.
    tickAt(Timer::StartRealTime + 5000);
    EXPECT_EQ(Timer::getTime(), frozen);
}

TEST_F(EngineClock, SpeedChangeDoesNotJump)
{
    rebaseAt(1000, 0);
    tickAt(1400);
    Timer::setSpeed(2.0f);
    EXPECT_EQ(Timer::getTime(), 400u);
    // The 400 gathered at normal speed stay as they are, and the 100 after the change count
    // double, giving 600.
    tickAt(Timer::StartRealTime + 100);
    EXPECT_EQ(Timer::getTime(), 600u);
}

TEST_F(EngineClock, StopsNest)
{
    rebaseAt(1000, 0);
    tickAt(1200);
    Timer::stopTimer();
    Timer::stopTimer();
    // A sample taken while stopped must not show, however far it moves.
    tickAt(9000);
    EXPECT_TRUE(Timer::isStopped());
    EXPECT_EQ(Timer::getTime(), 200u);

    // Two stops need two starts, so the first start leaves the clock stopped.
    Timer::startTimer();
    EXPECT_TRUE(Timer::isStopped());
    EXPECT_EQ(Timer::getTime(), 200u);

    Timer::startTimer();
    EXPECT_FALSE(Timer::isStopped());
    // Resumes where the first stop left it, without the stopped interval.
    EXPECT_EQ(Timer::getTime(), 200u);
    tickAt(Timer::StartRealTime + 50);
    EXPECT_EQ(Timer::getTime(), 250u);
}

TEST_F(EngineClock, StartWithoutStopCountsAsStopped)
{
    rebaseAt(1000, 40);
    tickAt(1100);
    // An unmatched start also unbalances the stop counter, so the clock reports the stored 40
    // instead of 140. The later stop brings the counter back to zero, and the untouched origin
    // lets the elapsed 100 appear again.
    Timer::startTimer();
    EXPECT_TRUE(Timer::isStopped());
    EXPECT_EQ(Timer::getTime(), 40u);
    Timer::stopTimer();
    EXPECT_FALSE(Timer::isStopped());
    EXPECT_EQ(Timer::StartRealTime, 1000u); // no rebase
    EXPECT_EQ(Timer::getTime(), 140u);
}

TEST_F(EngineClock, TimerObjectsShareTheOneClock)
{
    CTimer first;
    CTimer second;
    first.setTime(500);
    EXPECT_EQ(second.getTime(), 500u);
    second.stop();
    EXPECT_TRUE(first.isStopped());
    first.start();
    EXPECT_FALSE(second.isStopped());
    first.setSpeed(3.0f);
    EXPECT_EQ(second.getSpeed(), 3.0f);

    const u32 real = first.getRealTime();
    second.tick();
    EXPECT_GE(Timer::StaticTime - real, 0u);
    // The real time is read before the tick; a sample older than it would wrap to a huge unsigned
    // value and fail this limit.
    EXPECT_LT(Timer::StaticTime - real, 1000u);
}

} // namespace

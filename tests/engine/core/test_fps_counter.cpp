/*
 * Feeds the frame counter made-up timestamps, so its results do not depend on real time. Each
 * registered frame replaces the per-frame counts and adds to the total, whereas the rate and the
 * average change only when a window of at least 1500 ms closes. Both are rounded up.
 */
#include "CFPSCounter.h"

#include <gtest/gtest.h>

using namespace irr;

namespace
{

TEST(FPSCounter, StartsAtSixtyWithNoCounts)
{
    const video::CFPSCounter counter;
    EXPECT_EQ(counter.getFPS(), 60);
    EXPECT_EQ(counter.getPrimitive(), 0u);
    EXPECT_EQ(counter.getPrimitiveAverage(), 0u);
    EXPECT_EQ(counter.getPrimitiveTotal(), 0u);
    EXPECT_EQ(counter.getDrawCalls(), 0u);
    EXPECT_EQ(counter.getDrawCalls2D(), 0u);
    EXPECT_EQ(counter.getTextureBindings(), 0u);
}

TEST(FPSCounter, FirstFrameClosesAWindowAtOnce)
{
    video::CFPSCounter counter;
    const u32 start = 1700000000u;
    // The frame at this large timestamp closes a window by itself, leaving a rate of 1 and
    // starting the window measured below.
    counter.registerFrame(start, 10, 1, 1, 1);
    EXPECT_EQ(counter.getFPS(), 1);

    // Frames every 16 ms: the window closes at the 94th frame (1504 ms).
    for (u32 frame = 1; frame <= 94; ++frame)
    {
        counter.registerFrame(start + frame * 16, 100, 3, 2, frame);
        // At frame 93 only 1488 ms have passed, so the old rate must still stand.
        if (frame < 94)
        {
            ASSERT_EQ(counter.getFPS(), 1) << frame;
        }
    }
    EXPECT_EQ(counter.getFPS(), 63);                 // ceil(94000 / 1504)
    EXPECT_EQ(counter.getPrimitiveAverage(), 6250u); // ceil(9400000 / 1504)
    // The total also holds the 10 primitives of the first frame, which gives 9410.
    EXPECT_EQ(counter.getPrimitiveTotal(), 10u + 94u * 100u);
    EXPECT_EQ(counter.getTextureBindings(), 94u);
}

TEST(FPSCounter, WindowClosesAtExactlyFifteenHundredMilliseconds)
{
    struct Case
    {
        u32 after;
        s32 fps;
    };
    // Five frames in the window: 10, 20, 30, 40 ms and the one `after` ms in.
    const Case cases[] = {{1499, 1}, {1500, 4}, {4000, 2}};
    // At 1499 ms the window is open and the 1 from the first frame remains. At 1500 ms, 5000 /
    // 1500 is 3.33 and rounds up to 4; at 4000 ms, 1.25 rounds up to 2.
    for (const Case& c : cases)
    {
        // A new counter per case keeps one window from running into the next.
        video::CFPSCounter counter;
        counter.registerFrame(100000, 0, 0, 0, 0);
        for (u32 t = 10; t <= 40; t += 10)
            counter.registerFrame(100000 + t, 0, 0, 0, 0);
        counter.registerFrame(100000 + c.after, 0, 0, 0, 0);
        EXPECT_EQ(counter.getFPS(), c.fps) << c.after;
    }
}

TEST(FPSCounter, FrameCountersShowTheLastFrame)
{
    video::CFPSCounter counter;
    counter.registerFrame(5000, 0, 0, 0, 0);
    counter.registerFrame(5010, 7, 8, 9, 10);
    counter.registerFrame(5020, 1, 2, 3, 4);
    // The counts of the frame before are replaced, while the total adds up 0 + 7 + 1.
    EXPECT_EQ(counter.getPrimitive(), 1u);
    EXPECT_EQ(counter.getDrawCalls(), 2u);
    EXPECT_EQ(counter.getDrawCalls2D(), 3u);
    EXPECT_EQ(counter.getTextureBindings(), 4u);
    EXPECT_EQ(counter.getPrimitiveTotal(), 8u);
}

TEST(FPSCounter, BusyWindowAverageDoesNotOverflow)
{
    video::CFPSCounter counter;
    counter.registerFrame(10000, 0, 0, 0, 0);
    for (u32 frame = 1; frame <= 100; ++frame)
        counter.registerFrame(10000 + frame * 15, 100000, 0, 0, 0);
    // 10 million primitives in 1500 ms.
    EXPECT_EQ(counter.getPrimitiveAverage(), 6666667u);
}

} // namespace

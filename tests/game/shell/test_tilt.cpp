/*
 * Feeds timed accelerometer readings to the shared AccelerationManager and checks when the screen
 * turns between rotations 90 and 270 and what sideways and forward tilt comes out. The fixture's
 * read() sets the fake clock before it passes a reading on, so waits are measured in fake
 * milliseconds. Tilt is measured against a neutral posture, which fixBasePosture() takes from the
 * reading before it. The rotation, the turn switches and the manager are global, so SetUp puts
 * them into a known state.
 */
#include "base/GameClock.h"
#include "base/PlatformServices.h"
#include "base/PlatformState.h"
#include "base/ShellGlobals.h"
#include "match/Environment.h"
#include "screens/MatchScreenFlags.h"
#include "shell/AccelerationManager.h"
#include "ui/ASprite.h"
#include "ui/ASpriteManager.h"

#include "FakeGameClock.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

class Tilt : public testing::Test
{
protected:
    void SetUp() override
    {
        tilt.reset();
        SCREEN_ROT = 90.0f;
        canRotScreen = true;
        Environment::ReorientationType = 0;
    }
    void TearDown() override
    {
        tilt.reset();
        DisplayIndicator(false);
    }

    // One accelerometer reading at the given time.
    void read(irr::u32 time, float x, float y = 0.0f, float z = -1.0f)
    {
        clock.realTime = time;
        irr::core::vector3df reading(x, y, z);
        tilt.setCurrentAcceleration(reading);
    }

    FakeGameClock clock;
    AccelerationManager& tilt = AccelerationManager::getInstance();
};

TEST_F(Tilt, ScreenTurnsOnTheFirstReadingMoreThanASecondIntoTheTilt)
{
    const irr::u32 start = 50000;
    // The limit is exclusive: 1000 ms after the first tilted reading nothing has turned, and the
    // reading at 1100 ms turns the screen. The non-zero start shows that the wait counts from that
    // reading, not from clock zero.
    for (irr::u32 time = start; time <= start + 1000; time += 100)
    {
        read(time, 0.5f);
        EXPECT_EQ(SCREEN_ROT, 90.0f) << "at " << time - start << " ms";
    }
    read(start + 1100, 0.5f);
    EXPECT_EQ(SCREEN_ROT, 270.0f);
}

TEST_F(Tilt, AReadingInsideTheThresholdRestartsTheWait)
{
    read(0, 0.5f);
    // 0.3 is inside the threshold, so the wait starts over at 1000: the reading at 1500 is only
    // 500 ms in, while 2001 is 1001 ms in and turns.
    read(900, 0.3f);
    read(1000, 0.5f);
    read(1500, 0.5f);
    EXPECT_EQ(SCREEN_ROT, 90.0f);
    read(2001, 0.5f);
    EXPECT_EQ(SCREEN_ROT, 270.0f);
}

TEST_F(Tilt, TurningBackNeedsItsOwnSecond)
{
    SCREEN_ROT = 270.0f;
    read(0, -0.5f);
    read(1000, -0.5f);
    EXPECT_EQ(SCREEN_ROT, 270.0f);
    read(1001, -0.5f);
    EXPECT_EQ(SCREEN_ROT, 90.0f);
}

TEST_F(Tilt, TurnRebuildsTheTwoDWorldAndMovesTheIndicator)
{
    DisplayIndicator(true);
    ASSERT_EQ(platformState().indicatorFrame, (PlatformRect{50, 390, 40, 40}));
    ASpriteManager::getInstance().SetWorldMatrix();
    const irr::core::matrix4 before = ASprite::worldMatix;
    read(0, 0.5f);
    read(1001, 0.5f);
    // The base matrix follows the turn: the game origin moves to the new corner.
    EXPECT_NE(ASprite::worldMatix, before);
    irr::core::vector3df origin(0.0f, 0.0f, 0.0f);
    ASprite::worldMatix.transformVect(origin);
    const float sign = SCREEN_ROT == 90.0f ? 1.0f : -1.0f;
    EXPECT_NEAR(origin.X, sign * 160.0f, 1e-3f);
    EXPECT_NEAR(origin.Y, sign * 240.0f, 1e-3f);
    // The 40 by 40 frame is mirrored through the centre of the 320 by 480 screen: 320 - 50 - 40 =
    // 230 and 480 - 390 - 40 = 50.
    EXPECT_EQ(platformState().indicatorFrame, (PlatformRect{230, 50, 40, 40}));
}

TEST_F(Tilt, NeverTurnsWhenTurningIsNotAllowed)
{
    struct Case
    {
        bool canTurn;
        irr::s32 reorientation;
    };
    for (const Case test : {Case{false, 0}, Case{true, 1}})
    {
        // Run again by hand so that the second case does not inherit the first one's switches or
        // wait.
        SetUp();
        canRotScreen = test.canTurn;
        Environment::ReorientationType = test.reorientation;
        for (irr::u32 time = 0; time <= 5000; time += 100)
            read(time, 0.9f);
        EXPECT_EQ(SCREEN_ROT, 90.0f);
    }
}

TEST_F(Tilt, ReadingIsStoredNegatedAtRotation90Only)
{
    read(0, 0.2f, 0.3f, -0.9f);
    EXPECT_FLOAT_EQ(tilt.getCurrent().X, -0.2f);
    EXPECT_FLOAT_EQ(tilt.getCurrent().Y, -0.3f);
    EXPECT_FLOAT_EQ(tilt.getCurrent().Z, -0.9f);
    SCREEN_ROT = 270.0f;
    read(100, 0.2f, 0.3f, -0.9f);
    EXPECT_FLOAT_EQ(tilt.getCurrent().X, 0.2f);
    EXPECT_FLOAT_EQ(tilt.getCurrent().Y, 0.3f);
    // The previous reading keeps the sign it was stored with; the change of rotation does not
    // convert it.
    EXPECT_FLOAT_EQ(tilt.getPrevious().X, -0.2f);
}

TEST_F(Tilt, SidewaysTiltHasADeadZone)
{
    SCREEN_ROT = 270.0f;
    struct Case
    {
        float currentY;
        float expected;
    };
    // 0.05 still counts as zero; beyond it the value passes whole, so 0.06 gives 0.06 and not
    // 0.01.
    constexpr Case cases[] = {{0.04f, 0.0f}, {0.05f, 0.0f}, {0.06f, 0.06f}, {-0.2f, -0.2f}};
    for (const Case& test : cases)
    {
        // The neutral posture keeps no y: the reading's own y is the difference.
        read(0, 0.0f, 0.3f);
        tilt.fixBasePosture();
        read(100, 0.0f, test.currentY);
        EXPECT_NEAR(tilt.getX(), test.expected, 1e-6f) << test.currentY;
    }
}

TEST_F(Tilt, ForwardTiltGrowsToHalfAtFortyFiveDegrees)
{
    SCREEN_ROT = 270.0f;
    struct Case
    {
        double degrees;
        float expected;
    };
    // The result is degrees / 90, held within half either way: 22.5 gives 0.25, while 60 would
    // give 0.67 and stops at 0.5.
    constexpr Case cases[] = {{0.0, 0.0f},  {22.5, 0.25f}, {-22.5, -0.25f},
                              {45.0, 0.5f}, {60.0, 0.5f},  {-80.0, -0.5f}};
    for (const Case& test : cases)
    {
        // Neutral: lying flat with the screen up (x 0, z -1).
        read(0, 0.0f, 0.0f, -1.0f);
        tilt.fixBasePosture();
        const double radians = test.degrees * 3.14159265358979 / 180.0;
        read(100, static_cast<float>(std::sin(radians)), 0.0f,
             static_cast<float>(-std::cos(radians)));
        EXPECT_NEAR(tilt.getY(), test.expected, 1e-4f) << test.degrees;
    }
}

TEST_F(Tilt, WithoutANeutralPostureForwardTiltIsFull)
{
    SCREEN_ROT = 270.0f;
    // An x of 0.1 is a lean of about 6 degrees, yet with no neutral posture taken since the reset
    // the result is the full 0.5, with the sign of x.
    read(0, 0.1f, 0.0f, -1.0f);
    EXPECT_FLOAT_EQ(tilt.getY(), 0.5f);
    read(100, -0.1f, 0.0f, -1.0f);
    EXPECT_FLOAT_EQ(tilt.getY(), -0.5f);
}

} // namespace

// Where strokes are aimed and how high strokes and serves pass the net: the
// pad and tilt aims of the local player, the computer's scatter, the
// planned misses and the network jitter, each draw checked against rand()
// replayed from the same seed.
#include "MatchWorld.h"

#include "match/Environment.h"
#include "match/Player.h"
#include "match/PlayerInput.h"
#include "match/StrokeAim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>

namespace
{

using irr::core::vector3df;
using matchtest::MatchWorld;

// The first seed from `from` on whose first draws `accept` holds.
unsigned seedWhere(const std::function<bool(int, int)>& accept, unsigned from = 1)
{
    for (unsigned seed = from;; ++seed)
    {
        std::srand(seed);
        const int r = std::rand() % 100;
        const int r2 = std::rand() % 100;
        if (accept(r, r2))
            return seed;
    }
}

class StrokeAim : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StrikePressureTime = LeftRightPressureTime = UpDownPressureTime = 0.0f;
        lastLeftRightDirection = lastUpDownDirection = 0;
    }
    void TearDown() override
    {
        Environment::ControlType = 0;
        Environment::MatchState = 0;
        Player::strikeTargetSource = nullptr;
        SetUp();
    }
    Player& local() { return *world.players[0]; }
    Player& computer() { return *world.players[1]; }
    // Aims the computer at its brain's target during a point.
    void computerTarget(float x, float y)
    {
        target = vector3df(x, y, 0.0f);
        Environment::MatchState = 1;
        Player::strikeTargetSource = [](Player&) { return target; };
    }
    // Whether the aim took no draw: the next draw is the seed's first.
    static bool noDrawSince(unsigned seed)
    {
        const int next = std::rand();
        std::srand(seed);
        return next == std::rand();
    }

    MatchWorld world;
    static inline vector3df target;
};

TEST_F(StrokeAim, PadAimOnOneDeviceTakesNoDraw)
{
    struct Case
    {
        vector3df at;
        int leftRight;
        float leftRightTime;
        vector3df aim;
    };
    const Case cases[] = {
        {{0.0f, -11.0f, 0.0f}, 0, 0.0f, {0.0f, 9.5f, 0.0f}},
        // 3 m to the side: dx = 3 and q = 15 shorten the aim by 0.8.
        {{3.0f, -11.0f, 0.0f}, 0, 0.0f, {0.0f, 8.7f, 0.0f}},
        // Right for 0.5 s: 0.3 + (20.8 - 11) / 2.2 x 0.5.
        {{0.0f, -11.0f, 0.0f}, 2, 0.5f, {2.5272727f, 9.5f, 0.0f}},
        {{0.0f, -11.0f, 0.0f}, 1, 10.0f, {-3.8f, 9.5f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        local().adjustPosition(c.at);
        local().strokeDirection = 2; // read from the counters instead
        lastLeftRightDirection = c.leftRight;
        LeftRightPressureTime = c.leftRightTime;
        std::srand(5);
        local().calcStrokePositionByDirection(1.0f, 0, 1.0f);
        EXPECT_TRUE(noDrawSince(5));
        EXPECT_NEAR(local().getStrokePosition().X, c.aim.X, 1e-4f) << c.at.X;
        EXPECT_NEAR(local().getStrokePosition().Y, c.aim.Y, 1e-4f) << c.at.X;
        EXPECT_EQ(local().getStrokePosition().Z, 0.0f);
        EXPECT_EQ(local().strokeDirection, 4);
        EXPECT_EQ(ballWillGoingOut, 0);
    }
}

TEST_F(StrokeAim, PadHeldUpOrDownPlaysDeeperOrShorter)
{
    local().adjustPosition({0.0f, -12.0f, 0.0f});
    UpDownPressureTime = 0.5f;
    lastUpDownDirection = 4;
    local().calcStrokePositionByDirection(1.0f, 0, 1.0f);
    EXPECT_NEAR(local().getStrokePosition().Y, 10.5f, 1e-4f);
    // A slice is pushed twice as far, up to 4 m.
    lastUpDownDirection = 8;
    UpDownPressureTime = 2.0f;
    local().calcStrokePositionByDirection(1.0f, 4, 1.0f);
    EXPECT_NEAR(local().getStrokePosition().Y, 9.0f, 1e-4f);
}

TEST_F(StrokeAim, TiltAimFollowsTheDirectionAndItsOffset)
{
    Environment::ControlType = 2;
    local().adjustPosition({0.0f, -11.0f, 0.0f});
    struct Case
    {
        int direction;
        float offset;
        float x, y;
    };
    const Case cases[] = {{1, 0.0f, 1.0f, 12.0f},
                          {7, 0.0f, 1.0f, 4.7f},
                          {8, -11.25f, 4.0f, 2.8f},
                          {3, 0.0f, -3.5f, 9.5f},
                          {7, -22.5f, 2.0f, 0.9f}};
    for (const Case& c : cases)
    {
        local().strokeDirection = c.direction;
        local().tiltOffset = c.offset;
        local().calcStrokePositionByDirection(1.0f, 0, 1.0f);
        EXPECT_NEAR(local().getStrokePosition().X, c.x, 1e-4f) << c.direction;
        EXPECT_NEAR(local().getStrokePosition().Y, c.y, 1e-4f) << c.direction;
    }
}

TEST_F(StrokeAim, ComputerStrokesAreScatteredOutwardByStrength)
{
    computerTarget(2.0f, 10.0f);
    computer().calcStrokePositionByDirection(4.0f, 0, 1.0f);
    EXPECT_NEAR(computer().getStrokePosition().X, 3.1f, 1e-5f);
    EXPECT_NEAR(computer().getStrokePosition().Y, 10.0f, 1e-5f);
    computerTarget(-2.0f, 10.0f);
    computer().calcStrokePositionByDirection(3.0f, 0, 1.0f);
    const float x = computer().getStrokePosition().X;
    EXPECT_TRUE(std::fabs(x - -3.1f) < 1e-5f || std::fabs(x - -2.7f) < 1e-5f) << x;

    // No scatter, and no draw, on the centre line.
    computerTarget(0.0f, 10.0f);
    std::srand(9);
    computer().calcStrokePositionByDirection(4.0f, 0, 1.0f);
    EXPECT_TRUE(noDrawSince(9));
    EXPECT_EQ(computer().getStrokePosition().X, 0.0f);
    // Nor on the net line: the aim moves half a metre off it.
    computerTarget(0.0f, 0.0f);
    computer().calcStrokePositionByDirection(4.0f, 0, 1.0f);
    EXPECT_FLOAT_EQ(computer().getStrokePosition().Y, 0.5f);
}

TEST_F(StrokeAim, ScatterWeightsByStrengthAndPrecision)
{
    // A draw of 0 picks the first entry even when its weight is 0.
    const unsigned zero = seedWhere([](int r, int) { return r == 0; });
    std::srand(zero);
    EXPECT_FLOAT_EQ(computer().getTheOffsetOfStrokeTargetPosition(0.5f), 1.1f);

    struct Case
    {
        float scale;
        int precision;
        int r;
        float offset;
    };
    const Case cases[] = {
        {4.0f, 50, 99, 1.1f},
        {3.0f, 50, 60, 1.1f},
        {3.0f, 50, 61, 0.7f},
        // Level 0 weights 13 20 38 21 8.
        {1.2f, 50, 13, 1.1f},
        {1.2f, 50, 14, 0.7f},
        {1.2f, 50, 71, 0.3f},
        {1.2f, 50, 92, 0.0f},
        {1.2f, 50, 99, -0.3f},
        // Level 9 weights 25 35 25 15 0: the last entry is never chosen.
        {1.2f, 95, 99, 0.0f},
        // Strength 2: the first two weights grow by 10, the third takes the rest.
        {2.0f, 50, 43, 0.7f},
        {2.0f, 50, 54, 0.3f},
        // Below 1: 0, 0, w2 - 10, w3 + 10, 100.
        {0.5f, 50, 28, 0.3f},
        {0.5f, 50, 59, 0.0f},
        {0.5f, 50, 60, -0.3f},
    };
    for (const Case& c : cases)
    {
        computer().setStrikePrecision(c.precision);
        std::srand(seedWhere([&](int r, int) { return r == c.r; }));
        EXPECT_FLOAT_EQ(computer().getTheOffsetOfStrokeTargetPosition(c.scale), c.offset)
            << c.scale << " " << c.precision << " " << c.r;
    }
}

TEST_F(StrokeAim, ASmashIsReturnedDeepOrOutInHalfTheDraws)
{
    world.ball->lastStrokeType = 1;
    local().adjustPosition({0.0f, -11.0f, 0.0f});
    int out = 0;
    for (unsigned seed = 1; seed <= 40; ++seed)
    {
        std::srand(seed);
        const int r = std::rand() % 100;
        const int r2 = std::rand() % 100;
        std::srand(seed);
        local().calcStrokePositionByDirection(1.0f, 0, 1.0f);
        const float expected = r > 49 ? 12.0f - r2 / 100.0f : 24.0f + r2 / 100.0f;
        EXPECT_NEAR(local().getStrokePosition().Y, expected, 1e-4f) << seed;
        EXPECT_EQ(ballWillGoingOut, r > 49 ? 0 : 1) << seed;
        EXPECT_EQ(local().getStrokePosition().X, 0.0f);
        out += r > 49 ? 0 : 1;
    }
    EXPECT_GT(out, 0);
    EXPECT_LT(out, 40);
}

TEST_F(StrokeAim, DifficultAndDivingStrokesArePlannedDeepOutOrIntoTheNet)
{
    struct Case
    {
        int type;
        int kind;
        int rLow, rHigh;
        int planned;
    };
    const Case cases[] = {
        {Player::PT_COMPUTER, 2, 0, 4, 2},   {Player::PT_COMPUTER, 2, 5, 9, 1},
        {Player::PT_COMPUTER, 2, 10, 99, 0}, {Player::PT_LOCAL, 2, 0, 4, 1},
        {Player::PT_LOCAL, 2, 5, 99, 0},     {Player::PT_COMPUTER, 3, 0, 9, 1},
        {Player::PT_COMPUTER, 3, 10, 99, 0},
    };
    for (const Case& c : cases)
    {
        Player& p = c.type == Player::PT_COMPUTER ? computer() : local();
        if (c.type == Player::PT_COMPUTER)
            computerTarget(0.0f, 10.0f);
        int r2 = 0;
        const unsigned seed = seedWhere(
            [&](int r, int second)
            {
                r2 = second;
                return r >= c.rLow && r <= c.rHigh;
            });
        std::srand(seed);
        p.calcStrokePositionByDirection(1.0f, c.kind, -1.0f);
        const float f = c.kind == 2 ? 0.66f : 0.5f;
        const float expectedY = c.planned == 2   ? 1.0f
                                : c.planned == 1 ? 24.0f + r2 / 100.0f
                                                 : 12.0f - r2 / 100.0f;
        EXPECT_EQ(ballWillGoingOut, c.planned) << c.type << " kind " << c.kind << " " << c.rLow;
        EXPECT_NEAR(p.getStrokePosition().Y, expectedY, 1e-4f) << c.rLow;
        // Pulled toward 3 m on the side of the meeting point.
        EXPECT_NEAR(p.getStrokePosition().X, (1.0f - f) * 3.0f * -1.0f, 1e-4f) << c.rLow;
    }
    // The computer's shot into the net passes at 0.6.
    bool capped = false;
    ballWillGoingOut = 2;
    EXPECT_FLOAT_EQ(computer().getStrokeBallHeight(1.0f, 3.0f, 2, capped), 0.6f);
}

TEST_F(StrokeAim, NetworkAimsAreJitteredAndKeptInsideUnlessPlannedOut)
{
    Environment::GameMode = 1;
    // A computer-aimed target far outside: scatter, jitter, then the limits,
    // turned into the far player's own frame.
    computerTarget(6.0f, 13.0f);
    computer().calcStrokePositionByDirection(4.0f, 0, 1.0f);
    EXPECT_FLOAT_EQ(computer().getStrokePosition().X, -4.0f);
    EXPECT_FLOAT_EQ(computer().getStrokePosition().Y, -11.5f);
    EXPECT_EQ(ballWillGoingOut, 0);

    // Draws: the scatter, then the two jitters.
    computerTarget(2.0f, 10.0f);
    std::srand(3);
    std::rand();
    const int jx = std::rand() % 100;
    const int jy = std::rand() % 100;
    std::srand(3);
    computer().calcStrokePositionByDirection(4.0f, 0, 1.0f);
    EXPECT_NEAR(-computer().getStrokePosition().X, 3.1f + jx * 0.4f / 100.0f - 0.2f, 1e-4f);
    EXPECT_NEAR(-computer().getStrokePosition().Y, 10.0f + jy * 0.4f / 100.0f - 0.2f, 1e-4f);

    // Smash returns are not treated apart, and a diving stroke planned out
    // stays out.
    world.ball->lastStrokeType = 1;
    computerTarget(0.0f, 10.0f);
    const unsigned outSeed = seedWhere([](int r, int) { return r <= 9; });
    std::srand(outSeed);
    std::rand();
    const int r2 = std::rand() % 100;
    std::rand();
    const int jitterY = std::rand() % 100;
    std::srand(outSeed);
    computer().calcStrokePositionByDirection(1.0f, 3, 1.0f);
    EXPECT_EQ(ballWillGoingOut, 1);
    EXPECT_NEAR(-computer().getStrokePosition().Y,
                24.0f + r2 / 100.0f + jitterY * 0.4f / 100.0f - 0.2f, 1e-4f);
}

TEST_F(StrokeAim, StrokeHeightsByKindStrengthAndStriker)
{
    struct Case
    {
        int type;
        int aiLevel;
        float pressure;
        float y;
        int strikePower;
        float h, s;
        int kind;
        float height;
        bool capped;
    };
    const Case cases[] = {
        // s = 5.3 x 2 = 10.6 is limited to 7; 1.7 - 1.26 = 0.44 rises to 0.9.
        {Player::PT_LOCAL, 0, 2.0f, -12.0f, 95, 1.0f, 0.0f, 0, 0.9f, true},
        // In the front court up to 0.55 lower.
        {Player::PT_LOCAL, 0, 0.0f, -8.0f, 95, 1.0f, 0.0f, 0, 1.3f, false},
        {Player::PT_LOCAL, 0, 0.0f, -2.0f, 95, 1.0f, 0.0f, 4, 2.15f, false},
        // A smash always passes at 1.35.
        {Player::PT_LOCAL, 0, 9.0f, -12.0f, 50, 5.0f, 0.0f, 1, 1.35f, false},
        // The computer: 1.7 + 2 x -0.18 + 0.18 + 0.3.
        {Player::PT_COMPUTER, 0, 0.0f, 12.0f, 50, 1.0f, 2.0f, 0, 1.82f, false},
        // Level 2 strikes 10 % harder and lifts only 0.07.
        {Player::PT_COMPUTER, 2, 0.0f, 12.0f, 95, 1.0f, 10.0f, 3, 0.9f, true},
        {Player::PT_COMPUTER, 1, 0.0f, 12.0f, 95, 2.0f, 2.0f, 3, 2.472f, false},
    };
    for (const Case& c : cases)
    {
        Player& p = c.type == Player::PT_COMPUTER ? computer() : local();
        p.aiLevel = c.aiLevel;
        p.setStrikePower(c.strikePower);
        p.adjustPosition({0.0f, c.y, 0.0f});
        StrikePressureTime = c.pressure;
        ballWillGoingOut = 0;
        bool capped = false;
        EXPECT_NEAR(p.getStrokeBallHeight(c.h, c.s, c.kind, capped), c.height, 1e-4f)
            << c.type << " kind " << c.kind << " y " << c.y;
        EXPECT_EQ(capped, c.capped) << c.type << " kind " << c.kind;
    }
}

TEST_F(StrokeAim, ServeHeightsFallWithPowerAndTheServersAbility)
{
    struct Case
    {
        int servePower;
        float power;
        float height;
    };
    const Case cases[] = {
        {95, 0.0f, 2.2f}, {95, 1.0f, 0.7f}, {50, 1.0f, 2.05f}, {95, 0.5f, 1.825f}};
    for (const Case& c : cases)
    {
        local().setServePower(c.servePower);
        EXPECT_NEAR(local().getServeBallHeight(c.power), c.height, 1e-5f) << c.servePower;
    }
}

} // namespace

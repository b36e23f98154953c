// How a player reads its input record: wants in and outside play, the
// enable flags, the tilt direction, and the local player's press-time
// counters driven by the on-screen controls.
#include "MatchWorld.h"

#include "ControlsFixture.h"

#include "match/Environment.h"
#include "match/Input.h"
#include "match/Player.h"
#include "match/PlayerInput.h"
#include "shell/AccelerationManager.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using irr::core::vector3df;
using matchtest::MatchWorld;

class Record : public Input
{
public:
    void _m_interpret(float) override {}
};

class PlayerInputTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        Environment::MatchState = 0;
        Environment::ControlType = 0;
        AccelerationManager::getInstance().reset();
    }
    Player& local() { return *world.players[0]; }

    MatchWorld world;
    Record record;
};

TEST_F(PlayerInputTest, ANullRecordLeavesThePlayerUntouched)
{
    local().wants = Player::WANT_MOVE | Player::WANT_LOB;
    local().strokeDirection = 2;
    local().reactToInput(nullptr, 0.1f);
    EXPECT_EQ(local().wants, Player::WANT_MOVE | Player::WANT_LOB);
    EXPECT_EQ(local().strokeDirection, 2);
}

TEST_F(PlayerInputTest, StrokeKeysAreStrokeWantsInPlayAndTheStartOutside)
{
    struct Case
    {
        int matchState;
        irr::u32 keys;
        irr::u32 before;
        irr::u32 after;
    };
    const Case cases[] = {
        // Outside play any stroke key starts; the stroke wants keep their values.
        {0, Input::INPUT_LOB, 0, Player::WANT_START},
        {0, Input::INPUT_DROP, Player::WANT_SLICE, Player::WANT_SLICE | Player::WANT_START},
        {0, 0, Player::WANT_START, 0},
        // In play the keys set their wants and the start keeps its value.
        {1, Input::INPUT_LOB, Player::WANT_START, Player::WANT_LOB | Player::WANT_START},
        {1, Input::INPUT_STROKE | Input::INPUT_SLICE, Player::WANT_DROP,
         Player::WANT_STROKE | Player::WANT_SLICE},
        {1, Input::INPUT_PAUSE, 0, Player::WANT_PAUSE},
    };
    for (const Case& c : cases)
    {
        Environment::MatchState = c.matchState;
        local().wants = c.before;
        record.m_flags = c.keys;
        local().reactToInput(&record, 0.02f);
        EXPECT_EQ(local().wants, c.after) << c.matchState << " keys 0x" << std::hex << c.keys;
    }
}

TEST_F(PlayerInputTest, EnableFlagsKeepWantsAndTheLastMoveWish)
{
    record.m_flags = Input::INPUT_MOVE | Input::INPUT_STROKE;
    record.m_move[0] = 0.6f;
    record.m_move[1] = 0.8f;
    local().reactToInput(&record, 0.02f);
    EXPECT_EQ(local().wants, Player::WANT_MOVE | Player::WANT_START);
    EXPECT_FLOAT_EQ(local().moveWish.X, 0.6f);

    local().moveEnabled = false;
    local().strokeEnabled = false;
    record.m_flags = Input::INPUT_MOVE | Input::INPUT_PAUSE;
    record.m_move[0] = -1.0f;
    local().reactToInput(&record, 0.02f);
    // The move want clears, the old wish stays, the start is left alone and
    // the pause follows its key whatever the flags.
    EXPECT_EQ(local().wants, Player::WANT_START | Player::WANT_PAUSE);
    EXPECT_FLOAT_EQ(local().moveWish.X, 0.6f);
}

TEST_F(PlayerInputTest, TheRecordsDirectionIsCopiedExceptUnderTilt)
{
    record.m_directionSector = 7;
    local().reactToInput(&record, 0.02f);
    EXPECT_EQ(local().strokeDirection, 7);

    // Under tilt the accelerometer gives it, also for the computer; with
    // both readings 0 it is the centre.
    Environment::ControlType = 2;
    Player& computer = *world.players[1];
    computer.tiltOffset = 9.0f;
    computer.reactToInput(&record, 0.02f);
    EXPECT_EQ(computer.strokeDirection, 4);
    EXPECT_FLOAT_EQ(computer.tiltOffset, 0.0f);
}

TEST_F(PlayerInputTest, UnderTiltOnlyTheTiltStartKeyStartsAndItStopsTheRun)
{
    Environment::ControlType = 2;
    local().runTo({0.0f, -5.0f, 0.0f}, false);
    record.m_flags = Input::INPUT_STROKE;
    local().reactToInput(&record, 0.02f);
    EXPECT_EQ(local().wants & Player::WANT_START, 0u);
    EXPECT_TRUE(local().isAutoRun());
    record.m_flags = Input::INPUT_TILT_START;
    local().reactToInput(&record, 0.02f);
    EXPECT_EQ(local().wants & Player::WANT_START, Player::WANT_START);
    EXPECT_FALSE(local().isAutoRun());
}

TEST_F(PlayerInputTest, UnderTiltACloseComingBallAsksForAStroke)
{
    Environment::ControlType = 2;
    Environment::MatchState = 1;
    world.ball->setVelocity({0.0f, -10.0f, 0.0f});
    struct Case
    {
        float y;
        bool stroke;
    };
    // The player stands at (1.25, -12); 70 is the squared ground distance.
    const Case cases[] = {{-4.0f, true}, {-3.5f, false}};
    for (const Case& c : cases)
    {
        world.ball->setPosition({1.25f, c.y, 2.0f});
        record.m_flags = 0;
        local().reactToInput(&record, 0.02f);
        EXPECT_EQ((local().wants & Player::WANT_STROKE) != 0, c.stroke) << c.y;
    }
}

TEST(TiltDirection, AngleSectorDirectionAndOffset)
{
    struct Case
    {
        float x, y;
        int direction;
        float offset;
    };
    const float c30 = std::cos(30.0f * 3.14159265f / 180.0f);
    const Case cases[] = {
        {0.0f, 0.0f, 4, 0.0f},    {1.0f, 0.0f, 5, 0.0f},  {c30, -0.5f, 2, 15.0f},
        {0.0f, -1.0f, 1, 0.0f},   {-1.0f, 0.0f, 3, 0.0f}, {0.0f, 1.0f, 7, 0.0f},
        {-c30, -0.5f, 0, -15.0f}, {c30, 0.5f, 8, -15.0f}, {0.2f, -0.2f, 2, 0.0f},
        {-0.3f, 0.3f, 6, 0.0f},   {3.0f, 0.0f, 5, 0.0f},
    };
    for (const Case& c : cases)
    {
        irr::s32 direction = -1;
        irr::f32 offset = 99.0f;
        tiltDirection(c.x, c.y, direction, offset);
        EXPECT_EQ(direction, c.direction) << c.x << "," << c.y;
        EXPECT_NEAR(offset, c.offset, 1e-3f) << c.x << "," << c.y;
    }
}

// The local player in play with the on-screen controls held.
class PressTimes : public controlstest::Controls
{
protected:
    void SetUp() override
    {
        controlstest::Controls::SetUp();
        Environment::MatchState = 1;
        world.ball->setPosition({1.0f, -5.0f, 1.0f});
        world.ball->setVelocity({0.0f, -10.0f, 0.0f});
        StrikePressureTime = LeftRightPressureTime = UpDownPressureTime = 0.0f;
        lastLeftRightDirection = lastUpDownDirection = 0;
    }
    void step(float dt)
    {
        frame(dt);
        world.players[0]->reactToInput(&kb, dt);
    }

    MatchWorld world;
};

TEST_F(PressTimes, ADirectionChangeWhileTheStrokeKeyIsHeldRestartsItsCounter)
{
    // Pad left, stroke area held.
    EXPECT_TRUE(controlstest::touch(TOUCH_BEGAN, 0, 15, 245));
    EXPECT_TRUE(controlstest::touch(TOUCH_BEGAN, 1, 400, 200));
    step(0.25f);
    step(0.25f);
    EXPECT_EQ(lastLeftRightDirection, 1);
    EXPECT_GT(StrikePressureTime, 0.0f);
    const float leftTime = LeftRightPressureTime;
    EXPECT_GT(leftTime, 0.0f);
    // Now right: the counter starts again from this step.
    EXPECT_TRUE(controlstest::touch(TOUCH_MOVED, 0, 120, 245));
    step(0.25f);
    EXPECT_EQ(lastLeftRightDirection, 2);
    EXPECT_FLOAT_EQ(LeftRightPressureTime, 0.25f);

    // Once the ball goes away every counter returns to 0.
    world.ball->setVelocity({0.0f, 10.0f, 0.0f});
    step(0.25f);
    EXPECT_EQ(StrikePressureTime, 0.0f);
    EXPECT_EQ(LeftRightPressureTime, 0.0f);
    EXPECT_EQ(lastLeftRightDirection, 0);
}

} // namespace

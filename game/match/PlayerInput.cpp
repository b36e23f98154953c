// How a player reads its input record once a frame: wants, move wish and
// stroke direction, and the local player's press-time counters.
#include "PlayerInput.h"

#include "Ball.h"
#include "Environment.h"
#include "Input.h"
#include "Player.h"

#include "shell/AccelerationManager.h"
#include "ui/VisualKeyboard.h"

#include <cmath>

using irr::f32;
using irr::s32;
using irr::u32;

// The keypad direction of each 22.5-degree sector of the tilt angle: each
// direction covers 45 degrees centred on a multiple of 45 (right at 0,
// forward at 90, left at 180, back at 270).
static constexpr s32 anglesDirection[16] = {5, 2, 2, 1, 1, 0, 0, 3, 3, 6, 6, 7, 7, 8, 8, 5};
// Squared ground distance below which a coming ball asks a tilt player for a stroke.
static constexpr f32 TiltStrokeDistanceSq = 70.0f;
static constexpr f32 RadToDeg = 57.29577951308232f;

static void setBits(u32& word, u32 bits, bool on)
{
    word = on ? (word | bits) : (word & ~bits);
}

// Forward is negative y: (1, 0) gives 0, (0, -1) gives 90 and (-1, 0) gives 180.
f32 tiltAngle(f32 x, f32 y)
{
    f32 angle = 0.0f;
    if (y == 0.0f)
        angle = x < 0.0f ? 180.0f : 0.0f;
    else if (x == 0.0f)
        angle = y < 0.0f ? 90.0f : 270.0f;
    else
    {
        const f32 length = std::sqrt(x * x + y * y);
        const f32 f = y / length;
        // The quotient equals |x| / y, so g takes the sign of y and is measured from the vertical
        // axis. For (0.6, 0.8) g is about 36.87 and the angle 306.87.
        const f32 g = std::atan(std::sqrt(1.0f - f * f) / f) * RadToDeg;
        if (x > 0.0f)
            angle = y > 0.0f ? g + 270.0f : g + 90.0f;
        else
            angle = y < 0.0f ? 90.0f - g : 270.0f - g;
    }
    // A NaN must not get through, because the caller casts the angle to an integer sector.
    return std::isnan(angle) ? 0.0f : angle;
}

void tiltDirection(f32 x, f32 y, s32& direction, f32& offset)
{
    const f32 lengthSq = x * x + y * y;
    if (lengthSq != 0.0f)
    {
        const f32 length = std::sqrt(lengthSq);
        x /= length;
        y /= length;
    }
    // After normalising, the squared length is close to 1 or 0, so this picks out the level
    // reading. Without the early return it would come out as angle 0, which means right.
    const f32 unitSq = x * x + y * y;
    if (unitSq > -0.001f && unitSq < 0.001f)
    {
        direction = Input::DIR_NONE;
        offset = 0.0f;
        return;
    }
    const f32 angle = tiltAngle(x, y);
    s32 sector = static_cast<s32>(angle / 22.5f);
    // Rounding can lift an angle just below 360 to 360 itself, which divides to 16, one past the
    // table's end.
    if (sector < 0 || sector > 15)
        sector = 0;
    direction = anglesDirection[sector];
    // Odd sectors lie below their direction's centre, even ones start at it. Angle 30 is sector 1,
    // centre 45, offset 15; angle 50 is sector 2, also centre 45, offset -5.
    const s32 centre = (sector & 1) != 0 ? sector + 1 : sector;
    offset = static_cast<f32>(centre) * 22.5f - angle;
}

void calcStrokeDirection(Player* player, f32 dt)
{
    const Ball* ball = Environment::getBall();
    if (player == nullptr || player->getType() != Player::PT_LOCAL || ball == nullptr ||
        Environment::ControlType == 2)
        return;
    // Once the ball is no longer coming, all the counters restart, so one stroke's aim does not
    // carry over into the next.
    if (!ball->isRunningTowardsAndInFrontOf(player))
    {
        StrikePressureTime = 0.0f;
        LeftRightPressureTime = 0.0f;
        UpDownPressureTime = 0.0f;
        lastLeftRightDirection = 0;
        lastUpDownDirection = 0;
        return;
    }
    const VisualKeyboard& controls = VisualKeyboard::getInstance();
    if (controls.isPressStrike())
        StrikePressureTime += dt;
    // Directions count only after the stroke key has been pressed during this approach. Releasing
    // the key does not stop them, since its time stays above 0 until the reset.
    if (!(StrikePressureTime > 0.0f))
        return;
    if (const s32 leftRight = controls.getPressedMoveLeftRight(); leftRight != 0)
    {
        // Changing sides restarts the time, while a pause does not: left for 0.2 s, nothing, then
        // left for 0.1 s gives 0.3, but right for 0.1 s instead gives 0.1.
        if (leftRight != lastLeftRightDirection)
            LeftRightPressureTime = 0.0f;
        LeftRightPressureTime += dt;
        lastLeftRightDirection = leftRight;
    }
    if (const s32 upDown = controls.getPressedMoveUpDown(); upDown != 0)
    {
        if (upDown != lastUpDownDirection)
            UpDownPressureTime = 0.0f;
        UpDownPressureTime += dt;
        lastUpDownDirection = upDown;
    }
}

// A null record leaves last frame's wants standing, and so does a disabled stroke for the stroke
// and start bits.
void Player::reactToInput(const Input* input, f32 dt)
{
    if (input == nullptr)
        return;
    const u32 keys = input->m_flags;
    const bool inPlay = Environment::MatchState != 0;
    const bool tilt = Environment::ControlType == 2;

    if (strokeEnabled)
    {
        if (inPlay)
        {
            setBits(wants, WANT_STROKE, (keys & Input::INPUT_STROKE) != 0);
            const Ball* ball = Environment::getBall();
            if (tilt && type == PT_LOCAL && ball != nullptr &&
                ball->isRunningTowardsAndInFrontOf(this))
            {
                // The ball's height is dropped, so a high ball counts as being as near as a low
                // one.
                const irr::core::vector3df ground(ball->getPosition().X, ball->getPosition().Y,
                                                  0.0f);
                // Adds to the key's result and so must come after the setBits call above, which
                // would clear it. The limit is a distance of about 8.4.
                if (position.getDistanceFromSQ(ground) < TiltStrokeDistanceSq)
                    wants |= WANT_STROKE;
            }
            setBits(wants, WANT_SLICE, (keys & Input::INPUT_SLICE) != 0);
            setBits(wants, WANT_LOB, (keys & Input::INPUT_LOB) != 0);
            setBits(wants, WANT_DROP, (keys & Input::INPUT_DROP) != 0);
            calcStrokeDirection(this, dt);
        }
        else if (tilt)
        {
            const bool start = (keys & Input::INPUT_TILT_START) != 0;
            setBits(wants, WANT_START, start);
            if (start)
                stopAutoRun();
        }
        else
        {
            setBits(wants, WANT_START, (keys & Input::INPUT_STROKE_KEYS) != 0);
        }
    }

    if (moveEnabled && (keys & Input::INPUT_MOVE) != 0)
    {
        wants |= WANT_MOVE;
        // The wish keeps its last value when movement stops, so it means something only while
        // WANT_MOVE is set.
        moveWish = irr::core::vector2df(input->m_move[0], input->m_move[1]);
    }
    else
    {
        wants &= ~WANT_MOVE;
    }

    setBits(wants, WANT_PAUSE, (keys & Input::INPUT_PAUSE) != 0);

    // Without tilt the direction comes straight from the record, and tiltOffset is left as it was.
    if (!tilt)
    {
        strokeDirection = input->m_directionSector;
        return;
    }
    const AccelerationManager& accel = AccelerationManager::getInstance();
    tiltDirection(accel.getX(), accel.getY(), strokeDirection, tiltOffset);
}

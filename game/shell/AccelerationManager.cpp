/*
 * Decides from each accelerometer reading whether the screen turns, then stores the reading as the
 * current posture, from which the tilt getters work. A turn needs successive readings that point
 * to the same rotation: the first is noted in prevRot and rotTimer, and a later one turns the
 * screen once the delay has passed. The getters compare the stored reading with the neutral
 * posture, which is all zero until fixBasePosture is called.
 */
#include "AccelerationManager.h"

#include "EAGLView.h"
#include "ScreenOrientation.h"
#include "base/GameClock.h"
#include "base/PlatformServices.h"
#include "base/ShellGlobals.h"
#include "match/Environment.h"
#include "screens/MatchScreenFlags.h"
#include "ui/ASpriteManager.h"

#include "IrrlichtDevice.h"

#include <cmath>
#include <numbers>

float prevRot = 0.0f;
irr::u32 rotTimer = 0;

static constexpr float kTurnThreshold = 0.4f;
// A tilt must last longer than this before the screen turns.
static constexpr irr::u32 kTurnDelayMs = 1000;
static constexpr float kSidewaysDeadZone = 0.05f;
static constexpr double kSameDirection = 0.001;
static constexpr double kFullTiltDegrees = 45.0;
static constexpr float kFullTilt = 0.5f;

AccelerationManager& AccelerationManager::getInstance()
{
    static AccelerationManager instance;
    return instance;
}

static void turnScreenTo(float rotation)
{
    SCREEN_ROT = rotation;
    updateIndicator();
    ASpriteManager::getInstance().SetWorldMatrix();
    // The driver's own 2D drawing turns with the sprites.
    if (global_device != nullptr)
        applyScreenOrientation(global_device->getVideoDriver());
}

static void followTilt(float rotation, irr::u32 now)
{
    if (prevRot != rotation)
    {
        prevRot = rotation;
        rotTimer = now;
        return;
    }
    // The subtraction is unsigned, so it stays right when the millisecond clock wraps. With a tilt
    // noted at 5000, a reading at 6000 does not turn the screen yet, while one at 6001 does.
    if (SCREEN_ROT != rotation && now - rotTimer > kTurnDelayMs)
        turnScreenTo(rotation);
}

void AccelerationManager::setCurrentAcceleration(irr::core::vector3df& reading)
{
    const irr::u32 now = gameClock().getRealTime();
    // When turning is not allowed, or the reading is within the threshold, prevRot is cleared
    // below, so the next tilt has to wait out the whole delay again.
    const bool mayTurn = canRotScreen && Environment::ReorientationType == 0;
    if (mayTurn && reading.X > kTurnThreshold)
        followTilt(270.0f, now);
    else if (mayTurn && reading.X < -kTurnThreshold)
        followTilt(90.0f, now);
    else
        prevRot = 0.0f;

    // This tests the rotation after a possible turn, so the very reading that turns the screen to
    // 90 is already negated before it is stored.
    if (SCREEN_ROT == 90.0f)
    {
        reading.X = -reading.X;
        reading.Y = -reading.Y;
    }
    m_previous = m_current;
    m_current = reading;
}

void AccelerationManager::fixBasePosture()
{
    // With y left at 0, getX measures from level, while getY measures from the x and z held now.
    m_base = irr::core::vector3df(m_current.X, 0.0f, m_current.Z);
}

void AccelerationManager::reset()
{
    m_base = m_current = m_previous = irr::core::vector3df(0.0f, 0.0f, 0.0f);
    prevRot = 0.0f;
    rotTimer = 0;
}

float AccelerationManager::getX() const
{
    const float difference = m_current.Y - m_base.Y;
    // A difference past the dead zone is returned whole, so the result jumps from 0 to just over
    // 0.05.
    return std::fabs(difference) > kSidewaysDeadZone ? difference : 0.0f;
}

struct PlaneDirection
{
    double x;
    double z;
};

static PlaneDirection unitInPlane(const irr::core::vector3df& reading)
{
    PlaneDirection direction{reading.X, reading.Z};
    const double length = std::sqrt(direction.x * direction.x + direction.z * direction.z);
    if (length != 0.0)
    {
        direction.x /= length;
        direction.z /= length;
    }
    return direction;
}

static double angleDegrees(const PlaneDirection& base, const PlaneDirection& current)
{
    const double dot = base.z * current.z + base.x * current.x;
    // Perpendicular directions, or one of zero length, end here, before the divisions by the
    // lengths and the ratio.
    if (dot == 0.0)
        return 90.0;
    const double lengths =
        (current.z * current.z + current.x * current.x) * (base.z * base.z + base.x * base.x);
    double ratio = std::fabs(dot / std::sqrt(lengths));
    // Rounding can leave the ratio a hair above 1, whose square root is not a number.
    if (ratio > 1.0)
        ratio = 1.0;
    // The arctangent of sine over cosine: a ratio of 0.866 has a sine of 0.5 and gives 30 degrees.
    return std::atan(std::sqrt(1.0 - ratio * ratio) / ratio) * 180.0 / std::numbers::pi;
}

float AccelerationManager::getY() const
{
    const PlaneDirection base = unitInPlane(m_base);
    const PlaneDirection current = unitInPlane(m_current);
    if (std::fabs(base.x - current.x) < kSameDirection &&
        std::fabs(base.z - current.z) < kSameDirection)
        return 0.0f;
    const double angle = angleDegrees(base, current);
    // An angle of 22.5 degrees gives a share of 0.5 and a tilt of 0.25.
    const double share = angle > kFullTiltDegrees ? 1.0 : angle / kFullTiltDegrees;
    const float tilt = static_cast<float>(share) * kFullTilt;
    return base.x > current.x ? -tilt : tilt;
}

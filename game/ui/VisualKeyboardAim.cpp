// Steering the aim crosshair with the device's tilt.
#include "VisualKeyboard.h"

#include "match/Environment.h"
#include "net/MPwrapper.h"
#include "shell/AccelerationManager.h"

#include <algorithm>
#include <utility>

float crosshairPrevX = 0.0f;
float crosshairPrevY = 0.0f;

namespace
{

constexpr float kServeAimSpeed = 30.0f; // metres a second per unit of tilt
constexpr float kRallyAimRate = 4.0f;
constexpr float kServeMarkHeight = 0.05f;
constexpr float kRallyMarkHeight = 0.1f;

// True on the device of a network match that sees the court mirrored.
bool seesCourtMirrored()
{
    const MPwrapper* facade = MPwrapper::GetInstance();
    return Environment::GameMode == 1 && facade != nullptr && !facade->mpIsMaster();
}

// The middle of the half the local player plays into: the player of the
// device that is not the master plays from the other end.
irr::core::vector2df opponentCenter()
{
    return Environment::getOpponentFieldCenter(seesCourtMirrored() ? 1 : 0);
}

bool inside(const irr::core::rectf& area, float x, float y)
{
    return area.UpperLeftCorner.X <= x && x <= area.LowerRightCorner.X &&
           area.UpperLeftCorner.Y <= y && y <= area.LowerRightCorner.Y;
}

// The rally aim for the tilt: across by the sideways tilt, along by the forward tilt.
irr::core::vector2df rallyTarget(const irr::core::rectf& area)
{
    const float width = area.LowerRightCorner.X - area.UpperLeftCorner.X;
    const float height = area.LowerRightCorner.Y - area.UpperLeftCorner.Y;
    const irr::core::vector2df center = opponentCenter();
    const AccelerationManager& tilt = AccelerationManager::getInstance();
    return {center.X + std::clamp(tilt.getX() * width, -width / 2.0f, width / 2.0f),
            center.Y - height * tilt.getY()};
}

// Moves the edge farther from 0 by a metre (an edge at 0 goes to +1) and
// puts the other edge a metre past 0 on the far side of it.
void widen(float& moving, float& other, bool otherSignFollows)
{
    moving = moving < 0.0f ? moving - 1.0f : moving + 1.0f;
    const bool positive = moving > 0.0f;
    other = (positive == otherSignFollows) ? 1.0f : -1.0f;
}

} // namespace

float f_interpolate(float a, float b, float t, float k)
{
    return a + (b - a) * t * k;
}

void VisualKeyboard::setAimTargetArea(const irr::core::rectf& area)
{
    m_aimArea = area;
    auto& low = m_aimArea.UpperLeftCorner;
    auto& high = m_aimArea.LowerRightCorner;
    if (high.X < low.X)
        std::swap(low.X, high.X);
    if (high.Y < low.Y)
        std::swap(low.Y, high.Y);
    if (Environment::MatchState != 0)
    {
        const irr::core::vector2df target = rallyTarget(m_aimArea);
        crosshairPrevX = target.X;
        crosshairPrevY = target.Y;
        m_crosshair.setPosition({crosshairPrevX, crosshairPrevY, kServeMarkHeight});
        return;
    }
    const float cx = (low.X + high.X) / 2.0f, cy = (low.Y + high.Y) / 2.0f;
    m_crosshair.setPosition({cx, cy > 0.0f ? cy + 1.0f : cy - 1.0f, kServeMarkHeight});
    if (std::abs(low.X) < std::abs(high.X))
        widen(high.X, low.X, false);
    else
        widen(low.X, high.X, false);
    if (std::abs(high.Y) < std::abs(low.Y))
        widen(low.Y, high.Y, true);
    else
        widen(high.Y, low.Y, true);
}

void updateServeAccelMeter(Crosshair& crosshair, const irr::core::rectf& area, float dt)
{
    const float s = seesCourtMirrored() ? -1.0f : 1.0f;
    const AccelerationManager& tilt = AccelerationManager::getInstance();
    irr::core::vector3df p = crosshair.getPosition();
    const float nx = p.X + s * tilt.getX() * dt * kServeAimSpeed;
    if (inside(area, nx, p.Y))
        p.X = nx;
    const float ny = p.Y - s * tilt.getY() * dt * kServeAimSpeed;
    if (inside(area, p.X, ny))
        p.Y = ny;
    crosshair.setPosition(p);
}

void updateStrikeAccelMeter(Crosshair& crosshair, const irr::core::rectf& area, float dt)
{
    const irr::core::vector2df target = rallyTarget(area);
    crosshairPrevX = f_interpolate(crosshairPrevX, target.X, dt, kRallyAimRate);
    crosshairPrevY = f_interpolate(crosshairPrevY, target.Y, dt, kRallyAimRate);
    crosshair.setPosition({crosshairPrevX, crosshairPrevY, kRallyMarkHeight});
}

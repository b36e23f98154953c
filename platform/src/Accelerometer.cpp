/*
 * Turns a roll and pitch into the unit gravity vector a tilted phone would report, and queues the
 * held reading as an event whenever the tick is due.
 */
#include "platform/Accelerometer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform
{

static constexpr irr::f32 restAngle = 45.0f;
static constexpr irr::f32 pitchRange = 40.0f;
static constexpr irr::f32 rollRange = 0.5f;

Acceleration readingForTilt(irr::f32 roll, irr::f32 pitch, ScreenRotation rotation)
{
    // NaN or infinity counts as no tilt; clamp alone would let NaN through.
    roll = std::clamp(std::isfinite(roll) ? roll : 0.0f, -1.0f, 1.0f);
    pitch = std::clamp(std::isfinite(pitch) ? pitch : 0.0f, -1.0f, 1.0f);
    // Pitch -1 to 1 spans 5 to 85 degrees.
    irr::f32 angle = (restAngle + pitch * pitchRange) * std::numbers::pi_v<irr::f32> / 180.0f;
    irr::f32 across = roll * rollRange;
    // Keeps the vector's length at 1: full roll gives across 0.5 and rest about 0.866.
    irr::f32 rest = std::sqrt(1.0f - across * across);
    Acceleration reading{rest * std::sin(angle), across, -rest * std::cos(angle)};
    if (rotation == ScreenRotation::Rotation90)
    {
        reading.x = -reading.x;
        reading.y = -reading.y;
    }
    return reading;
}

Accelerometer::Accelerometer(const Clock& clock)
    : tick_(clock, Interval), reading_(readingForTilt(0, 0, ScreenRotation::Rotation90))
{
}

void Accelerometer::pump(EventQueue& queue, irr::f64 time)
{
    if (!tick_.due())
        return;
    Event event = accelerationEvent(reading_);
    event.time = time;
    queue.push(event);
}

} // namespace platform

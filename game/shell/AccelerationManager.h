// The accelerometer's readings: turns the landscape screen round when the
// device is held the other way, and gives tilt relative to a neutral posture.
#pragma once

#include "vector3d.h"

class AccelerationManager
{
public:
    static AccelerationManager& getInstance();

    // Every reading, in units of gravity. May turn the screen, and negates the
    // reading's x and y while the rotation is 90.
    void setCurrentAcceleration(irr::core::vector3df& reading);
    // The posture at this moment becomes neutral.
    void fixBasePosture();
    // Sideways tilt from the neutral posture, 0 inside a dead zone.
    float getX() const;
    // Forward or backward tilt: -0.5 to 0.5, reached at 45 degrees.
    float getY() const;

    const irr::core::vector3df& getCurrent() const { return m_current; }
    const irr::core::vector3df& getPrevious() const { return m_previous; }

    // Forgets the readings and any pending turn.
    void reset();

private:
    AccelerationManager() = default;

    irr::core::vector3df m_base{0.0f, 0.0f, 0.0f};
    irr::core::vector3df m_current{0.0f, 0.0f, 0.0f};
    irr::core::vector3df m_previous{0.0f, 0.0f, 0.0f};
};

// The rotation a sustained tilt points to (90 or 270), 0 when none.
extern float prevRot;
// Real time in milliseconds at which that tilt began.
extern irr::u32 rotTimer;

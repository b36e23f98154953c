// Gives particles a spin angle that turns once per period, the period varying
// per particle.
#pragma once

#include "IParticleAffector.h"

namespace irr::scene
{

class IParticleSpinAffector : public IParticleAffector
{
public:
    E_PARTICLE_AFFECTOR_TYPE getType() const override { return EPAT_SPIN; }

    // Milliseconds per turn.
    virtual void setSpinTime(f32 time) = 0;
    // Percent.
    virtual void setVariation(f32 variation) = 0;
    virtual f32 getSpinTime() const = 0;
    virtual f32 getVariation() const = 0;
};

} // namespace irr::scene

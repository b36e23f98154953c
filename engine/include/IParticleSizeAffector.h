// Gives particles a size that varies per particle, growing in after emission
// and shrinking away before death.
#pragma once

#include "IParticleAffector.h"

namespace irr::scene
{

class IParticleSizeAffector : public IParticleAffector
{
public:
    E_PARTICLE_AFFECTOR_TYPE getType() const override { return EPAT_SIZE; }

    virtual void setTargetSize(f32 size) = 0;
    // Percent.
    virtual void setVariation(f32 variation) = 0;
    // Milliseconds.
    virtual void setGrowForTime(f32 time) = 0;
    virtual void setFadeForTime(f32 time) = 0;
    virtual f32 getTargetSize() const = 0;
    virtual f32 getVariation() const = 0;
    virtual f32 getGrowForTime() const = 0;
    virtual f32 getFadeForTime() const = 0;
};

} // namespace irr::scene

// Gives every particle a spin angle that turns once per period, the period
// varying randomly per particle.
#pragma once

#include "IParticleSpinAffector.h"

namespace irr::scene
{

class CParticleSpinAffector : public IParticleSpinAffector
{
public:
    // A spin time of 0 becomes one turn per second.
    CParticleSpinAffector(u32 spinTime, f32 variation);

    void affect(u32 now, SParticle* particles, u32 count) override;

    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    s32 deserializeAttributes(s32 startIndex, io::IAttributes* in,
                              io::SAttributeReadWriteOptions* options = nullptr) override;
    using IParticleAffector::deserializeAttributes;

    // Truncated to whole milliseconds; 0 stops the turning.
    void setSpinTime(f32 time) override;
    void setVariation(f32 variation) override { Variation = variation; }
    f32 getSpinTime() const override { return static_cast<f32>(SpinTime); }
    f32 getVariation() const override { return Variation; }

private:
    u32 SpinTime;
    f32 Variation;
};

} // namespace irr::scene

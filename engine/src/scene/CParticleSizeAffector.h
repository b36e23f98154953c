// Gives every particle a size that varies randomly per particle and grows in
// at the start and shrinks away at the end of its life.
#pragma once

#include "IParticleSizeAffector.h"

namespace irr::scene
{

class CParticleSizeAffector : public IParticleSizeAffector
{
public:
    CParticleSizeAffector(f32 targetSize, f32 variation, u32 growForTime, u32 fadeForTime);

    void affect(u32 now, SParticle* particles, u32 count) override;

    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    s32 deserializeAttributes(s32 startIndex, io::IAttributes* in,
                              io::SAttributeReadWriteOptions* options = nullptr) override;
    using IParticleAffector::deserializeAttributes;

    void setTargetSize(f32 size) override { TargetSize = size; }
    void setVariation(f32 variation) override { Variation = variation; }
    void setGrowForTime(f32 time) override { GrowForTime = time; }
    void setFadeForTime(f32 time) override { FadeForTime = time; }
    f32 getTargetSize() const override { return TargetSize; }
    f32 getVariation() const override { return Variation; }
    f32 getGrowForTime() const override { return GrowForTime; }
    f32 getFadeForTime() const override { return FadeForTime; }

private:
    f32 TargetSize;
    f32 Variation;
    f32 GrowForTime;
    f32 FadeForTime;
};

} // namespace irr::scene

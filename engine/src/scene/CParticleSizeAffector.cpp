/*
 * Computes each particle's size afresh on every call from the target size, the particle's own
 * stored variation and its distance from birth and death. Nothing accumulates between calls except
 * that variation, which is drawn at birth. The four settings are written and read as float
 * attributes under one shared name table.
 */
#include "CParticleSizeAffector.h"

#include "IAttributes.h"
#include "particleAffectorSupport.h"

namespace irr::scene
{

static constexpr const c8* SizeAttributeNames[] = {"TargetSize", "Variation", "GrowForTime",
                                                   "FadeForTime"};

CParticleSizeAffector::CParticleSizeAffector(f32 targetSize, f32 variation, u32 growForTime,
                                             u32 fadeForTime)
    : TargetSize(targetSize), Variation(variation), GrowForTime(static_cast<f32>(growForTime)),
      FadeForTime(static_cast<f32>(fadeForTime))
{
}

void CParticleSizeAffector::affect(u32 now, SParticle* particles, u32 count)
{
    if (!Enabled)
        return;
    for (u32 i = 0; i < count; ++i)
    {
        SParticle& particle = particles[i];
        // Drawn only in the call whose time equals the birth time, so the particle keeps one base
        // size instead of flickering.
        if (particle.startTime == now)
            particle.sizeVariation = drawParticleVariation(Variation);
        // The variation is a percentage taken off the target: target 10 with variation 20 gives 8,
        // and with -20 gives 12.
        const f32 size = TargetSize + TargetSize * particle.sizeVariation / -100.0f;
        particle.size = size;
        // A zero time turns growth off and also keeps the division below from seeing zero. Size 8
        // at age 250 of 1000 becomes 2.
        if (GrowForTime > 0.0f)
        {
            const f32 age = static_cast<f32>(now - particle.startTime);
            if (GrowForTime > age)
                particle.size = size * age / GrowForTime;
        }
        // Scales size, not particle.size, so when both windows overlap the fade result replaces
        // the growth result.
        if (FadeForTime > 0.0f)
        {
            const f32 left = static_cast<f32>(particle.endTime - now);
            if (FadeForTime > left)
                particle.size = size * left / FadeForTime;
        }
    }
}

void CParticleSizeAffector::serializeAttributes(io::IAttributes* out,
                                                io::SAttributeReadWriteOptions*) const
{
    out->addFloat(SizeAttributeNames[0], TargetSize);
    out->addFloat(SizeAttributeNames[1], Variation);
    out->addFloat(SizeAttributeNames[2], GrowForTime);
    out->addFloat(SizeAttributeNames[3], FadeForTime);
}

s32 CParticleSizeAffector::deserializeAttributes(s32 startIndex, io::IAttributes* in,
                                                 io::SAttributeReadWriteOptions*)
{
    // Must stay in the order of SizeAttributeNames, since names and targets are paired by
    // position.
    f32* const values[] = {&TargetSize, &Variation, &GrowForTime, &FadeForTime};
    return readFloatAttributesInOrder(in, startIndex, SizeAttributeNames, values, 4);
}

} // namespace irr::scene

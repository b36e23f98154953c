/*
 * Turns each particle's age into a rotation angle, with one full turn per period. The period comes
 * from the shared spin time and a percentage drawn once at the particle's birth, so the angle
 * depends on age alone and not on how often affect runs.
 */
#include "CParticleSpinAffector.h"

#include "IAttributes.h"
#include "particleAffectorSupport.h"

namespace irr::scene
{

static constexpr u32 DefaultSpinTime = 1000;
static constexpr f32 FullTurn = 3.1415927f * 2.0f;
static constexpr const c8* SpinAttributeNames[] = {"SpinTime", "Variation"};

// A spin time of 0 is replaced by the default of 1000.
CParticleSpinAffector::CParticleSpinAffector(u32 spinTime, f32 variation)
    : SpinTime(spinTime ? spinTime : DefaultSpinTime), Variation(variation)
{
}

void CParticleSpinAffector::setSpinTime(f32 time)
{
    SpinTime = truncateToU32(time);
}

void CParticleSpinAffector::affect(u32 now, SParticle* particles, u32 count)
{
    if (!Enabled)
        return;
    const f32 spinTime = static_cast<f32>(SpinTime);
    for (u32 i = 0; i < count; ++i)
    {
        SParticle& particle = particles[i];
        if (particle.startTime == now)
            particle.spinVariation = drawParticleVariation(Variation);
        // Set first so that a particle skipped below ends up unrotated rather than keeping an old
        // angle.
        particle.spin = 0.0f;
        const s32 period = truncateToS32(spinTime + spinTime * particle.spinVariation / -100.0f);
        // A variation of 100 or more brings the period to 0 or below, and a zero period would
        // divide by zero in the remainder.
        if (period <= 0)
            continue;
        const s32 age = static_cast<s32>(now - particle.startTime);
        // With spin time 1000 and variation 20 the period is 800; age 1000 leaves 200, a quarter
        // turn.
        particle.spin = static_cast<f32>(age % period) / static_cast<f32>(period) * FullTurn;
    }
}

void CParticleSpinAffector::serializeAttributes(io::IAttributes* out,
                                                io::SAttributeReadWriteOptions*) const
{
    out->addFloat(SpinAttributeNames[0], static_cast<f32>(SpinTime));
    out->addFloat(SpinAttributeNames[1], Variation);
}

s32 CParticleSpinAffector::deserializeAttributes(s32 startIndex, io::IAttributes* in,
                                                 io::SAttributeReadWriteOptions*)
{
    // The reader fills floats, so the whole-number SpinTime passes through a local that starts at
    // its current value and is truncated back afterwards.
    f32 spinTime = static_cast<f32>(SpinTime);
    f32* const values[] = {&spinTime, &Variation};
    const s32 next = readFloatAttributesInOrder(in, startIndex, SpinAttributeNames, values, 2);
    SpinTime = truncateToU32(spinTime);
    return next;
}

} // namespace irr::scene

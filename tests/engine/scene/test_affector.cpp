/*
 * Runs the size and spin affectors over hand-made particles and reads the results back from the
 * particles' own fields. The behaviour tests fix a start and end time, call affect() with a chosen
 * current time and compare size, spin or sizeVariation with a figure worked out by hand. That
 * passed time decides whether a particle counts as just emitted, growing or fading. The last test
 * works on attribute lists instead, where reading starts at a given index and returns the index to
 * go on from.
 */
#include "../../../engine/src/io/CAttributes.h"
#include "../../../engine/src/scene/CParticleSizeAffector.h"
#include "../../../engine/src/scene/CParticleSpinAffector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace irr;
using namespace irr::scene;

namespace
{

SParticle particle(u32 startTime, u32 endTime)
{
    SParticle p;
    p.startTime = startTime;
    p.endTime = endTime;
    return p;
}

TEST(SizeAffector, GrowsInAndFadesOut)
{
    struct Case
    {
        u32 grow;
        u32 fade;
        u32 start;
        u32 end;
        u32 now;
        f32 size;
    };
    // With a target size of 10, an age of 50 in a grow time of 100 gives 10 * 50 / 100 = 5, and
    // 100 left of a fade time of 200 gives 5 again. Zero grow and fade times give the full size at
    // once.
    const Case cases[] = {
        {100, 200, 1000, 2000, 1050, 5}, {100, 200, 1000, 2000, 1500, 10},
        {100, 200, 1000, 2000, 1900, 5}, {100, 200, 1000, 2000, 1000, 0},
        {1000, 400, 0, 1000, 800, 5}, // the fade replaces the grow result of 8
        {0, 0, 0, 1000, 10, 10},         {100, 200, 1000, 2000, 2000, 0},
    };
    for (const Case& c : cases)
    {
        CParticleSizeAffector affector(10, 0, c.grow, c.fade);
        SParticle p = particle(c.start, c.end);
        affector.affect(c.now, &p, 1);
        EXPECT_FLOAT_EQ(p.size, c.size) << c.grow << " " << c.fade << " at " << c.now;
    }
}

TEST(SizeAffector, VariationIsDrawnOnlyAtEmission)
{
    CParticleSizeAffector affector(10, 50, 0, 0);
    // All 200 particles start at 500, the time passed to affect() below, so each one is at its
    // moment of emission and draws a variation.
    std::vector<SParticle> particles(200, particle(500, 5000));
    affector.affect(500, particles.data(), static_cast<u32>(particles.size()));
    bool varied = false;
    for (const SParticle& p : particles)
    {
        EXPECT_GE(p.sizeVariation, 0.0f);
        EXPECT_LE(p.sizeVariation, 49.99f);
        const f32 steps = p.sizeVariation * 100.0f;
        EXPECT_NEAR(steps, std::round(steps), 1e-2f) << "in steps of 0.01";
        // The variation is a percentage taken off the target size: the largest draw, 49.99, leaves
        // 10 * (1 - 0.4999) = 5.001.
        EXPECT_GE(p.size, 5.001f - 1e-5f);
        EXPECT_LE(p.size, 10.0f);
        varied = varied || p.sizeVariation != particles[0].sizeVariation;
    }
    EXPECT_TRUE(varied);

    const f32 kept = particles[0].sizeVariation;
    affector.affect(600, particles.data(), 1);
    EXPECT_EQ(particles[0].sizeVariation, kept) << "an older particle keeps its variation";

    CParticleSizeAffector tiny(10, 0.005f, 0, 0);
    SParticle p = particle(0, 100);
    tiny.affect(0, &p, 1);
    EXPECT_EQ(p.sizeVariation, 0.0f) << "below one step there is nothing to draw";
}

TEST(SpinAffector, TurnsOncePerPeriod)
{
    struct Case
    {
        u32 age;
        f32 angle;
    };
    // With a period of 1000 and no variation, age 250 is a quarter turn, and age 1250 wraps round
    // to the same angle.
    CParticleSpinAffector affector(1000, 0);
    for (const Case& c :
         {Case{250, core::HALF_PI}, Case{1250, core::HALF_PI}, Case{0, 0}, Case{500, core::PI}})
    {
        SParticle p = particle(100, 100000);
        affector.affect(100 + c.age, &p, 1);
        EXPECT_NEAR(p.spin, c.angle, 1e-5f) << c.age;
    }
}

TEST(SpinAffector, ZeroSpinTimes)
{
    CParticleSpinAffector fromZero(0, 0);
    EXPECT_EQ(fromZero.getSpinTime(), 1000.0f);
    SParticle p = particle(0, 10000);
    fromZero.affect(250, &p, 1);
    EXPECT_NEAR(p.spin, core::HALF_PI, 1e-5f);

    // The constructor turned zero into 1000, but the setter keeps it. The spin was a quarter turn
    // before this call, so the 0 read next shows that affect() wrote it.
    fromZero.setSpinTime(0);
    fromZero.affect(300, &p, 1);
    EXPECT_EQ(p.spin, 0.0f);
    fromZero.setSpinTime(-5.0f);
    EXPECT_EQ(fromZero.getSpinTime(), 0.0f);
    fromZero.setSpinTime(1e20f);
    fromZero.affect(300, &p, 1);
    EXPECT_TRUE(std::isfinite(p.spin));
}

TEST(Affectors, DisabledOnesLeaveParticlesAlone)
{
    CParticleSizeAffector size(10, 50, 100, 100);
    CParticleSpinAffector spin(1000, 50);
    EXPECT_EQ(size.getType(), EPAT_SIZE);
    EXPECT_EQ(spin.getType(), EPAT_SPIN);
    EXPECT_EQ(static_cast<u32>(size.getType()), 5u);
    EXPECT_EQ(static_cast<u32>(spin.getType()), 6u);
    size.setEnabled(false);
    spin.setEnabled(false);
    // The particle is taken at its start time, when enabled affectors would draw a variation and
    // overwrite both the size and the spin set here.
    SParticle p = particle(10, 1000);
    p.size = 3;
    p.spin = 2;
    size.affect(10, &p, 1);
    spin.affect(10, &p, 1);
    EXPECT_EQ(p.size, 3.0f);
    EXPECT_EQ(p.spin, 2.0f);
    EXPECT_EQ(p.sizeVariation, 0.0f);
}

TEST(Affectors, AttributesAreReadInOrderFromAnIndex)
{
    CParticleSizeAffector size(4, 10, 20, 30);
    io::CAttributes* attributes = new io::CAttributes(nullptr);
    attributes->addInt("Something", 1);
    size.serializeAttributes(attributes);
    EXPECT_EQ(attributes->getAttributeCount(), 5u);

    CParticleSizeAffector copy(0, 0, 0, 0);
    EXPECT_EQ(copy.deserializeAttributes(0, attributes), 0)
        << "a mismatch at the start reads nothing";
    // Four values are read from index 1 on, so the next free index is 5.
    EXPECT_EQ(copy.deserializeAttributes(1, attributes), 5);
    EXPECT_EQ(copy.getTargetSize(), 4.0f);
    EXPECT_EQ(copy.getVariation(), 10.0f);
    EXPECT_EQ(copy.getGrowForTime(), 20.0f);
    EXPECT_EQ(copy.getFadeForTime(), 30.0f);
    attributes->drop();

    io::CAttributes* partial = new io::CAttributes(nullptr);
    partial->addFloat("SpinTime", 2500.7f);
    partial->addFloat("Other", 3);
    CParticleSpinAffector spin(1000, 7);
    // Reading stops at the first name that does not match: SpinTime is taken and cut to 2500,
    // "Other" ends the run at index 1, and the variation stays 7.
    EXPECT_EQ(spin.deserializeAttributes(0, partial), 1);
    EXPECT_EQ(spin.getSpinTime(), 2500.0f);
    EXPECT_EQ(spin.getVariation(), 7.0f);
    // An index past the end of the list comes back unchanged.
    EXPECT_EQ(spin.deserializeAttributes(7, partial), 7);
    partial->drop();
}

} // namespace

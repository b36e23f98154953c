/*
 * Compares the engine's math constants with fixed bit patterns, and checks the identity matrix and
 * the tolerant comparisons. Bits are used because a difference in the last place would slip
 * through a tolerant float comparison.
 */
#include "irrMath.h"
#include "matrix4.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

namespace core = irr::core;

TEST(MathConstants, SinglePrecisionBitPatterns)
{
    struct Case
    {
        const char* name;
        float value;
        std::uint32_t bits;
    };
    const Case cases[] = {
        {"RECIPROCAL_PI", core::RECIPROCAL_PI, 0x3EA2F983u},
        {"HALF_PI", core::HALF_PI, 0x3FC90FDBu},
        {"DEGTORAD", core::DEGTORAD, 0x3C8EFA35u},
        {"RADTODEG", core::RADTODEG, 0x42652EE0u},
        {"ROUNDING_ERROR_f32", core::ROUNDING_ERROR_f32, 0x358637BDu},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(c.value), c.bits) << c.name;
}

TEST(MathConstants, DoublePrecisionBitPatterns)
{
    struct Case
    {
        const char* name;
        double value;
        std::uint64_t bits;
    };
    const Case cases[] = {
        {"RECIPROCAL_PI64", core::RECIPROCAL_PI64, 0x3FD45F306DC9C883ull},
        {"DEGTORAD64", core::DEGTORAD64, 0x3F91DF46A2529D39ull},
        {"RADTODEG64", core::RADTODEG64, 0x404CA5DC1A63C1F8ull},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::bit_cast<std::uint64_t>(c.value), c.bits) << c.name;
}

TEST(MathConstants, IdentityMatrixIsFlaggedAndExact)
{
    EXPECT_TRUE(core::IdentityMatrix.getDefinitelyIdentityMatrix());
    // In a 4x4 matrix the diagonal elements are 0, 5, 10 and 15, the multiples of 5.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(core::IdentityMatrix[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
}

TEST(MathConstants, EqualityToleranceIncludesItsBounds)
{
    EXPECT_TRUE(core::equals(1.0f, 1.0f + 0.0000005f));
    EXPECT_FALSE(core::equals(1.0f, 1.000002f));
    EXPECT_TRUE(core::equals(3, 3));
    EXPECT_FALSE(core::equals(3, 4));
    // The tolerance is 0.000001 and the bound itself still counts as zero.
    EXPECT_TRUE(core::iszero(-0.000001f));
    EXPECT_FALSE(core::iszero(0.0000011f));
}

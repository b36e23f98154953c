// Screen-orientation transforms of matrices, screen positions and sphere
// maps.
#include "../../../engine/src/video/orientationTransforms.h"
#include "../../../engine/src/video/sphereMapTexCoords.h"

#include <gtest/gtest.h>

#include <array>

using namespace irr;
using namespace irr::video;

// Checks functions that adapt matrices, screen points and sphere-map coordinates to one of four
// screen orientations, by calling them on plain arrays with no driver or window. Most tests walk a
// table of orientation numbers and expected results, cast to the enum so that values such as 5 and
// 7 can be passed too. The matrix and screen functions change their arguments in place, so those
// tests build new input for each case. The sphere-map functions read normals and write coordinates
// through byte strides.
static std::array<f32, 16> counting()
{
    std::array<f32, 16> m{};
    for (int i = 0; i < 16; ++i)
        m[i] = static_cast<f32>(i);
    return m;
}

TEST(OrientationTransforms, ProjectionWidensOnlyForSidewaysScreens)
{
    // In both sideways cases the two scales end at two thirds of their input: 1.5 becomes 1.0 and
    // 1.0 becomes 0.6667, so their ratio is kept.
    for (u32 orientation : {1u, 3u})
    {
        std::array<f32, 16> m{};
        m[0] = 1.5f;
        m[5] = 1.0f;
        orientProjectionMatrix(m.data(), static_cast<E_ORTHO_ORIENTATION>(orientation));
        EXPECT_NEAR(m[0], 1.0f, 1e-5f);
        EXPECT_NEAR(m[5], 0.6667f, 1e-4f);
    }
    // 7 must behave like 0 and leave the matrix as it was; the whole array is compared, so a stray
    // write to another element fails as well.
    for (u32 orientation : {0u, 2u, 7u})
    {
        std::array<f32, 16> m{};
        m[0] = 1.5f;
        m[5] = 1.0f;
        const std::array<f32, 16> before = m;
        orientProjectionMatrix(m.data(), static_cast<E_ORTHO_ORIENTATION>(orientation));
        EXPECT_EQ(m, before) << orientation;
    }
}

TEST(OrientationTransforms, ViewTurnsTheResultsXAndY)
{
    const struct
    {
        // Each pair in the table is one column's x and y result. Orientation 1 gives (-y, x), so
        // the pair 4, 5 becomes -5, 4; orientation 2 negates both; orientation 3 gives (y, -x).
        // The entries written -0 are integer zeros, and a float -0 compares equal to them.
        u32 orientation;
        // Elements 0, 1, 4, 5, 8, 9, 12, 13 afterwards.
        f32 expected[8];
    } cases[] = {
        {0, {0, 1, 4, 5, 8, 9, 12, 13}},         {1, {-1, 0, -5, 4, -9, 8, -13, 12}},
        {2, {-0, -1, -4, -5, -8, -9, -12, -13}}, {3, {1, -0, 5, -4, 9, -8, 13, -12}},
        {7, {0, 1, 4, 5, 8, 9, 12, 13}},
    };
    for (const auto& c : cases)
    {
        std::array<f32, 16> m = counting();
        orientViewMatrix(m.data(), static_cast<E_ORTHO_ORIENTATION>(c.orientation));
        const int xy[8] = {0, 1, 4, 5, 8, 9, 12, 13};
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(m[xy[k]], c.expected[k]) << c.orientation << " element " << xy[k];
        // These are the z and w results, which a turn within the screen plane must not touch.
        for (int i : {2, 3, 6, 7, 10, 11, 14, 15})
            EXPECT_EQ(m[i], static_cast<f32>(i));
    }
}

TEST(OrientationTransforms, ScreenPositionsMapOntoTheUnrotatedViewPort)
{
    const struct
    {
        u32 orientation;
        // With a 320 x 480 screen, 1 maps (x, y) to (y, 480 - x), so (100, 30) gives (30, 380); 2
        // gives (320 - x, 480 - y); 3 gives (320 - y, x).
        s32 x, y;
    } cases[] = {{0, 100, 30}, {1, 30, 380}, {2, 220, 450}, {3, 290, 100}, {7, 100, 30}};
    for (const auto& c : cases)
    {
        s32 x = 100, y = 30;
        orientScreenPosition(x, y, 320, 480, static_cast<E_ORTHO_ORIENTATION>(c.orientation));
        EXPECT_EQ(x, c.x) << c.orientation;
        EXPECT_EQ(y, c.y) << c.orientation;
    }
}

TEST(SphereMap, SimpleFormFollowsTheTurnedNormal)
{
    // The first normal has no x or y part, so it stays at the centre under every turn. The second
    // shows the direction: its x moves to v as 0.0 under 1 and as 1.0 under 3, while 2 expects the
    // same as 0.
    const core::vector3df normals[2] = {{0, 0, 1}, {1, 0, 0}};
    const struct
    {
        u32 orientation;
        core::vector2df first, second;
    } cases[] = {
        {0, {0.5f, 0.5f}, {1.0f, 0.5f}},
        {1, {0.5f, 0.5f}, {0.5f, 0.0f}},
        {2, {0.5f, 0.5f}, {1.0f, 0.5f}},
        {3, {0.5f, 0.5f}, {0.5f, 1.0f}},
    };
    for (const auto& c : cases)
    {
        core::vector2df out[2];
        computeSimpleSphereMapTexCoords(core::matrix4(), 2, normals, sizeof(core::vector3df), out,
                                        sizeof(core::vector2df), false,
                                        static_cast<E_ORTHO_ORIENTATION>(c.orientation));
        EXPECT_EQ(out[0], c.first) << c.orientation;
        EXPECT_EQ(out[1], c.second) << c.orientation;
    }
}

TEST(SphereMap, NormalisationDividesByTheTurnedLength)
{
    // The length is 5, so x becomes 0.6 and u is 0.8; without the division u would be 0.5 + 0.5 *
    // 3 = 2.0. The strides 12 and 8 are the sizes of three and two floats.
    const core::vector3df normal(3, 0, 4);
    core::vector2df out;
    computeSimpleSphereMapTexCoords(core::matrix4(), 1, &normal, 12, &out, 8, true, EOO_NONE);
    EXPECT_FLOAT_EQ(out.X, 0.5f + 0.5f * 0.6f);
    EXPECT_FLOAT_EQ(out.Y, 0.5f);
}

TEST(SphereMap, AnUnknownOrientationWritesNothingButWalksEveryVertex)
{
    // Interleaved records: normal then output, so the strides matter.
    struct Record
    {
        core::vector3df normal;
        core::vector2df out;
    } records[3] = {{{1, 0, 0}, {-7, -7}}, {{0, 1, 0}, {-7, -7}}, {{0, 0, 1}, {-7, -7}}};
    computeSimpleSphereMapTexCoords(core::matrix4(), 3, &records[0].normal, sizeof(Record),
                                    &records[0].out, sizeof(Record), false,
                                    static_cast<E_ORTHO_ORIENTATION>(5));
    for (const Record& r : records)
        EXPECT_EQ(r.out, core::vector2df(-7, -7));
    // The same records with a known orientation do get written, which shows that the -7 values
    // above were left by the orientation and not by wrong pointers or strides.
    computeSimpleSphereMapTexCoords(core::matrix4(), 3, &records[0].normal, sizeof(Record),
                                    &records[0].out, sizeof(Record), false, EOO_NONE);
    EXPECT_EQ(records[2].out, core::vector2df(0.5f, 0.5f));
    EXPECT_EQ(records[1].out, core::vector2df(0.5f, 1.0f));
}

TEST(SphereMap, FullFormReflectsTheEyeRay)
{
    // A point straight ahead with a normal facing the eye reflects back: the centre.
    const core::vector3df position(0, 0, -5);
    const core::vector3df facing(0, 0, 1);
    core::vector2df out;
    // The eye ray is (0, 0, -1) and reflects to r = (0, 0, 1). The null pointer passes no normal
    // matrix.
    computeSphereMapTexCoords(core::matrix4(), nullptr, 1, &position, 12, &facing, 12, &out, 8,
                              EOO_NONE);
    EXPECT_NEAR(out.X, 0.5f, 1e-6f);
    EXPECT_NEAR(out.Y, 0.5f, 1e-6f);

    // A normal tilted 45 degrees up sends the ray straight up: r = (0, 1, 0).
    const f32 s = 0.70710678f;
    const core::vector3df tilted(0, s, s);
    computeSphereMapTexCoords(core::matrix4(), nullptr, 1, &position, 12, &tilted, 12, &out, 8,
                              EOO_NONE);
    EXPECT_NEAR(out.X, 0.5f, 1e-5f);
    // For r = (0, 1, 0) the divisor is 2 * sqrt(0 + 1 + (0 + 1)^2) = 2 * sqrt(2), so v is 0.5 + 1
    // / 2.83, about 0.854.
    EXPECT_NEAR(out.Y, 0.5f + 0.5f / std::sqrt(2.0f), 1e-5f);

    // A normal matrix is applied and its result normalised.
    core::matrix4 doubling;
    // A uniform scale changes the normal's length but not its direction, so v must match the
    // unscaled call.
    doubling.setScale(core::vector3df(2, 2, 2));
    computeSphereMapTexCoords(core::matrix4(), &doubling, 1, &position, 12, &tilted, 12, &out, 8,
                              EOO_NONE);
    EXPECT_NEAR(out.Y, 0.5f + 0.5f / std::sqrt(2.0f), 1e-5f);
}

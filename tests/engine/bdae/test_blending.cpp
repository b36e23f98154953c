/*
 * Checks how each kind of track combines several weighted values into one target. The tests call
 * getBlendedValue on the shared track instances with arrays of values and weights and a count, and
 * no file or scene is involved. Scalars, positions, rotations and colours each have their own
 * rules for zero weights and for an empty list. Outputs start with a value that differs from the
 * expected one wherever a missing write has to be noticed.
 */
#include "../../../engine/src/bdae/animationTracks.h"
#include "SLight.h"

#include <gtest/gtest.h>

#include <vector>

using namespace irr;
using namespace irr::collada;
using namespace irr::collada::animation_track;

namespace
{

TEST(Blending, ScalarsSumWithoutDividing)
{
    struct Case
    {
        std::vector<f32> values, weights;
        f32 expected;
    } cases[] = {
        {{2, 4}, {0.25f, 0.75f}, 3.5f},
        {{2, 4}, {1, 1}, 6.0f},
        {{}, {}, 0.0f},
    };
    for (const Case& c : cases)
    {
        f32 out = 9;
        CFloatEx::s_Instance.getBlendedValue(c.values.data(), c.weights.data(),
                                             static_cast<s32>(c.values.size()), &out);
        EXPECT_FLOAT_EQ(out, c.expected);
    }
}

TEST(Blending, VisibilityNeedsEveryWeightedValueVisible)
{
    const u32 values[] = {1, 0, 1};
    // The hidden value in the middle has weight 0 in skip and is ignored; 0.1 in take is enough to
    // hide the result.
    const f32 skip[] = {0.5f, 0, 0.5f}, take[] = {0.5f, 0.1f, 0.4f};
    u32 out = 7;
    CVisibilityEx::s_Instance.getBlendedValue(values, skip, 3, &out);
    EXPECT_EQ(out, 1u);
    CVisibilityEx::s_Instance.getBlendedValue(values, take, 3, &out);
    EXPECT_EQ(out, 0u);
    // With no values nothing can hide the target, so the result is visible.
    CVisibilityEx::s_Instance.getBlendedValue(values, take, 0, &out);
    EXPECT_EQ(out, 1u);
}

TEST(Blending, Positions)
{
    struct Case
    {
        std::vector<core::vector3df> values;
        std::vector<f32> weights;
        // When all weights are 0, two values yield the second and three values the first. The
        // mixed case is 0.5 * 1 + 0.25 * 5 + 0.25 * 9 = 4.
        core::vector3df expected;
    } cases[] = {
        {{{0, 0, 0}, {10, 0, 0}}, {0.25f, 0.75f}, {7.5f, 0, 0}},
        {{{0, 0, 0}, {10, 0, 0}}, {0, 0}, {10, 0, 0}},
        {{{1, 1, 1}, {5, 5, 5}, {9, 9, 9}}, {0, 0, 1}, {9, 9, 9}},
        {{{1, 1, 1}, {5, 5, 5}, {9, 9, 9}}, {0.5f, 0.25f, 0.25f}, {4, 4, 4}},
        {{{1, 1, 1}, {5, 5, 5}, {9, 9, 9}}, {0, 0, 0}, {1, 1, 1}},
    };
    for (const Case& c : cases)
    {
        core::vector3df out(-1, -1, -1);
        CPositionEx::s_Instance.getBlendedValue(c.values.data(), c.weights.data(),
                                                static_cast<s32>(c.values.size()), &out);
        EXPECT_NEAR(out.X, c.expected.X, 1e-5);
        EXPECT_NEAR(out.Y, c.expected.Y, 1e-5);
        EXPECT_NEAR(out.Z, c.expected.Z, 1e-5);
    }
}

TEST(Blending, WeightedFormMixesTheCombinedValueIn)
{
    const core::vector3df values[] = {{10, 20, 30}};
    const f32 one[] = {1};
    core::vector3df target(2, 4, 6);
    // The last argument says how far the target moves towards the combined value: 0 leaves it
    // alone and 1 replaces it.
    CPositionEx::s_Instance.getBlendedValue(values, one, 1, &target, 0.0f);
    EXPECT_EQ(target, core::vector3df(2, 4, 6));
    CPositionEx::s_Instance.getBlendedValue(values, one, 1, &target, 1.0f);
    EXPECT_EQ(target, core::vector3df(10, 20, 30));
    // No values combine to a zero vector, so half of (10, 20, 30) remains.
    CPositionEx::s_Instance.getBlendedValue(values, one, 0, &target, 0.5f);
    EXPECT_EQ(target, core::vector3df(5, 10, 15));
    // Quaternions start from the identity.
    core::quaternion q(0, 1, 0, 0);
    CQuaternionEx::s_Instance.getBlendedValue(values, one, 0, &q, 1.0f);
    EXPECT_EQ(q, core::quaternion(0, 0, 0, 1));
}

TEST(Blending, Quaternions)
{
    // Quaternions hold half angles, so the sine and cosine of 45 degrees describe turns of 90
    // degrees, here about y and x.
    const f32 s = std::sin(0.25f * core::PI), c = std::cos(0.25f * core::PI);
    const core::quaternion values[] = {{0, 0, 0, 1}, {0, s, 0, c}, {s, 0, 0, c}};
    auto blend = [&](std::vector<f32> weights)
    {
        core::quaternion out(9, 9, 9, 9);
        CQuaternionEx::s_Instance.getBlendedValue(values, weights.data(),
                                                  static_cast<s32>(weights.size()), &out);
        return out;
    };
    EXPECT_EQ(blend({0, 1, 0}), values[1]);
    // With all weights 0, three rotations give the identity, but two give the first one, unlike
    // two positions, which give the second.
    EXPECT_EQ(blend({0, 0, 0}), core::quaternion(0, 0, 0, 1));
    EXPECT_EQ(blend({0, 0}), values[0]);
    core::quaternion two;
    two.slerp(values[0], values[1], 0.5f);
    // A third rotation of weight 0 changes nothing: the result equals the slerp of the first two.
    EXPECT_EQ(blend({0.5f, 0.5f, 0}), two);
    EXPECT_EQ(blend({0.5f, 0.5f}), two);
    core::quaternion untouched(9, 9, 9, 9);
    // An empty list leaves the target as it was in this form, whereas the form with a mixing
    // weight starts from the identity.
    CQuaternionEx::s_Instance.getBlendedValue(values, nullptr, 0, &untouched);
    EXPECT_EQ(untouched, core::quaternion(9, 9, 9, 9));
}

TEST(Blending, Colours)
{
    const u32 colours[] = {0xff000000u, 0x00000000u};
    const f32 halves[] = {0.5f, 0.5f};
    u32 out = 0;
    CLightColor4Ex::s_Instance.getBlendedValue(colours, halves, 2, &out);
    // Half of 255 is 127.5, and the fraction is cut off.
    EXPECT_EQ(out >> 24, 127u);
    const video::SColorf lights[] = {{1, 0, 0, 1}, {0, 1, 0, 1}};
    video::SColorf light;
    CLightColorEx::s_Instance.getBlendedValue(lights, halves, 2, &light);
    EXPECT_FLOAT_EQ(light.r, 0.5f);
    EXPECT_FLOAT_EQ(light.g, 0.5f);
    EXPECT_FLOAT_EQ(light.b, 0.0f);
    // The alphas are summed like the other channels: 0.5 * 1 + 0.5 * 1 = 1.
    EXPECT_FLOAT_EQ(light.a, 1.0f);
}

TEST(Blending, OffsetsTransparencyAndSequencesKeepTheirTarget)
{
    const f32 values[] = {1, 2};
    const f32 weights[] = {0.5f, 0.5f};
    core::matrix4 matrix;
    // These two tracks write nothing when blending, so the matrix stays the identity and the
    // colour keeps all its bits.
    COffsetUEx::s_Instance.getBlendedValue(values, weights, 2, &matrix);
    EXPECT_TRUE(matrix.getDefinitelyIdentityMatrix());
    video::SMaterial material;
    material.Diffuse = 0x12345678;
    CTransparencyEx::s_Instance.getBlendedValue(values, weights, 2, &material);
    EXPECT_EQ(material.Diffuse.color, 0x12345678u);
}

} // namespace

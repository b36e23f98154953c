/*
 * Pins down the engine's quaternion arithmetic by comparing it with reference matrices and values
 * worked out by hand. Random and chosen rotations go from quaternion to matrix, angles or axis,
 * several of them back again, and each result is checked within a tolerance or exactly. Engine
 * matrices hold the transpose of the textbook rotation, so expected matrices are transposed or
 * multiplied in reverse order. Where the sign of a quaternion may flip, the tests compare
 * rotations; where the sign is part of the result, they compare components.
 */
#include "MathReference.h"
#include "quaternion.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

using irr::core::matrix4;
using irr::core::quaternion;
using irr::core::vector3df;
using mathreference::fromEngine;
using mathreference::Matrix;
using mathreference::maxDifference;

namespace
{

float length(const quaternion& q)
{
    return std::sqrt(q.dotProduct(q));
}

// q and -q are the same rotation.
bool sameRotation(const quaternion& a, const quaternion& b, float tolerance = 1e-5f)
{
    // For unit quaternions the dot product is the cosine of half the angle between the two
    // rotations, and fabs drops the sign. Lengths enter the product too, so the result means
    // something just for inputs of length 1.
    const float dot = std::fabs(a.dotProduct(b));
    return std::fabs(dot - 1.0f) <= tolerance;
}

// Compares component by component, so q and -q count as different here, unlike in sameRotation.
bool near(const quaternion& a, const quaternion& b, float tolerance = 1e-6f)
{
    return std::fabs(a.X - b.X) <= tolerance && std::fabs(a.Y - b.Y) <= tolerance &&
           std::fabs(a.Z - b.Z) <= tolerance && std::fabs(a.W - b.W) <= tolerance;
}

matrix4 fromElements(const float (&elements)[16])
{
    matrix4 m;
    m.setM(elements);
    return m;
}

} // namespace

TEST(Quaternion, DefaultIsTheIdentityAndTheLayoutIsXYZW)
{
    const quaternion q;
    EXPECT_TRUE(q.isIdentity());
    EXPECT_EQ(sizeof(quaternion), 16u);
    const quaternion sample(1.0f, 2.0f, 3.0f, 4.0f);
    // Reading Y and W through a pointer to X checks that the four floats lie side by side in this
    // order; the size of 16 leaves no room for padding or a further field.
    const float* raw = &sample.X;
    EXPECT_EQ(raw[1], 2.0f);
    EXPECT_EQ(raw[3], 4.0f);
}

TEST(Quaternion, MatrixIsTheTransposedTextbookRotation)
{
    mathreference::Random random;
    for (int round = 0; round < 200; ++round)
    {
        const quaternion q = random.unitQuaternion();
        const matrix4 m = q.getMatrix();
        const Matrix expected =
            mathreference::transpose(mathreference::textbookRotation(q.X, q.Y, q.Z, q.W));
        EXPECT_LT(maxDifference(fromEngine(m), expected), 1e-6) << round;
        // The elements come from a random rotation, so the matrix must not carry the flag that
        // marks it as an identity.
        EXPECT_FALSE(m.getDefinitelyIdentityMatrix());
    }

    // Not normalised first: a doubled quaternion gives a different matrix.
    const matrix4 doubled = quaternion(0.0f, 0.0f, 0.0f, 2.0f).getMatrix();
    // The first diagonal element is 1 - 2 * (Y*Y + Z*Z), so W has no part in it and it stays 1.
    EXPECT_EQ(doubled[0], 1.0f);
    const matrix4 scaled = quaternion(2.0f, 0.0f, 0.0f, 0.0f).getMatrix();
    // 1 - 2 * (X*X + Z*Z) = 1 - 2 * 4 = -7, where a unit X would give 1 - 2 = -1.
    EXPECT_EQ(scaled[5], -7.0f);
}

TEST(Quaternion, FromMatrixTakesEachBranch)
{
    struct Case
    {
        const char* name;
        float diagonal[3];
        quaternion expected;
    };
    // The identity has the trace 3. Each half turn has the trace 1 - 1 - 1 = -1, and its single
    // positive diagonal element is the largest, which selects the component that becomes 1.
    const Case cases[] = {
        {"identity by the trace", {1, 1, 1}, {0, 0, 0, 1}},
        {"half turn about x by M[0]", {1, -1, -1}, {1, 0, 0, 0}},
        {"half turn about y by M[5]", {-1, 1, -1}, {0, 1, 0, 0}},
        {"half turn about z by M[10]", {-1, -1, 1}, {0, 0, 1, 0}},
    };
    for (const Case& c : cases)
    {
        // Writes just the diagonal; the other elements stay as the default matrix sets them.
        matrix4 m;
        m[0] = c.diagonal[0];
        m[5] = c.diagonal[1];
        m[10] = c.diagonal[2];
        const quaternion q(m);
        EXPECT_EQ(q, c.expected) << c.name;
    }

    // The flagged identity takes the trace branch too.
    EXPECT_EQ(quaternion(irr::core::IdentityMatrix), quaternion(0.0f, 0.0f, 0.0f, 1.0f));
}

TEST(Quaternion, FromMatrixBranchesAgreeWithTheMatrixOfTheQuaternion)
{
    // Rotations whose trace is negative reach the diagonal branches: angles
    // near a half turn about each axis.
    const vector3df axes[] = {{1, 0.1f, -0.2f}, {0.1f, 1, 0.3f}, {-0.2f, 0.1f, 1}, {1, 1, 1}};
    for (const vector3df& axis : axes)
    {
        // The trace of a rotation is 1 + 2 * cos(angle): about 2.91 for 0.3 and 0.17 for 2.0, but
        // -0.94 for 2.9, -1.00 for 3.1 and -0.60 for -2.5. The list therefore covers both signs
        // for each axis.
        for (float angle : {0.3f, 2.0f, 2.9f, 3.1f, -2.5f})
        {
            quaternion q;
            // normalize() changes the vector in place, so it runs on a copy of the const axis.
            q.fromAngleAxis(angle, vector3df(axis).normalize());
            const quaternion back(q.getMatrix());
            // The branch taken decides the sign of the result, so back may be -q and a comparison
            // by component would fail.
            EXPECT_TRUE(sameRotation(back, q)) << axis.X << " " << axis.Y << " " << angle;
            EXPECT_NEAR(length(back), 1.0f, 1e-6f);
        }
    }
}

TEST(Quaternion, RoundTripsThroughMatrices)
{
    mathreference::Random random;
    for (int round = 0; round < 300; ++round)
    {
        const quaternion q = random.unitQuaternion();
        const matrix4 m = q.getMatrix();
        const quaternion back(m);
        EXPECT_TRUE(sameRotation(back, q)) << round;
        // The matrix elements are products of two components, so a flipped sign cancels out and
        // the matrices can be compared directly.
        EXPECT_LT(maxDifference(fromEngine(back.getMatrix()), fromEngine(m)), 1e-5) << round;
    }
}

TEST(Quaternion, FromMatrixNormalisesAndKeepsScaleIn)
{
    matrix4 scaled = quaternion(0.0f, 0.0f, 0.0f, 1.0f).getMatrix();
    scaled[0] = 3.0f;
    // The off-diagonal elements are all zero, so X, Y and Z come out as 0 and W alone remains;
    // normalising makes it 1 whatever its size was.
    const quaternion q(scaled);
    EXPECT_NEAR(length(q), 1.0f, 1e-6f);
    // t = 5: s = sqrt(6), then normalised; the scale leaves the rotation alone here.
    EXPECT_TRUE(near(q, quaternion(0.0f, 0.0f, 0.0f, 1.0f)));

    // A shear changes the result: scale and shear are not removed first.
    const float sheared[16] = {1, 0.5f, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const quaternion shear{fromElements(sheared)};
    // Elements 1 and 4 differ by 0.5, and the difference of this pair is what yields Z. In a
    // symmetric matrix it would be 0.
    EXPECT_NE(shear.Z, 0.0f);
    EXPECT_NEAR(length(shear), 1.0f, 1e-6f);
}

TEST(Quaternion, FromEulerAngles)
{
    // A quarter turn about x (radians).
    const quaternion q(irr::core::HALF_PI, 0.0f, 0.0f);
    // Half of the quarter turn is 45 degrees, and its sine and cosine are both 0.7071068.
    EXPECT_NEAR(q.X, 0.7071068f, 1e-7f);
    EXPECT_EQ(q.Y, 0.0f);
    EXPECT_EQ(q.Z, 0.0f);
    EXPECT_NEAR(q.W, 0.7071068f, 1e-7f);
    EXPECT_TRUE(quaternion(0.0f, 0.0f, 0.0f).isIdentity());

    // The Euler quaternion is z * y * x; its matrix is the transpose of the
    // matrix built from the same angles.
    mathreference::Random random;
    for (int round = 0; round < 100; ++round)
    {
        // Y stays within 1.5, just below a quarter turn of 1.5708, where X and Z could no longer
        // be told apart. X and Z stay below pi, so toEuler can return the same angles without a
        // wrap.
        const vector3df angles(static_cast<float>(random.uniform(-3.0, 3.0)),
                               static_cast<float>(random.uniform(-1.5, 1.5)),
                               static_cast<float>(random.uniform(-3.0, 3.0)));
        const quaternion euler(angles);
        // Each factor turns about one axis by half its angle, and the rightmost, x, acts first.
        // The comparison with near also fixes the sign of the product.
        const quaternion composed =
            quaternion(0.0f, 0.0f, std::sin(angles.Z * 0.5f), std::cos(angles.Z * 0.5f)) *
            quaternion(0.0f, std::sin(angles.Y * 0.5f), 0.0f, std::cos(angles.Y * 0.5f)) *
            quaternion(std::sin(angles.X * 0.5f), 0.0f, 0.0f, std::cos(angles.X * 0.5f));
        EXPECT_TRUE(near(euler, composed, 2e-6f)) << round;

        matrix4 rotation;
        rotation.setRotationRadians(angles);
        EXPECT_LT(maxDifference(fromEngine(euler.getMatrix()),
                                mathreference::transpose(fromEngine(rotation))),
                  2e-6)
            << round;

        vector3df back;
        euler.toEuler(back);
        EXPECT_TRUE(back.equals(angles, 1e-4f)) << round;
    }
}

TEST(Quaternion, Normalize)
{
    struct Case
    {
        quaternion in;
        quaternion expected;
    };
    // The second case has the length sqrt(9 + 16) = 5. The zero quaternion has no direction and
    // must stay zero instead of turning into NaN.
    const Case cases[] = {
        {{0, 0, 0, 2}, {0, 0, 0, 1}},
        {{0, 3, 0, 4}, {0, 0.6f, 0, 0.8f}},
        {{0, 0, 0, 0}, {0, 0, 0, 0}},
        {{0.6f, 0, 0.8f, 0}, {0.6f, 0, 0.8f, 0}},
    };
    for (const Case& c : cases)
    {
        quaternion q = c.in;
        q.normalize();
        EXPECT_TRUE(near(q, c.expected)) << c.in.X << " " << c.in.Y << " " << c.in.W;
    }

    // A squared length of exactly 1 leaves the bits alone.
    quaternion unit(0.5f, 0.5f, 0.5f, 0.5f);
    // Four times 0.25 is exactly 1 in single precision, so the result can be compared without a
    // tolerance.
    unit.normalize();
    EXPECT_EQ(unit, quaternion(0.5f, 0.5f, 0.5f, 0.5f));
}

TEST(Quaternion, Slerp)
{
    quaternion quarterY;
    quarterY.fromAngleAxis(irr::core::HALF_PI, vector3df(0, 1, 0));
    quaternion eighthY;
    eighthY.fromAngleAxis(irr::core::HALF_PI / 2.0f, vector3df(0, 1, 0));

    quaternion result;
    result.slerp(quaternion(), quarterY, 0.5f);
    EXPECT_TRUE(near(result, eighthY, 1e-6f));
    // Tells the spherical path from a linear one: the plain average of these two quaternions would
    // have the length sqrt((1 + 0.7071) / 2), about 0.924.
    EXPECT_NEAR(length(result), 1.0f, 1e-6f);

    result.slerp(quaternion(), quarterY, 0.0f);
    EXPECT_TRUE(near(result, quaternion(), 1e-6f));
    result.slerp(quaternion(), quarterY, 1.0f);
    EXPECT_TRUE(near(result, quarterY, 1e-6f));

    // Opposite signs of one rotation: q1 is negated, the mix is linear and
    // gives q2 at every time.
    for (float t : {0.0f, 0.3f, 1.0f})
    {
        result.slerp(quaternion(0, 0, 0, 1), quaternion(0, 0, 0, -1), t);
        EXPECT_EQ(result, quaternion(0, 0, 0, -1)) << t;
    }

    // A dot product of 0.97 is mixed linearly, without normalising.
    const float angle = 2.0f * std::acos(0.97f);
    quaternion close;
    close.fromAngleAxis(angle, vector3df(1, 0, 0));
    ASSERT_NEAR(quaternion().dotProduct(close), 0.97f, 1e-6f);
    result.slerp(quaternion(), close, 0.5f);
    EXPECT_TRUE(near(result, (quaternion() * 0.5f) + (close * 0.5f), 1e-7f));
    // The halfway mix has the length sqrt((1 + 0.97) / 2), about 0.9925. A result of length 1
    // would mean that slerp had normalised it.
    EXPECT_LT(length(result), 0.999f);
}

TEST(Quaternion, HamiltonProductComposesMatricesInReverse)
{
    mathreference::Random random;
    for (int round = 0; round < 50; ++round)
    {
        const quaternion a = random.unitQuaternion();
        const quaternion b = random.unitQuaternion();
        // Transposing a product reverses its factors, and engine matrices are transposes, so the
        // matrix of a * b is that of b times that of a.
        const Matrix expected =
            mathreference::multiply(fromEngine(b.getMatrix()), fromEngine(a.getMatrix()));
        EXPECT_LT(maxDifference(fromEngine((a * b).getMatrix()), expected), 1e-5) << round;
    }
    quaternion inverse = quaternion(0.1f, 0.2f, 0.3f).makeInverse();
    EXPECT_TRUE(near(quaternion(0.1f, 0.2f, 0.3f) * inverse, quaternion(), 1e-6f));
}

TEST(Quaternion, AngleAxisRoundTrip)
{
    quaternion q;
    q.fromAngleAxis(1.0f, vector3df(0, 0, 1));
    EXPECT_NEAR(q.Z, std::sin(0.5f), 1e-7f);
    EXPECT_NEAR(q.W, std::cos(0.5f), 1e-7f);
    float angle = 0.0f;
    vector3df axis;
    q.toAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 1.0f, 1e-6f);
    EXPECT_TRUE(axis.equals(vector3df(0, 0, 1)));

    // The identity has no axis of its own, so (0, 1, 0) is the agreed answer. Both variables still
    // hold the values of the call above and must be overwritten.
    quaternion().toAngleAxis(angle, axis);
    EXPECT_EQ(angle, 0.0f);
    EXPECT_EQ(axis, vector3df(0, 1, 0));
}

TEST(Quaternion, RotationFromTo)
{
    struct Case
    {
        vector3df from;
        vector3df to;
    };
    // Covers inputs that are not unit length, equal directions and opposite ones. For opposite
    // vectors many half turns are correct, so the test checks where the vector ends up and not the
    // quaternion itself.
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}},    {{0, 0, 2}, {3, 0, 0}},  {{1, 1, 0}, {0, 1, 1}},
        {{0, 1, 0}, {0, 1, 0}},    {{1, 0, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, 0, -5}},
        {{1, 2, 3}, {-1, -2, -3}},
    };
    for (const Case& c : cases)
    {
        quaternion q;
        q.rotationFromTo(c.from, c.to);
        EXPECT_NEAR(length(q), 1.0f, 1e-6f);
        const Matrix rotation = mathreference::textbookRotation(q.X, q.Y, q.Z, q.W);
        const vector3df from = vector3df(c.from).normalize();
        const vector3df to = vector3df(c.to).normalize();
        for (int row = 0; row < 3; ++row)
        {
            // Multiplies one matrix row by from as a column vector, the form for which the
            // textbook matrix needs no transpose.
            const double turned = mathreference::at(rotation, row, 0) * from.X +
                                  mathreference::at(rotation, row, 1) * from.Y +
                                  mathreference::at(rotation, row, 2) * from.Z;
            const float expected = row == 0 ? to.X : (row == 1 ? to.Y : to.Z);
            EXPECT_NEAR(turned, expected, 1e-5) << c.to.X << " " << c.to.Y << " " << c.to.Z;
        }
    }
}

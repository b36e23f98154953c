/*
 * Tests the engine's 4x4 matrix against a separate reference implementation in double precision.
 * Matrices pass through toEngine and fromEngine, and results are compared by largest difference,
 * or bit by bit where an exact copy is expected. A second subject is the flag that marks a matrix
 * as identity: element writes clear it, some tests for identity set it, and products and inverses
 * use it as a short cut. The later tests cover rotations, vector and box transforms, projections
 * and the camera matrix, with expected numbers worked out by hand or by the reference.
 */
#include "MathReference.h"
#include "matrix4.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>

using irr::core::aabbox3df;
using irr::core::IdentityMatrix;
using irr::core::matrix4;
using irr::core::vector3df;
using mathreference::fromEngine;
using mathreference::Matrix;
using mathreference::maxDifference;
using mathreference::toEngine;

namespace
{

matrix4 fromElements(const float (&elements)[16])
{
    matrix4 m;
    m.setM(elements);
    return m;
}

// Compares the sixteen elements exactly, so 0.0 and -0.0 differ. The identity flag is not part of
// the comparison and is checked separately.
bool sameBits(const matrix4& a, const matrix4& b)
{
    return std::memcmp(a.pointer(), b.pointer(), sizeof(float) * 16) == 0;
}

// A translation, a rotation and a non-uniform scale: a general affine matrix.
matrix4 affineSample()
{
    matrix4 m;
    m.setRotationDegrees(vector3df(30.0f, -45.0f, 60.0f));
    // Doubles the image of the X axis after the rotation has been written; setting the rotation
    // later would overwrite the scale. The other two axes keep length 1.
    m[0] *= 2.0f;
    m[1] *= 2.0f;
    m[2] *= 2.0f;
    m.setTranslation(vector3df(1.5f, -2.0f, 3.25f));
    return m;
}

} // namespace

TEST(Matrix4, NewMatrixIsFlaggedIdentityAndElementWritesClearTheFlag)
{
    matrix4 m;
    EXPECT_TRUE(m.getDefinitelyIdentityMatrix());
    EXPECT_TRUE(IdentityMatrix.getDefinitelyIdentityMatrix());
    EXPECT_TRUE(m == IdentityMatrix);
    // Access through the non-const index operator clears the flag, as the matrix cannot know what
    // will be written.
    m[12] = 5.0f;
    EXPECT_FALSE(m.getDefinitelyIdentityMatrix());
    const float* translation = static_cast<const matrix4&>(m).pointer() + 12;
    EXPECT_EQ(*translation, 5.0f);
    // The flag is the byte right after the sixteen elements.
    EXPECT_GE(sizeof(matrix4), 16 * sizeof(float) + 1);
}

TEST(Matrix4, IdentityTestToleranceAndFlagSettingOnConst)
{
    struct Case
    {
        int element;
        float offset;
        bool identity;
    };
    // Offsets inside the tolerance of 0.000001 still pass, on the diagonal and off it alike.
    const Case cases[] = {
        {0, 0.0000005f, true},  {5, -0.0000005f, true},  {15, 0.0000005f, true},
        {1, 0.0000005f, true},  {12, -0.0000005f, true}, {0, 0.000002f, false},
        {14, 0.000002f, false}, {3, -0.00001f, false},   {10, 0.5f, false},
    };
    for (const Case& c : cases)
    {
        matrix4 m;
        m[c.element] += c.offset;
        // The const view reads without clearing the flag. A successful isIdentity then sets the
        // flag although the matrix is const, so the next check is cheap.
        const matrix4& view = m;
        ASSERT_FALSE(view.getDefinitelyIdentityMatrix());
        EXPECT_EQ(view.isIdentity(), c.identity) << "element " << c.element;
        EXPECT_EQ(view.getDefinitelyIdentityMatrix(), c.identity) << "element " << c.element;
    }
}

TEST(Matrix4, ProductMatchesReferenceOnRandomMatrices)
{
    mathreference::Random random;
    for (int round = 0; round < 200; ++round)
    {
        const Matrix a = random.matrix();
        const Matrix b = random.matrix();
        const Matrix expected = mathreference::multiply(a, b);
        const matrix4 left = toEngine(a);
        const matrix4 right = toEngine(b);

        EXPECT_LT(maxDifference(fromEngine(left * right), expected), 1e-5) << round;
        matrix4 inPlace = left;
        inPlace *= right;
        EXPECT_LT(maxDifference(fromEngine(inPlace), expected), 1e-5) << round;
        // A full product has to end up unflagged, or later products would skip it.
        EXPECT_FALSE(inPlace.getDefinitelyIdentityMatrix());
        matrix4 byProduct;
        byProduct.setbyproduct_nocheck(left, right);
        // Both ways of multiplying must agree to the last bit, not just within the tolerance.
        EXPECT_TRUE(sameBits(byProduct, inPlace));
    }
}

TEST(Matrix4, ProductAppliesTheRightOperandFirst)
{
    matrix4 translate;
    translate.setTranslation(vector3df(10.0f, 0.0f, 0.0f));
    matrix4 scale;
    scale.setScale(vector3df(2.0f, 2.0f, 2.0f));
    vector3df point(1.0f, 1.0f, 1.0f);
    (translate * scale).transformVect(point);
    // The point is scaled to (2, 2, 2) and then moved to (12, 2, 2). The other order would give 22
    // for X.
    EXPECT_EQ(point, vector3df(12.0f, 2.0f, 2.0f));
}

TEST(Matrix4, InPlaceProductShortCutsIdentityByFlagOrTest)
{
    const matrix4 sample = affineSample();

    matrix4 m = sample;
    m *= IdentityMatrix;
    EXPECT_TRUE(sameBits(m, sample));

    // An unflagged identity is found by the test, flagged, and skipped exactly.
    matrix4 nearIdentity;
    // The value is within the tolerance but not exactly 1, so a real multiplication could change
    // low bits of the result. Unchanged bits show that it was skipped.
    nearIdentity[0] = 1.0000004f;
    m *= nearIdentity;
    EXPECT_TRUE(sameBits(m, sample));
    EXPECT_TRUE(nearIdentity.getDefinitelyIdentityMatrix());

    // An identity on the left becomes a copy of the right operand, flag included.
    matrix4 left;
    // Writing the value already there keeps the identity but clears the flag, which forces the
    // in-place product to run its test.
    left[0] = 1.0f;
    m = left;
    m *= sample;
    EXPECT_TRUE(sameBits(m, sample));
    // The left side was an identity before, and that state must not survive the copy.
    EXPECT_FALSE(m.getDefinitelyIdentityMatrix());

    // Squaring in place reads both operands before writing.
    matrix4 square = sample;
    square *= square;
    const Matrix expected = mathreference::multiply(fromEngine(sample), fromEngine(sample));
    EXPECT_LT(maxDifference(fromEngine(square), expected), 1e-5);
}

TEST(Matrix4, BinaryProductLooksAtFlagsOnly)
{
    const matrix4 sample = affineSample();
    EXPECT_TRUE(sameBits(IdentityMatrix * sample, sample));
    EXPECT_TRUE(sameBits(sample * IdentityMatrix, sample));

    // An unflagged operand that holds the identity is multiplied out in full.
    matrix4 plainIdentity;
    // The operator reads just the flags of its operands, so this identity goes through the full
    // arithmetic and stays unflagged.
    plainIdentity[0] = 1.0f;
    const matrix4 product = plainIdentity * sample;
    EXPECT_FALSE(plainIdentity.getDefinitelyIdentityMatrix());
    EXPECT_FALSE(product.getDefinitelyIdentityMatrix());
    // Compared with a tolerance, since the elements were computed rather than copied.
    EXPECT_TRUE(product.equals(sample));

    // A wrongly flagged matrix is taken at its word.
    matrix4 lying = sample;
    // The flag is a promise by whoever sets it: the product returns the right operand and ignores
    // the contents of the left one.
    lying.setDefinitelyIdentityMatrix(true);
    EXPECT_TRUE(sameBits(lying * sample, sample));
}

TEST(Matrix4, Mult34IsTheAffineProduct)
{
    mathreference::Random random;
    for (int round = 0; round < 100; ++round)
    {
        Matrix a = random.matrix();
        Matrix b = random.matrix();
        // The bottom rows of the operands are ignored, taken as 0, 0, 0, 1.
        Matrix affineA = a;
        Matrix affineB = b;
        for (int column = 0; column < 4; ++column)
        {
            // The reference operands get the bottom row 0, 0, 0, 1, while the engine receives the
            // random matrices as they are. The results agree only if mult34 ignores that row.
            mathreference::at(affineA, 3, column) = column == 3 ? 1.0 : 0.0;
            mathreference::at(affineB, 3, column) = column == 3 ? 1.0 : 0.0;
        }
        const Matrix expected = mathreference::multiply(affineA, affineB);
        matrix4 out;
        toEngine(a).mult34(toEngine(b), out);
        EXPECT_LT(maxDifference(fromEngine(out), expected), 1e-5) << round;
        EXPECT_FALSE(out.getDefinitelyIdentityMatrix());
    }

    const matrix4 sample = affineSample();
    matrix4 out;
    // Leaves an odd value in the output, so a short cut that copied only part of the operand would
    // be caught.
    out[3] = 7.0f;
    IdentityMatrix.mult34(sample, out);
    EXPECT_TRUE(sameBits(out, sample));
    sample.mult34(IdentityMatrix, out);
    EXPECT_TRUE(sameBits(out, sample));
    matrix4 flagged;
    flagged.mult34(IdentityMatrix, out);
    // Two flagged operands give a flagged result, even though the output was unflagged before.
    EXPECT_TRUE(out.getDefinitelyIdentityMatrix());

    // The output may be one of the operands.
    matrix4 alias = sample;
    // Here the output is both operands at once, so results must not be written before all the
    // inputs are read.
    alias.mult34(alias, alias);
    const Matrix expected = mathreference::multiply(fromEngine(sample), fromEngine(sample));
    EXPECT_LT(maxDifference(fromEngine(alias), expected), 1e-5);
}

TEST(Matrix4, InverseMatchesGaussJordanOnRandomMatrices)
{
    mathreference::Random random;
    int checked = 0;
    // Up to 400 matrices are drawn to find 200 usable ones.
    for (int round = 0; round < 400 && checked < 200; ++round)
    {
        const Matrix a = random.matrix();
        // Matrices near singular are skipped because rounding errors grow with the size of the
        // inverse.
        if (std::fabs(mathreference::determinant(a)) < 0.5)
            continue;
        ++checked;
        Matrix expected{};
        ASSERT_TRUE(mathreference::inverse(a, expected));
        matrix4 out;
        ASSERT_TRUE(toEngine(a).getInverse(out)) << round;
        EXPECT_FALSE(out.getDefinitelyIdentityMatrix());
        // The tolerance follows the largest element of the expected inverse but does not drop
        // below the one for 1.
        double scale = 1.0;
        for (double value : expected)
            scale = std::fmax(scale, std::fabs(value));
        EXPECT_LT(maxDifference(fromEngine(out), expected), 1e-4 * scale) << round;

        matrix4 inPlace = toEngine(a);
        ASSERT_TRUE(inPlace.makeInverse());
        EXPECT_TRUE(sameBits(inPlace, out));
    }
    // Makes sure the skipping above has not quietly reduced the number of cases.
    EXPECT_EQ(checked, 200);
}

TEST(Matrix4, InverseUndoesAnAffineTransform)
{
    const matrix4 sample = affineSample();
    matrix4 inverse;
    ASSERT_TRUE(sample.getInverse(inverse));
    // Inverse times original must give the identity, and the point below must return to its start
    // by the same two steps.
    EXPECT_TRUE((inverse * sample).equals(IdentityMatrix, 1e-5f));
    vector3df point(3.0f, -1.0f, 2.0f);
    sample.transformVect(point);
    inverse.transformVect(point);
    EXPECT_TRUE(point.equals(vector3df(3.0f, -1.0f, 2.0f), 1e-5f));
}

TEST(Matrix4, InverseRefusesSingularMatricesAndLeavesTheOutputAlone)
{
    // Recognisable values that show whether a refused inversion has touched its output.
    const float sentinel[16] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, -1, -2, -3, -4, -5, -6};
    struct Case
    {
        const char* name;
        float determinantScale;
        bool invertible;
    };
    // diag(s, 1, 1, 1) has determinant s; the tolerance is 0.000001.
    const Case cases[] = {
        {"zero", 0.0f, false},
        {"0.0000001", 0.0000001f, false},
        {"-0.0000005", -0.0000005f, false},
        {"0.000001", 0.000001f, false},
        {"0.000002", 0.000002f, true},
        {"-0.00001", -0.00001f, true},
    };
    for (const Case& c : cases)
    {
        // Starts as an identity, so changing the first diagonal element gives a matrix whose
        // determinant is that element.
        matrix4 m;
        m[0] = c.determinantScale;
        matrix4 out = fromElements(sentinel);
        // The bound itself is refused: 0.000001 fails while 0.000002 is inverted. The sign plays
        // no part.
        EXPECT_EQ(m.getInverse(out), c.invertible) << c.name;
        if (c.invertible)
            EXPECT_FLOAT_EQ(out[0], 1.0f / c.determinantScale) << c.name;
        else
            EXPECT_TRUE(sameBits(out, fromElements(sentinel))) << c.name;
    }

    // Two equal columns: determinant 0 whatever the values.
    const float repeated[16] = {1, 2, 3, 4, 1, 2, 3, 4, 0, 1, 5, 2, 7, 1, 2, 3};
    matrix4 singular = fromElements(repeated);
    // On failure the in-place form must leave its own matrix as it was.
    EXPECT_FALSE(singular.makeInverse());
    EXPECT_TRUE(sameBits(singular, fromElements(repeated)));
}

TEST(Matrix4, InverseOfAnIdentityCopiesIt)
{
    matrix4 nearIdentity;
    // The element is small enough to pass as an identity, so the matrix is copied as it stands. A
    // computed inverse would have the opposite sign here.
    nearIdentity[13] = 0.0000003f;
    matrix4 out = affineSample();
    ASSERT_TRUE(nearIdentity.getInverse(out));
    EXPECT_TRUE(sameBits(out, nearIdentity));
    EXPECT_TRUE(out.getDefinitelyIdentityMatrix());
}

TEST(Matrix4, RotationFromEulerAnglesMatchesAxisRotations)
{
    mathreference::Random random;
    for (int round = 0; round < 50; ++round)
    {
        const vector3df angles(static_cast<float>(random.uniform(-3.0, 3.0)),
                               static_cast<float>(random.uniform(-3.0, 3.0)),
                               static_cast<float>(random.uniform(-3.0, 3.0)));
        // The reference composes turns about X, then Y, then Z, because the right operand applies
        // first.
        const Matrix expected = mathreference::multiply(
            mathreference::axisRotation(2, angles.Z),
            mathreference::multiply(mathreference::axisRotation(1, angles.Y),
                                    mathreference::axisRotation(0, angles.X)));
        matrix4 m;
        m.setRotationRadians(angles);
        EXPECT_LT(maxDifference(fromEngine(m), expected), 1e-6) << round;
    }

    matrix4 z;
    z.setRotationDegrees(vector3df(0.0f, 0.0f, 90.0f));
    // Elements 0 to 2 are the image of the X axis, which a quarter turn about Z sends to +Y.
    // Element 4 is -1 because Y goes to -X.
    EXPECT_FLOAT_EQ(z[1], 1.0f);
    EXPECT_FLOAT_EQ(z[4], -1.0f);
    EXPECT_NEAR(z[0], 0.0f, 1e-7f);
    EXPECT_NEAR(z[5], 0.0f, 1e-7f);
    EXPECT_FALSE(z.getDefinitelyIdentityMatrix());
}

TEST(Matrix4, RotationDegreesReadBack)
{
    struct Case
    {
        vector3df set;
        vector3df expected;
    };
    // Angles read back fall in the range from 0 to 360, so -90 returns as 270 and -10 as 350.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{0, 0, 90}, {0, 0, 90}},
        {{0, 0, -90}, {0, 0, 270}},
        {{0, 0, 180}, {0, 0, 180}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, 45, 200}, {350, 45, 200}},
        // Y at a quarter turn: X folds into Z.
        {{0, 90, 30}, {0, 90, 30}},
    };
    for (const Case& c : cases)
    {
        matrix4 m;
        m.setRotationDegrees(c.set);
        const vector3df read = m.getRotationDegrees();
        for (int axis = 0; axis < 3; ++axis)
        {
            const float got = axis == 0 ? read.X : (axis == 1 ? read.Y : read.Z);
            const float want = axis == 0 ? c.expected.X : (axis == 1 ? c.expected.Y : c.expected.Z);
            float difference = std::fabs(got - want);
            // Near the wrap 359.999 and 0 are the same angle. Their plain difference is 359.999,
            // but measured against 360 it is 0.001.
            difference = std::fmin(difference, std::fabs(difference - 360.0f));
            EXPECT_LT(difference, 0.01f) << c.set.X << " " << c.set.Y << " " << c.set.Z;
        }
    }

    // A rounded element just past 1 still reads a quarter turn, not NaN.
    matrix4 past;
    // Element 2 holds the negated sine of Y. This one is just beyond 1, outside the domain of the
    // arcsine, and has to be limited before use.
    past[2] = -1.0000001f;
    past[0] = 0.0f;
    past[10] = 0.0f;
    const vector3df read = past.getRotationDegrees();
    EXPECT_FALSE(std::isnan(read.X) || std::isnan(read.Y) || std::isnan(read.Z));
    EXPECT_NEAR(read.Y, 90.0f, 0.01f);
}

TEST(Matrix4, TransformsPointsDirectionsAndFourComponents)
{
    const matrix4 sample = affineSample();
    const Matrix reference = fromEngine(sample);
    const vector3df point(0.5f, -1.5f, 2.0f);
    // A fourth component of 1 lets the translation take part.
    const double in[4] = {point.X, point.Y, point.Z, 1.0};
    double expected[4] = {};
    for (int row = 0; row < 4; ++row)
    {
        for (int k = 0; k < 4; ++k)
            expected[row] += mathreference::at(reference, row, k) * in[k];
    }

    vector3df moved = point;
    sample.transformVect(moved);
    EXPECT_NEAR(moved.X, expected[0], 1e-5);
    EXPECT_NEAR(moved.Y, expected[1], 1e-5);
    EXPECT_NEAR(moved.Z, expected[2], 1e-5);

    float four[4];
    matrix4 projective = sample;
    // Elements 3 and 15 feed the fourth component alone: 0.25 * 0.5 + 2 = 2.125. The first three
    // come back undivided, so they still match the affine result.
    projective[3] = 0.25f;
    projective[15] = 2.0f;
    projective.transformVect(four, point);
    EXPECT_NEAR(four[0], expected[0], 1e-5);
    EXPECT_NEAR(four[3], 0.25f * point.X + 2.0f, 1e-6);

    vector3df direction = point;
    sample.rotateVect(direction);
    // Directions take the rotation and scale but not the translation, so the translation is
    // subtracted from the transformed point.
    EXPECT_NEAR(direction.X, expected[0] - sample[12], 1e-5);
    EXPECT_NEAR(direction.Z, expected[2] - sample[14], 1e-5);

    matrix4 rotation;
    rotation.setRotationDegrees(vector3df(15.0f, 25.0f, 35.0f));
    vector3df turned = point;
    rotation.rotateVect(turned);
    // The inverse rotation must bring the vector back to where it started.
    rotation.inverseRotateVect(turned);
    EXPECT_TRUE(turned.equals(point, 1e-5f));
}

TEST(Matrix4, TransformBoxExHoldsEveryTransformedCorner)
{
    const matrix4 sample = affineSample();
    const aabbox3df box(-1.0f, 0.5f, -2.0f, 3.0f, 1.5f, 0.25f);
    aabbox3df transformed = box;
    sample.transformBoxEx(transformed);

    vector3df corners[8];
    box.getEdges(corners);
    for (vector3df& corner : corners)
        sample.transformVect(corner);
    // The reference box starts at one transformed corner and grows by the others. Starting from a
    // default box would also include that box's own volume.
    aabbox3df expected(corners[0]);
    for (const vector3df& corner : corners)
        expected.addInternalPoint(corner);
    EXPECT_TRUE(transformed.MinEdge.equals(expected.MinEdge, 1e-5f));
    EXPECT_TRUE(transformed.MaxEdge.equals(expected.MaxEdge, 1e-5f));

    matrix4 translation;
    translation.setTranslation(vector3df(1.0f, 2.0f, 3.0f));
    // A default box reaches from -1 to 1 on each axis, which the move by (1, 2, 3) turns into the
    // edges below.
    aabbox3df moved;
    translation.transformBoxEx(moved);
    EXPECT_EQ(moved.MinEdge, vector3df(0.0f, 1.0f, 2.0f));
    EXPECT_EQ(moved.MaxEdge, vector3df(2.0f, 3.0f, 4.0f));
}

TEST(Matrix4, ScaleIsTheLengthOfTheStorageRows)
{
    matrix4 m;
    m.setRotationDegrees(vector3df(10.0f, 70.0f, -30.0f));
    // Scales the three storage rows by different factors, which must come back as X, Y and Z
    // whatever the rotation is.
    for (int i = 0; i < 3; ++i)
        m[i] *= 2.0f;
    for (int i = 4; i < 7; ++i)
        m[i] *= 3.0f;
    for (int i = 8; i < 11; ++i)
        m[i] *= 0.5f;
    EXPECT_TRUE(m.getScale().equals(vector3df(2.0f, 3.0f, 0.5f), 1e-5f));
}

TEST(Matrix4, PerspectiveProjection)
{
    matrix4 m;
    m.buildProjectionMatrixPerspectiveFovLH(1.2566371f, 1.5f, 1.0f, 3000.0f);
    // The expected value is computed in double and narrowed last. The comparison is exact, so the
    // engine's calculation must not lose precision earlier.
    const double h = 1.0 / std::tan(1.2566371f * 0.5);
    EXPECT_EQ(m[0], static_cast<float>(h / 1.5));
    EXPECT_EQ(m[5], static_cast<float>(h));
    EXPECT_EQ(m[10], 3000.0f / 2999.0f);
    EXPECT_EQ(m[14], -3000.0f / 2999.0f);
    // Copies the view depth into the fourth component, which makes the later division a
    // perspective one.
    EXPECT_EQ(m[11], 1.0f);
    for (int i : {1, 2, 3, 4, 6, 7, 8, 9, 12, 13, 15})
        EXPECT_EQ(m[i], 0.0f) << i;
    EXPECT_FALSE(m.getDefinitelyIdentityMatrix());

    // A point on the near plane lands at depth 0, one on the far plane at 1.
    float clip[4];
    m.transformVect(clip, vector3df(0.0f, 0.0f, 1.0f));
    // At depth 1 elements 10 and 14 cancel out to 0. At depth 3000 they give 3000, which divided
    // by the fourth component 3000 is 1.
    EXPECT_NEAR(clip[2] / clip[3], 0.0f, 1e-6f);
    m.transformVect(clip, vector3df(0.0f, 0.0f, 3000.0f));
    EXPECT_NEAR(clip[2] / clip[3], 1.0f, 1e-6f);
}

TEST(Matrix4, OrthographicProjection)
{
    const float magnification = 2.0f;
    const float aspect = 1.5f;
    matrix4 m;
    // The width is 6 and the height 4, so the scales are 2 / 6 and 2 / 4. The depth range of 100
    // gives 0.01, and the near plane at 1 gives the offset -0.01.
    m.buildProjectionMatrixOrthoLH(2.0f * magnification * aspect, 2.0f * magnification, 1.0f,
                                   101.0f);
    EXPECT_FLOAT_EQ(m[0], 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(m[5], 0.5f);
    EXPECT_FLOAT_EQ(m[10], 0.01f);
    EXPECT_FLOAT_EQ(m[14], -0.01f);
    EXPECT_EQ(m[15], 1.0f);
    EXPECT_EQ(m[11], 0.0f);
}

TEST(Matrix4, CameraLookAt)
{
    const vector3df position(1.0f, 2.0f, 3.0f);
    matrix4 view;
    // The up vector has length 2 on purpose: the resulting axes must still have length 1.
    view.buildCameraLookAtMatrix(position, vector3df(1.0f, 2.0f, 13.0f),
                                 vector3df(0.0f, 2.0f, 0.0f));
    // Looking along +Z with +Y up, the right-hand axis is -X.
    const float expected[16] = {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, -2, -3, 1};
    // The last storage row is the negated dot product of each axis with the position, which gives
    // 1, -2 and -3.
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(view[i], expected[i]) << i;

    vector3df ahead(1.0f, 2.0f, 8.0f);
    view.transformVect(ahead);
    // A point 5 units in front of the camera ends up on the depth axis at 5.
    EXPECT_TRUE(ahead.equals(vector3df(0.0f, 0.0f, 5.0f)));

    // An up vector along the view direction gives zero x and y axes, never NaN.
    matrix4 degenerate;
    // View direction and up vector are both +Y, so their cross product has length zero, and
    // dividing by that length would give NaN.
    degenerate.buildCameraLookAtMatrix(position, vector3df(1.0f, 5.0f, 3.0f),
                                       vector3df(0.0f, 1.0f, 0.0f));
    for (int i = 0; i < 16; ++i)
        EXPECT_FALSE(std::isnan(degenerate[i])) << i;
}

TEST(Matrix4, TextureTranslateAndTransposeKeepTheirElements)
{
    matrix4 texture = IdentityMatrix;
    texture.setTextureTranslate(0.25f, -0.5f);
    // The offset goes into elements 8 and 9, not into the translation elements 12 and 13.
    EXPECT_EQ(texture[8], 0.25f);
    EXPECT_EQ(texture[9], -0.5f);
    EXPECT_FALSE(texture.getDefinitelyIdentityMatrix());

    const matrix4 sample = affineSample();
    const matrix4 transposed = sample.getTransposed();
    EXPECT_EQ(transposed[1], sample[4]);
    EXPECT_EQ(transposed[12], sample[3]);
    // Transposing moves elements without arithmetic, so doing it twice must restore the exact
    // bits.
    EXPECT_TRUE(sameBits(transposed.getTransposed(), sample));
}

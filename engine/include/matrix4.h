// The 4 by 4 transformation matrix with its identity flag.
//
// Storage is the layout OpenGL loads: element (row r, column c) of the
// column-vector convention is M[c * 4 + r], the translation is M[12], M[13],
// M[14]. A point p maps to x' = p.x M[0] + p.y M[4] + p.z M[8] + M[12], y'
// and z' likewise with M[1..] and M[2..], w' with M[3], M[7], M[11], M[15].
// The product A * B applies B first.
#pragma once

#include "aabbox3d.h"
#include "irrMath.h"
#include "vector3d.h"

#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace irr
{
namespace core
{

template <class T> class CMatrix4
{
public:
    // The identity, flagged as such.
    constexpr CMatrix4()
        : M{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, definitelyIdentity(true)
    {
    }

    // Reading or writing an element through a non-const access clears the flag.
    T& operator[](u32 index)
    {
        definitelyIdentity = false;
        return M[index];
    }
    const T& operator[](u32 index) const { return M[index]; }

    T* pointer()
    {
        definitelyIdentity = false;
        return M;
    }
    const T* pointer() const { return M; }

    // Sets all sixteen elements in storage order and clears the flag.
    CMatrix4& setM(const T* elements)
    {
        for (int i = 0; i < 16; ++i)
            M[i] = elements[i];
        definitelyIdentity = false;
        return *this;
    }

    // Exact comparison of the elements.
    bool operator==(const CMatrix4& other) const
    {
        if (definitelyIdentity && other.definitelyIdentity)
            return true;
        for (int i = 0; i < 16; ++i)
        {
            if (M[i] != other.M[i])
                return false;
        }
        return true;
    }
    bool operator!=(const CMatrix4& other) const { return !(*this == other); }

    bool equals(const CMatrix4& other, T tolerance = roundingError<T>()) const
    {
        for (int i = 0; i < 16; ++i)
        {
            if (!core::equals(M[i], other.M[i], tolerance))
                return false;
        }
        return true;
    }

    CMatrix4& makeIdentity()
    {
        *this = CMatrix4();
        return *this;
    }

    // True at once when flagged; otherwise true when the diagonal lies within
    // the tolerance of 1 and every other element within the tolerance of 0, in
    // which case the flag is set (also on a const matrix).
    bool isIdentity() const
    {
        if (definitelyIdentity)
            return true;
        for (int column = 0; column < 4; ++column)
        {
            for (int row = 0; row < 4; ++row)
            {
                const T expected = row == column ? T(1) : T(0);
                if (!core::equals(M[column * 4 + row], expected))
                    return false;
            }
        }
        definitelyIdentity = true;
        return true;
    }

    bool getDefinitelyIdentityMatrix() const { return definitelyIdentity; }
    void setDefinitelyIdentityMatrix(bool isDefinitelyIdentity)
    {
        definitelyIdentity = isDefinitelyIdentity;
    }

    // this = this * other. An operand that is the identity (flag or test) is
    // short-cut: nothing changes, or this becomes a copy of other.
    CMatrix4& operator*=(const CMatrix4& other)
    {
        if (other.isIdentity())
            return *this;
        if (isIdentity())
            return *this = other;
        const CMatrix4 left = *this;
        const CMatrix4 right = other;
        return setbyproduct_nocheck(left, right);
    }

    // Looks at the flags only: a flagged operand gives a copy of the other.
    CMatrix4 operator*(const CMatrix4& other) const
    {
        if (definitelyIdentity)
            return other;
        if (other.definitelyIdentity)
            return *this;
        CMatrix4 product(noInitialisation);
        return product.setbyproduct_nocheck(*this, other);
    }

    CMatrix4 operator*(T scalar) const
    {
        CMatrix4 scaled(noInitialisation);
        for (int i = 0; i < 16; ++i)
            scaled.M[i] = M[i] * scalar;
        return scaled;
    }

    // this = a * b in full, the flag cleared; neither operand may be this matrix.
    CMatrix4& setbyproduct_nocheck(const CMatrix4& a, const CMatrix4& b)
    {
        for (int column = 0; column < 4; ++column)
        {
            for (int row = 0; row < 4; ++row)
            {
                M[column * 4 + row] =
                    a.M[row] * b.M[column * 4] + a.M[4 + row] * b.M[column * 4 + 1] +
                    a.M[8 + row] * b.M[column * 4 + 2] + a.M[12 + row] * b.M[column * 4 + 3];
            }
        }
        definitelyIdentity = false;
        return *this;
    }

    // this = a * b, copying the other operand when one is flagged identity.
    CMatrix4& setbyproduct(const CMatrix4& a, const CMatrix4& b)
    {
        if (a.definitelyIdentity)
            return *this = b;
        if (b.definitelyIdentity)
            return *this = a;
        const CMatrix4 left = a;
        const CMatrix4 right = b;
        return setbyproduct_nocheck(left, right);
    }

    // out = this * other taken as affine matrices (bottom row 0, 0, 0, 1), so
    // other is applied first; a flagged operand gives a copy of the other.
    void mult34(const CMatrix4& other, CMatrix4& out) const
    {
        if (definitelyIdentity)
        {
            out = other;
            return;
        }
        if (other.definitelyIdentity)
        {
            out = *this;
            return;
        }
#if defined(__SSE2__)
        if constexpr (std::is_same_v<T, f32>)
        {
            mult34Sse(M, other.M, out.M);
            out.definitelyIdentity = false;
            return;
        }
#endif
        const CMatrix4 a = *this;
        const CMatrix4 b = other;
        for (int column = 0; column < 4; ++column)
        {
            for (int row = 0; row < 3; ++row)
            {
                T value = a.M[row] * b.M[column * 4] + a.M[4 + row] * b.M[column * 4 + 1] +
                          a.M[8 + row] * b.M[column * 4 + 2];
                if (column == 3)
                    value += a.M[12 + row];
                out.M[column * 4 + row] = value;
            }
        }
        out.M[3] = 0;
        out.M[7] = 0;
        out.M[11] = 0;
        out.M[15] = 1;
        out.definitelyIdentity = false;
    }

    // The inverse by cofactors. An identity (flag or test) copies itself to
    // out. When the magnitude of the determinant is at most the tolerance the
    // matrix counts as singular: false, and out is left as it was.
    bool getInverse(CMatrix4& out) const
    {
        if (isIdentity())
        {
            out = *this;
            return true;
        }
        // Storage read as rows: the inverse of the transpose is the transpose
        // of the inverse, so the result lands in the same layout.
        const T* m = M;
        const T s0 = m[0] * m[5] - m[4] * m[1];
        const T s1 = m[0] * m[6] - m[4] * m[2];
        const T s2 = m[0] * m[7] - m[4] * m[3];
        const T s3 = m[1] * m[6] - m[5] * m[2];
        const T s4 = m[1] * m[7] - m[5] * m[3];
        const T s5 = m[2] * m[7] - m[6] * m[3];
        const T c5 = m[10] * m[15] - m[14] * m[11];
        const T c4 = m[9] * m[15] - m[13] * m[11];
        const T c3 = m[9] * m[14] - m[13] * m[10];
        const T c2 = m[8] * m[15] - m[12] * m[11];
        const T c1 = m[8] * m[14] - m[12] * m[10];
        const T c0 = m[8] * m[13] - m[12] * m[9];
        const T determinant = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
        if (iszero(determinant))
            return false;
        const T inverse = T(1) / determinant;
        out.M[0] = (m[5] * c5 - m[6] * c4 + m[7] * c3) * inverse;
        out.M[1] = (-m[1] * c5 + m[2] * c4 - m[3] * c3) * inverse;
        out.M[2] = (m[13] * s5 - m[14] * s4 + m[15] * s3) * inverse;
        out.M[3] = (-m[9] * s5 + m[10] * s4 - m[11] * s3) * inverse;
        out.M[4] = (-m[4] * c5 + m[6] * c2 - m[7] * c1) * inverse;
        out.M[5] = (m[0] * c5 - m[2] * c2 + m[3] * c1) * inverse;
        out.M[6] = (-m[12] * s5 + m[14] * s2 - m[15] * s1) * inverse;
        out.M[7] = (m[8] * s5 - m[10] * s2 + m[11] * s1) * inverse;
        out.M[8] = (m[4] * c4 - m[5] * c2 + m[7] * c0) * inverse;
        out.M[9] = (-m[0] * c4 + m[1] * c2 - m[3] * c0) * inverse;
        out.M[10] = (m[12] * s4 - m[13] * s2 + m[15] * s0) * inverse;
        out.M[11] = (-m[8] * s4 + m[9] * s2 - m[11] * s0) * inverse;
        out.M[12] = (-m[4] * c3 + m[5] * c1 - m[6] * c0) * inverse;
        out.M[13] = (m[0] * c3 - m[1] * c1 + m[2] * c0) * inverse;
        out.M[14] = (-m[12] * s3 + m[13] * s1 - m[14] * s0) * inverse;
        out.M[15] = (m[8] * s3 - m[9] * s1 + m[10] * s0) * inverse;
        out.definitelyIdentity = false;
        return true;
    }

    // Inverts in place; a singular matrix stays as it is and gives false.
    bool makeInverse()
    {
        CMatrix4 inverse(noInitialisation);
        if (!getInverse(inverse))
            return false;
        *this = inverse;
        return true;
    }

    CMatrix4 getTransposed() const
    {
        CMatrix4 transposed(noInitialisation);
        for (int column = 0; column < 4; ++column)
        {
            for (int row = 0; row < 4; ++row)
                transposed.M[row * 4 + column] = M[column * 4 + row];
        }
        transposed.definitelyIdentity = definitelyIdentity;
        return transposed;
    }

    CMatrix4& setTranslation(const vector3d<T>& translation)
    {
        M[12] = translation.X;
        M[13] = translation.Y;
        M[14] = translation.Z;
        definitelyIdentity = false;
        return *this;
    }
    CMatrix4& setInverseTranslation(const vector3d<T>& translation)
    {
        return setTranslation(-translation);
    }
    constexpr vector3d<T> getTranslation() const
    {
        return vector3d<T>(M[12], M[13], M[14]);
    }

    // Sets the diagonal of the 3 by 3 block (the other elements stay).
    CMatrix4& setScale(const vector3d<T>& scale)
    {
        M[0] = scale.X;
        M[5] = scale.Y;
        M[10] = scale.Z;
        definitelyIdentity = false;
        return *this;
    }
    CMatrix4& setScale(T scale)
    {
        return setScale(vector3d<T>(scale, scale, scale));
    }

    // The lengths of the three storage rows of the 3 by 3 block.
    vector3d<T> getScale() const
    {
        return vector3d<T>(vector3d<T>(M[0], M[1], M[2]).getLength(),
                           vector3d<T>(M[4], M[5], M[6]).getLength(),
                           vector3d<T>(M[8], M[9], M[10]).getLength());
    }

    // The 3 by 3 block becomes the rotation about x, then y, then z by the
    // angles in radians (Rz * Ry * Rx), sines and cosines in double precision;
    // the rotation (0, 0, a) has M[0] = cos a, M[1] = sin a, M[4] = -sin a,
    // M[5] = cos a. The rest of the matrix stays.
    CMatrix4& setRotationRadians(const vector3d<T>& rotation)
    {
        const f64 cx = std::cos(static_cast<f64>(rotation.X));
        const f64 sx = std::sin(static_cast<f64>(rotation.X));
        const f64 cy = std::cos(static_cast<f64>(rotation.Y));
        const f64 sy = std::sin(static_cast<f64>(rotation.Y));
        const f64 cz = std::cos(static_cast<f64>(rotation.Z));
        const f64 sz = std::sin(static_cast<f64>(rotation.Z));
        M[0] = static_cast<T>(cz * cy);
        M[1] = static_cast<T>(sz * cy);
        M[2] = static_cast<T>(-sy);
        M[4] = static_cast<T>(cz * sy * sx - sz * cx);
        M[5] = static_cast<T>(sz * sy * sx + cz * cx);
        M[6] = static_cast<T>(cy * sx);
        M[8] = static_cast<T>(cz * sy * cx + sz * sx);
        M[9] = static_cast<T>(sz * sy * cx - cz * sx);
        M[10] = static_cast<T>(cy * cx);
        definitelyIdentity = false;
        return *this;
    }

    CMatrix4& setRotationDegrees(const vector3d<T>& rotation)
    {
        return setRotationRadians(rotation * DEGTORAD);
    }

    // The angles in degrees, 0 to 360, that setRotationDegrees would take to
    // build this rotation: Y = -asin(M[2]); with C = cos Y above 1e-8 in
    // magnitude X = atan2(M[6] / C, M[10] / C) and Z = atan2(M[1] / C, M[0] / C),
    // else X = 0 and Z = atan2(-M[4], M[5]). Scale is not removed.
    vector3d<T> getRotationDegrees() const
    {
        // Rounding can push a unit element just past 1, where asin has no value.
        const f64 sine = clamp(static_cast<f64>(M[2]), -1.0, 1.0);
        const f64 y = -std::asin(sine);
        const f64 c = std::cos(y);
        f64 x = 0.0;
        f64 z = 0.0;
        if (std::fabs(c) > 1e-8)
        {
            const f64 inverse = 1.0 / c;
            x = std::atan2(M[6] * inverse, M[10] * inverse);
            z = std::atan2(M[1] * inverse, M[0] * inverse);
        }
        else
        {
            z = std::atan2(-static_cast<f64>(M[4]), static_cast<f64>(M[5]));
        }
        return vector3d<T>(toPositiveDegrees(x), toPositiveDegrees(y), toPositiveDegrees(z));
    }

    // Transforms a point; w' is dropped (no division).
    void transformVect(vector3d<T>& point) const
    {
        const vector3d<T> in = point;
        transformVect(point, in);
    }
    void transformVect(vector3d<T>& out, const vector3d<T>& in) const
    {
        out.X = in.X * M[0] + in.Y * M[4] + in.Z * M[8] + M[12];
        out.Y = in.X * M[1] + in.Y * M[5] + in.Z * M[9] + M[13];
        out.Z = in.X * M[2] + in.Y * M[6] + in.Z * M[10] + M[14];
    }
    // Transforms the point (in, 1) into the four components x', y', z', w'.
    void transformVect(T* out, const vector3d<T>& in) const
    {
        for (int row = 0; row < 4; ++row)
            out[row] = in.X * M[row] + in.Y * M[4 + row] + in.Z * M[8 + row] + M[12 + row];
    }

    // Transforms a direction: the 3 by 3 block only.
    void rotateVect(vector3d<T>& direction) const
    {
        const vector3d<T> in = direction;
        rotateVect(direction, in);
    }
    void rotateVect(vector3d<T>& out, const vector3d<T>& in) const
    {
        out.X = in.X * M[0] + in.Y * M[4] + in.Z * M[8];
        out.Y = in.X * M[1] + in.Y * M[5] + in.Z * M[9];
        out.Z = in.X * M[2] + in.Y * M[6] + in.Z * M[10];
    }
    // Transforms a direction by the transposed 3 by 3 block, which undoes a
    // pure rotation.
    void inverseRotateVect(vector3d<T>& direction) const
    {
        const vector3d<T> in = direction;
        direction.X = in.X * M[0] + in.Y * M[1] + in.Z * M[2];
        direction.Y = in.X * M[4] + in.Y * M[5] + in.Z * M[6];
        direction.Z = in.X * M[8] + in.Y * M[9] + in.Z * M[10];
    }
    void translateVect(vector3d<T>& point) const
    {
        point.X += M[12];
        point.Y += M[13];
        point.Z += M[14];
    }

    // Multiplies the column vector (x, y, z, w) in place.
    void multiplyWith1x4Matrix(T* vector) const
    {
        const T in[4] = {vector[0], vector[1], vector[2], vector[3]};
        for (int row = 0; row < 4; ++row)
        {
            vector[row] =
                in[0] * M[row] + in[1] * M[4 + row] + in[2] * M[8 + row] + in[3] * M[12 + row];
        }
    }

    // The smallest box holding the transformed box: starting at the
    // translation, each output axis i gains, for each input axis j, the smaller
    // of M[4j + i] * min[j] and M[4j + i] * max[j] on its minimum and the larger
    // on its maximum.
    void transformBoxEx(aabbox3d<T>& box) const
    {
        transformBoxEx(box, box);
    }

    // The same from one box into another; in and out may be one box.
    void transformBoxEx(const aabbox3d<T>& in, aabbox3d<T>& box) const
    {
#if defined(__SSE2__)
        if constexpr (std::is_same_v<T, f32>)
        {
            transformBoxExSse(M, in, box);
            return;
        }
#endif
        const T inMin[3] = {in.MinEdge.X, in.MinEdge.Y, in.MinEdge.Z};
        const T inMax[3] = {in.MaxEdge.X, in.MaxEdge.Y, in.MaxEdge.Z};
        T outMin[3] = {M[12], M[13], M[14]};
        T outMax[3] = {M[12], M[13], M[14]};
        for (int i = 0; i < 3; ++i)
        {
            for (int j = 0; j < 3; ++j)
            {
                const T element = M[j * 4 + i];
                const T a = element * inMin[j];
                const T b = element * inMax[j];
                outMin[i] += a < b ? a : b;
                outMax[i] += a < b ? b : a;
            }
        }
        box.MinEdge.set(outMin[0], outMin[1], outMin[2]);
        box.MaxEdge.set(outMax[0], outMax[1], outMax[2]);
    }

    // Transforms both corners and repairs the result; exact only for
    // transforms that keep the axes (translation, scale, quarter turns).
    void transformBox(aabbox3d<T>& box) const
    {
        transformVect(box.MinEdge);
        transformVect(box.MaxEdge);
        box.repair();
    }

    // Perspective projection, left-handed, depth mapped to 0..1:
    // h = 1 / tan(fovy / 2) in double precision, M[0] = h / aspect, M[5] = h,
    // M[10] = far / (far - near), M[11] = 1, M[14] = -near far / (far - near).
    CMatrix4& buildProjectionMatrixPerspectiveFovLH(T fieldOfViewRadians, T aspectRatio, T zNear,
                                                    T zFar)
    {
        const f64 h = 1.0 / std::tan(static_cast<f64>(fieldOfViewRadians) * 0.5);
        clear();
        M[0] = static_cast<T>(h / aspectRatio);
        M[5] = static_cast<T>(h);
        M[10] = zFar / (zFar - zNear);
        M[11] = 1;
        M[14] = -(zNear * zFar) / (zFar - zNear);
        return *this;
    }

    // Orthographic projection of a view volume width by height, left-handed,
    // depth mapped to 0..1.
    CMatrix4& buildProjectionMatrixOrthoLH(T widthOfViewVolume, T heightOfViewVolume, T zNear,
                                           T zFar)
    {
        clear();
        M[0] = 2 / widthOfViewVolume;
        M[5] = 2 / heightOfViewVolume;
        M[10] = 1 / (zFar - zNear);
        M[14] = zNear / (zNear - zFar);
        M[15] = 1;
        return *this;
    }

    // The view matrix of a camera at the position looking at the target:
    // z = normalise(target - position) points forward, x = normalise(z x up)
    // to the right of a right-handed world, y = x x z (not normalised); vectors
    // of length 0 stay as they are. The caller keeps up away from z.
    CMatrix4& buildCameraLookAtMatrix(const vector3d<T>& position, const vector3d<T>& target,
                                      const vector3d<T>& upVector)
    {
        vector3d<T> z = target - position;
        z.normalize();
        vector3d<T> x = z.crossProduct(upVector);
        x.normalize();
        const vector3d<T> y = x.crossProduct(z);
        const vector3d<T> axes[3] = {x, y, z};
        for (int row = 0; row < 3; ++row)
        {
            M[row] = axes[row].X;
            M[4 + row] = axes[row].Y;
            M[8 + row] = axes[row].Z;
            M[12 + row] = -axes[row].dotProduct(position);
        }
        M[3] = 0;
        M[7] = 0;
        M[11] = 0;
        M[15] = 1;
        definitelyIdentity = false;
        return *this;
    }

    // A texture matrix's translation in u and v (elements 8 and 9).
    CMatrix4& setTextureTranslate(T u, T v)
    {
        M[8] = u;
        M[9] = v;
        definitelyIdentity = false;
        return *this;
    }
    // A texture matrix's scale in u and v (elements 0 and 5).
    CMatrix4& setTextureScale(T u, T v)
    {
        M[0] = u;
        M[5] = v;
        definitelyIdentity = false;
        return *this;
    }

    T M[16];

private:
#if defined(__SSE2__)
    // mult34 and transformBoxEx for floats, four rows at once: every element
    // is formed by the same operations in the same order, so the results are
    // the same bit for bit. All input is read before any output is written.
    static void mult34Sse(const f32* a, const f32* b, f32* m)
    {
        const __m128 axisX = _mm_loadu_ps(a);
        const __m128 axisY = _mm_loadu_ps(a + 4);
        const __m128 axisZ = _mm_loadu_ps(a + 8);
        const __m128 translation = _mm_loadu_ps(a + 12);
        // The bottom row is 0, 0, 0, 1 whatever the operands hold there.
        const __m128 rowsAboveBottom = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
        __m128 columns[4];
        for (int column = 0; column < 4; ++column)
        {
            const __m128 factors = _mm_loadu_ps(b + column * 4);
            const __m128 x = _mm_mul_ps(axisX, _mm_shuffle_ps(factors, factors, 0x00));
            const __m128 y = _mm_mul_ps(axisY, _mm_shuffle_ps(factors, factors, 0x55));
            const __m128 z = _mm_mul_ps(axisZ, _mm_shuffle_ps(factors, factors, 0xAA));
            columns[column] = _mm_add_ps(_mm_add_ps(x, y), z);
        }
        columns[3] = _mm_add_ps(columns[3], translation);
        for (int column = 0; column < 3; ++column)
            _mm_storeu_ps(m + column * 4, _mm_and_ps(columns[column], rowsAboveBottom));
        _mm_storeu_ps(m + 12, _mm_or_ps(_mm_and_ps(columns[3], rowsAboveBottom),
                                        _mm_set_ps(1.0f, 0.0f, 0.0f, 0.0f)));
    }

    static void transformBoxExSse(const f32* m, const aabbox3d<f32>& in, aabbox3d<f32>& box)
    {
        const f32 inMin[3] = {in.MinEdge.X, in.MinEdge.Y, in.MinEdge.Z};
        const f32 inMax[3] = {in.MaxEdge.X, in.MaxEdge.Y, in.MaxEdge.Z};
        __m128 outMin = _mm_loadu_ps(m + 12);
        __m128 outMax = outMin;
        for (int axis = 0; axis < 3; ++axis)
        {
            const __m128 column = _mm_loadu_ps(m + axis * 4);
            const __m128 low = _mm_mul_ps(column, _mm_set1_ps(inMin[axis]));
            const __m128 high = _mm_mul_ps(column, _mm_set1_ps(inMax[axis]));
            // min(low, high) is low < high ? low : high; max(high, low) is
            // low < high ? high : low.
            outMin = _mm_add_ps(outMin, _mm_min_ps(low, high));
            outMax = _mm_add_ps(outMax, _mm_max_ps(high, low));
        }
        f32 lanes[8];
        _mm_storeu_ps(lanes, outMin);
        _mm_storeu_ps(lanes + 4, outMax);
        box.MinEdge.set(lanes[0], lanes[1], lanes[2]);
        box.MaxEdge.set(lanes[4], lanes[5], lanes[6]);
    }
#endif

    enum NoInitialisation
    {
        noInitialisation
    };
    explicit CMatrix4(NoInitialisation) : definitelyIdentity(false) {}

    void clear()
    {
        for (int i = 0; i < 16; ++i)
            M[i] = 0;
        definitelyIdentity = false;
    }

    static T toPositiveDegrees(f64 radians)
    {
        f64 degrees = radians * RADTODEG64;
        if (degrees < 0.0)
            degrees += 360.0;
        return static_cast<T>(degrees);
    }

    // Set only while the matrix is surely the identity; the byte right after
    // the elements. The identity test sets it on const matrices too.
    mutable bool definitelyIdentity;
};

using matrix4 = CMatrix4<f32>;

// The identity, flagged.
inline const matrix4 IdentityMatrix;

} // namespace core
} // namespace irr

// The rotation quaternion (X, Y, Z, W), W the scalar part.
//
// Its matrix (getMatrix) has M[1] = 2XY - 2ZW and M[4] = 2XY + 2ZW: the
// transpose of the textbook column-vector rotation of the same quaternion.
// Assignment from a matrix is the exact inverse of getMatrix for rotations.
#pragma once

#include "irrMath.h"
#include "matrix4.h"
#include "vector3d.h"

namespace irr
{
namespace core
{

class quaternion
{
public:
    constexpr quaternion() : X(0), Y(0), Z(0), W(1) {}
    constexpr quaternion(f32 x, f32 y, f32 z, f32 w) : X(x), Y(y), Z(z), W(w) {}
    // From Euler angles in radians, as set(x, y, z).
    quaternion(f32 x, f32 y, f32 z) { set(x, y, z); }
    explicit quaternion(const vector3df& euler) { set(euler); }
    explicit quaternion(const matrix4& matrix) { *this = matrix; }

    // Exact comparison.
    constexpr bool operator==(const quaternion& other) const
    {
        return X == other.X && Y == other.Y && Z == other.Z && W == other.W;
    }
    constexpr bool operator!=(const quaternion& other) const { return !(*this == other); }

    // The rotation part of the matrix, by the largest of the trace and the
    // three diagonal elements, then normalised. Scale is not removed first.
    quaternion& operator=(const matrix4& matrix)
    {
        const f32* m = matrix.pointer();
        const f32 trace = m[0] + m[5] + m[10];
        if (trace > 0.0f)
        {
            const f32 s = std::sqrt(trace + 1.0f);
            const f32 k = 0.5f / s;
            W = s * 0.5f;
            X = k * (m[9] - m[6]);
            Y = k * (m[2] - m[8]);
            Z = k * (m[4] - m[1]);
        }
        else if (m[0] > m[5] && m[0] > m[10])
        {
            const f32 s = std::sqrt(m[0] + 1.0f - m[5] - m[10]);
            const f32 k = 0.5f / s;
            X = s * 0.5f;
            Y = k * (m[1] + m[4]);
            Z = k * (m[8] + m[2]);
            W = k * (m[9] - m[6]);
        }
        else if (m[5] > m[10])
        {
            const f32 s = std::sqrt(m[5] + 1.0f - m[0] - m[10]);
            const f32 k = 0.5f / s;
            Y = s * 0.5f;
            X = k * (m[1] + m[4]);
            Z = k * (m[6] + m[9]);
            W = k * (m[2] - m[8]);
        }
        else
        {
            const f32 s = std::sqrt(m[10] + 1.0f - m[0] - m[5]);
            const f32 k = 0.5f / s;
            Z = s * 0.5f;
            X = k * (m[2] + m[8]);
            Y = k * (m[6] + m[9]);
            W = k * (m[4] - m[1]);
        }
        return normalize();
    }

    constexpr quaternion operator+(const quaternion& other) const
    {
        return quaternion(X + other.X, Y + other.Y, Z + other.Z, W + other.W);
    }
    constexpr quaternion operator*(f32 scalar) const
    {
        return quaternion(X * scalar, Y * scalar, Z * scalar, W * scalar);
    }
    quaternion& operator*=(f32 scalar)
    {
        X *= scalar;
        Y *= scalar;
        Z *= scalar;
        W *= scalar;
        return *this;
    }

    // The Hamilton product: (a * b).getMatrix() equals b.getMatrix() * a.getMatrix().
    constexpr quaternion operator*(const quaternion& other) const
    {
        return quaternion(W * other.X + X * other.W + Y * other.Z - Z * other.Y,
                          W * other.Y - X * other.Z + Y * other.W + Z * other.X,
                          W * other.Z + X * other.Y - Y * other.X + Z * other.W,
                          W * other.W - X * other.X - Y * other.Y - Z * other.Z);
    }
    quaternion& operator*=(const quaternion& other) { return *this = *this * other; }

    constexpr f32 dotProduct(const quaternion& other) const
    {
        return X * other.X + Y * other.Y + Z * other.Z + W * other.W;
    }

    quaternion& set(f32 x, f32 y, f32 z, f32 w)
    {
        X = x;
        Y = y;
        Z = z;
        W = w;
        return *this;
    }

    // From Euler angles in radians (about x, then y, then z), half-angle sines
    // and cosines in double precision, rounded to float, then normalised.
    quaternion& set(f32 x, f32 y, f32 z)
    {
        const f64 sr = std::sin(x * 0.5);
        const f64 cr = std::cos(x * 0.5);
        const f64 sp = std::sin(y * 0.5);
        const f64 cp = std::cos(y * 0.5);
        const f64 sy = std::sin(z * 0.5);
        const f64 cy = std::cos(z * 0.5);
        X = static_cast<f32>(sr * cp * cy - cr * sp * sy);
        Y = static_cast<f32>(cr * sp * cy + sr * cp * sy);
        Z = static_cast<f32>(cr * cp * sy - sr * sp * cy);
        W = static_cast<f32>(cr * cp * cy + sr * sp * sy);
        return normalize();
    }
    quaternion& set(const vector3df& euler) { return set(euler.X, euler.Y, euler.Z); }

    // The Euler angles in radians that set(x, y, z) takes to give this rotation.
    void toEuler(vector3df& euler) const
    {
        const f64 x = X;
        const f64 y = Y;
        const f64 z = Z;
        const f64 w = W;
        euler.X = static_cast<f32>(std::atan2(2.0 * (y * z + w * x), 1.0 - 2.0 * (x * x + y * y)));
        euler.Y = static_cast<f32>(std::asin(clamp(2.0 * (w * y - x * z), -1.0, 1.0)));
        euler.Z = static_cast<f32>(std::atan2(2.0 * (x * y + w * z), 1.0 - 2.0 * (y * y + z * z)));
    }

    // Multiplies all four by 1 / sqrt(X^2 + Y^2 + Z^2 + W^2) unless that sum
    // is exactly 1.
    quaternion& normalize()
    {
        const f32 lengthSquared = X * X + Y * Y + Z * Z + W * W;
        // A zero quaternion has no direction; scaling it would fill it with NaN.
        if (lengthSquared == 1.0f || lengthSquared == 0.0f)
            return *this;
        return *this *= 1.0f / std::sqrt(lengthSquared);
    }

    quaternion& makeIdentity() { return set(0.0f, 0.0f, 0.0f, 1.0f); }
    constexpr bool isIdentity() const { return X == 0 && Y == 0 && Z == 0 && W == 1; }

    // The conjugate: the inverse of a unit quaternion.
    quaternion& makeInverse()
    {
        X = -X;
        Y = -Y;
        Z = -Z;
        return *this;
    }

    // The rotation matrix: translation 0, M[15] = 1, flag cleared; the
    // quaternion is used as it is, not normalised.
    matrix4 getMatrix() const
    {
        matrix4 matrix;
        getMatrix(matrix);
        return matrix;
    }
    void getMatrix(matrix4& matrix) const
    {
        f32* m = matrix.pointer();
        m[0] = 1.0f - 2.0f * Y * Y - 2.0f * Z * Z;
        m[1] = 2.0f * X * Y - 2.0f * Z * W;
        m[2] = 2.0f * X * Z + 2.0f * Y * W;
        m[3] = 0.0f;
        m[4] = 2.0f * X * Y + 2.0f * Z * W;
        m[5] = 1.0f - 2.0f * X * X - 2.0f * Z * Z;
        m[6] = 2.0f * Y * Z - 2.0f * X * W;
        m[7] = 0.0f;
        m[8] = 2.0f * X * Z - 2.0f * Y * W;
        m[9] = 2.0f * Y * Z + 2.0f * X * W;
        m[10] = 1.0f - 2.0f * X * X - 2.0f * Y * Y;
        m[11] = 0.0f;
        m[12] = 0.0f;
        m[13] = 0.0f;
        m[14] = 0.0f;
        m[15] = 1.0f;
    }

    // Spherical interpolation from q1 (time 0) to q2 (time 1). When the two
    // point apart (negative dot product) q1 is negated first; nearly equal
    // rotations (1 - dot below 0.05) are mixed linearly. Not normalised.
    quaternion& slerp(quaternion q1, const quaternion& q2, f32 time)
    {
        f32 cosine = q1.dotProduct(q2);
        if (cosine < 0.0f)
        {
            q1 *= -1.0f;
            cosine = -cosine;
        }
        f32 first = 1.0f - time;
        f32 second = time;
        if (1.0f - cosine >= 0.05f)
        {
            const f32 theta = std::acos(cosine);
            const f32 inverseSine = 1.0f / std::sin(theta);
            first = std::sin(theta * (1.0f - time)) * inverseSine;
            second = std::sin(theta * time) * inverseSine;
        }
        return *this = q1 * first + q2 * second;
    }

    // The rotation by the angle in radians about the unit axis.
    quaternion& fromAngleAxis(f32 angle, const vector3df& axis)
    {
        const f32 half = 0.5f * angle;
        const f32 sine = std::sin(half);
        return set(axis.X * sine, axis.Y * sine, axis.Z * sine, std::cos(half));
    }

    // The angle in radians (0 to 2 pi) and unit axis of a unit quaternion; the
    // identity gives angle 0 about (0, 1, 0).
    void toAngleAxis(f32& angle, vector3df& axis) const
    {
        const f32 lengthSquared = X * X + Y * Y + Z * Z;
        if (iszero(lengthSquared) || W > 1.0f || W < -1.0f)
        {
            angle = 0.0f;
            axis.set(0.0f, 1.0f, 0.0f);
            return;
        }
        const f32 inverse = 1.0f / std::sqrt(lengthSquared);
        angle = 2.0f * std::acos(W);
        axis.set(X * inverse, Y * inverse, Z * inverse);
    }

    // The shortest rotation from one direction to the other: with unit
    // directions f, t and c = f . t, vector part (f x t) / s and scalar part
    // s / 2, s = sqrt(2 (1 + c)); the identity when c >= 1.
    quaternion& rotationFromTo(vector3df from, vector3df to)
    {
        from.normalize();
        to.normalize();
        const f32 cosine = from.dotProduct(to);
        if (cosine >= 1.0f)
            return makeIdentity();
        // Opposite directions have no single shortest turn, and s would be 0:
        // turn half a revolution about an axis at right angles to both.
        if (cosine <= -1.0f + ROUNDING_ERROR_f32)
        {
            vector3df axis = vector3df(1.0f, 0.0f, 0.0f).crossProduct(from);
            if (axis.getLengthSQ() < ROUNDING_ERROR_f32)
                axis = vector3df(0.0f, 1.0f, 0.0f).crossProduct(from);
            axis.normalize();
            return set(axis.X, axis.Y, axis.Z, 0.0f);
        }
        const f32 s = std::sqrt(2.0f * (1.0f + cosine));
        const vector3df axis = from.crossProduct(to) * (1.0f / s);
        return set(axis.X, axis.Y, axis.Z, s * 0.5f);
    }

    f32 X;
    f32 Y;
    f32 Z;
    f32 W;
};

} // namespace core
} // namespace irr

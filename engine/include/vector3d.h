// A 3D vector of any coordinate type.
#pragma once

#include "irrMath.h"

#include <type_traits>

namespace irr
{
namespace core
{

template <class T> class vector3d
{
public:
    constexpr vector3d() : X(0), Y(0), Z(0) {}
    constexpr vector3d(T x, T y, T z) : X(x), Y(y), Z(z) {}
    explicit constexpr vector3d(T all) : X(all), Y(all), Z(all) {}

    constexpr vector3d operator-() const { return vector3d(-X, -Y, -Z); }

    constexpr vector3d operator+(const vector3d& other) const
    {
        return vector3d(X + other.X, Y + other.Y, Z + other.Z);
    }
    constexpr vector3d operator-(const vector3d& other) const
    {
        return vector3d(X - other.X, Y - other.Y, Z - other.Z);
    }
    constexpr vector3d operator*(const vector3d& other) const
    {
        return vector3d(X * other.X, Y * other.Y, Z * other.Z);
    }
    constexpr vector3d operator/(const vector3d& other) const
    {
        return vector3d(X / other.X, Y / other.Y, Z / other.Z);
    }
    constexpr vector3d operator*(T scalar) const
    {
        return vector3d(X * scalar, Y * scalar, Z * scalar);
    }
    constexpr vector3d operator/(T scalar) const
    {
        return vector3d(X / scalar, Y / scalar, Z / scalar);
    }

    vector3d& operator+=(const vector3d& other)
    {
        X += other.X;
        Y += other.Y;
        Z += other.Z;
        return *this;
    }
    vector3d& operator-=(const vector3d& other)
    {
        X -= other.X;
        Y -= other.Y;
        Z -= other.Z;
        return *this;
    }
    vector3d& operator*=(const vector3d& other)
    {
        X *= other.X;
        Y *= other.Y;
        Z *= other.Z;
        return *this;
    }
    vector3d& operator/=(const vector3d& other)
    {
        X /= other.X;
        Y /= other.Y;
        Z /= other.Z;
        return *this;
    }
    vector3d& operator*=(T scalar)
    {
        X *= scalar;
        Y *= scalar;
        Z *= scalar;
        return *this;
    }
    vector3d& operator/=(T scalar)
    {
        X /= scalar;
        Y /= scalar;
        Z /= scalar;
        return *this;
    }

    // Equal within the coordinate type's tolerance per component.
    constexpr bool operator==(const vector3d& other) const { return equals(other); }
    constexpr bool operator!=(const vector3d& other) const { return !equals(other); }

    // Lexicographic order (X, then Y, then Z), for sorted containers.
    constexpr bool operator<(const vector3d& other) const
    {
        if (X != other.X)
            return X < other.X;
        if (Y != other.Y)
            return Y < other.Y;
        return Z < other.Z;
    }

    constexpr bool equals(const vector3d& other, T tolerance = roundingError<T>()) const
    {
        return core::equals(X, other.X, tolerance) && core::equals(Y, other.Y, tolerance) &&
               core::equals(Z, other.Z, tolerance);
    }

    vector3d& set(T x, T y, T z)
    {
        X = x;
        Y = y;
        Z = z;
        return *this;
    }

    constexpr T getLengthSQ() const { return X * X + Y * Y + Z * Z; }
    T getLength() const
    {
        if constexpr (std::is_same_v<T, f32>)
            return std::sqrt(getLengthSQ());
        else
            return static_cast<T>(std::sqrt(static_cast<f64>(getLengthSQ())));
    }
    constexpr T dotProduct(const vector3d& other) const
    {
        return X * other.X + Y * other.Y + Z * other.Z;
    }
    T getDistanceFrom(const vector3d& other) const { return (*this - other).getLength(); }
    constexpr T getDistanceFromSQ(const vector3d& other) const
    {
        return (*this - other).getLengthSQ();
    }

    // this x other, by the right-hand rule on the components.
    constexpr vector3d crossProduct(const vector3d& other) const
    {
        return vector3d(Y * other.Z - Z * other.Y, Z * other.X - X * other.Z,
                        X * other.Y - Y * other.X);
    }

    // Multiplies every component by 1 / sqrt(squared length); a vector of
    // length 0 stays unchanged.
    vector3d& normalize()
    {
        if constexpr (std::is_floating_point_v<T>)
        {
            const T lengthSquared = getLengthSQ();
            if (lengthSquared == T(0))
                return *this;
            const T inverse = T(1) / std::sqrt(lengthSquared);
            X *= inverse;
            Y *= inverse;
            Z *= inverse;
        }
        else
        {
            const f32 lengthSquared = static_cast<f32>(getLengthSQ());
            if (lengthSquared == 0.0f)
                return *this;
            const f32 inverse = 1.0f / std::sqrt(lengthSquared);
            X = static_cast<T>(static_cast<f32>(X) * inverse);
            Y = static_cast<T>(static_cast<f32>(Y) * inverse);
            Z = static_cast<T>(static_cast<f32>(Z) * inverse);
        }
        return *this;
    }

    // Keeps the direction; a vector of length 0 stays unchanged.
    vector3d& setLength(T length)
    {
        normalize();
        return *this *= length;
    }

    vector3d& invert()
    {
        X = -X;
        Y = -Y;
        Z = -Z;
        return *this;
    }

    // Turns the vector by the angle in degrees about the axis through the
    // centre parallel to Y (XZ), to Z (XY) or to X (YZ).
    void rotateXZBy(f64 degrees, const vector3d& center = vector3d())
    {
        rotatePair(degrees, X, Z, center.X, center.Z);
    }
    void rotateXYBy(f64 degrees, const vector3d& center = vector3d())
    {
        rotatePair(degrees, X, Y, center.X, center.Y);
    }
    void rotateYZBy(f64 degrees, const vector3d& center = vector3d())
    {
        rotatePair(degrees, Y, Z, center.Y, center.Z);
    }

    // other + t (this - other): t = 1 gives this vector, t = 0 the other.
    vector3d getInterpolated(const vector3d& other, f64 t) const
    {
        const f64 inverse = 1.0 - t;
        return vector3d(static_cast<T>(other.X * inverse + X * t),
                        static_cast<T>(other.Y * inverse + Y * t),
                        static_cast<T>(other.Z * inverse + Z * t));
    }

    // The quadratic curve through this vector (t = 0), the middle and the end (t = 1).
    vector3d getInterpolated_quadratic(const vector3d& middle, const vector3d& end, f64 t) const
    {
        const f64 inverse = 1.0 - t;
        const f64 first = inverse * inverse;
        const f64 second = 2.0 * t * inverse;
        const f64 third = t * t;
        return vector3d(static_cast<T>(X * first + middle.X * second + end.X * third),
                        static_cast<T>(Y * first + middle.Y * second + end.Y * third),
                        static_cast<T>(Z * first + middle.Z * second + end.Z * third));
    }

    // Sets this vector to a + t (b - a).
    vector3d& interpolate(const vector3d& a, const vector3d& b, f64 t)
    {
        X = static_cast<T>(a.X + (b.X - a.X) * t);
        Y = static_cast<T>(a.Y + (b.Y - a.Y) * t);
        Z = static_cast<T>(a.Z + (b.Z - a.Z) * t);
        return *this;
    }

    // True when this point lies on the segment between the two points, ends
    // included; the point is assumed to lie on their line.
    bool isBetweenPoints(const vector3d& begin, const vector3d& end) const
    {
        const T lengthSquared = (end - begin).getLengthSQ();
        return getDistanceFromSQ(begin) <= lengthSquared && getDistanceFromSQ(end) <= lengthSquared;
    }

    T X;
    T Y;
    T Z;

private:
    static void rotatePair(f64 degrees, T& first, T& second, T centerFirst, T centerSecond)
    {
        const f64 radians = degrees * DEGTORAD64;
        const f64 cosine = std::cos(radians);
        const f64 sine = std::sin(radians);
        const f64 a = static_cast<f64>(first - centerFirst);
        const f64 b = static_cast<f64>(second - centerSecond);
        first = static_cast<T>(a * cosine - b * sine) + centerFirst;
        second = static_cast<T>(a * sine + b * cosine) + centerSecond;
    }
};

// Scales each component by the scalar.
template <class S, class T>
requires std::is_arithmetic_v<S>
constexpr vector3d<T> operator*(S scalar, const vector3d<T>& vector)
{
    return vector * static_cast<T>(scalar);
}

using vector3df = vector3d<f32>;
using vector3di = vector3d<s32>;

} // namespace core
} // namespace irr

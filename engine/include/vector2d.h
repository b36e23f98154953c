// A 2D vector of any coordinate type.
#pragma once

#include "irrMath.h"

#include <type_traits>

namespace irr
{
namespace core
{

template <class T> class vector2d
{
public:
    constexpr vector2d() : X(0), Y(0) {}
    constexpr vector2d(T x, T y) : X(x), Y(y) {}
    explicit constexpr vector2d(T both) : X(both), Y(both) {}

    constexpr vector2d operator-() const { return vector2d(-X, -Y); }

    constexpr vector2d operator+(const vector2d& other) const
    {
        return vector2d(X + other.X, Y + other.Y);
    }
    constexpr vector2d operator-(const vector2d& other) const
    {
        return vector2d(X - other.X, Y - other.Y);
    }
    constexpr vector2d operator*(const vector2d& other) const
    {
        return vector2d(X * other.X, Y * other.Y);
    }
    constexpr vector2d operator/(const vector2d& other) const
    {
        return vector2d(X / other.X, Y / other.Y);
    }
    constexpr vector2d operator*(T scalar) const { return vector2d(X * scalar, Y * scalar); }
    constexpr vector2d operator/(T scalar) const { return vector2d(X / scalar, Y / scalar); }

    vector2d& operator+=(const vector2d& other)
    {
        X += other.X;
        Y += other.Y;
        return *this;
    }
    vector2d& operator-=(const vector2d& other)
    {
        X -= other.X;
        Y -= other.Y;
        return *this;
    }
    vector2d& operator*=(T scalar)
    {
        X *= scalar;
        Y *= scalar;
        return *this;
    }
    vector2d& operator/=(T scalar)
    {
        X /= scalar;
        Y /= scalar;
        return *this;
    }

    // Equal within the coordinate type's tolerance per component.
    constexpr bool operator==(const vector2d& other) const { return equals(other); }
    constexpr bool operator!=(const vector2d& other) const { return !equals(other); }

    // Lexicographic order (X first), for sorted containers.
    constexpr bool operator<(const vector2d& other) const
    {
        return X < other.X || (X == other.X && Y < other.Y);
    }

    constexpr bool equals(const vector2d& other, T tolerance = roundingError<T>()) const
    {
        return core::equals(X, other.X, tolerance) && core::equals(Y, other.Y, tolerance);
    }

    vector2d& set(T x, T y)
    {
        X = x;
        Y = y;
        return *this;
    }

    constexpr T getLengthSQ() const { return X * X + Y * Y; }
    T getLength() const { return static_cast<T>(std::sqrt(static_cast<f64>(getLengthSQ()))); }
    constexpr T dotProduct(const vector2d& other) const { return X * other.X + Y * other.Y; }
    T getDistanceFrom(const vector2d& other) const { return (*this - other).getLength(); }
    constexpr T getDistanceFromSQ(const vector2d& other) const
    {
        return (*this - other).getLengthSQ();
    }

    // A vector of length 0 stays unchanged.
    vector2d& normalize()
    {
        const f32 lengthSquared = static_cast<f32>(getLengthSQ());
        if (lengthSquared == 0.0f)
            return *this;
        const f32 inverse = 1.0f / std::sqrt(lengthSquared);
        X = static_cast<T>(static_cast<f32>(X) * inverse);
        Y = static_cast<T>(static_cast<f32>(Y) * inverse);
        return *this;
    }

    // Turns the vector counter-clockwise by the angle in degrees about the centre.
    vector2d& rotateBy(f64 degrees, const vector2d& center = vector2d())
    {
        const f64 radians = degrees * DEGTORAD64;
        const f64 cosine = std::cos(radians);
        const f64 sine = std::sin(radians);
        const f64 x = static_cast<f64>(X - center.X);
        const f64 y = static_cast<f64>(Y - center.Y);
        X = static_cast<T>(x * cosine - y * sine) + center.X;
        Y = static_cast<T>(x * sine + y * cosine) + center.Y;
        return *this;
    }

    // The angle of the vector in degrees, 0 to 360, counter-clockwise from +X.
    f64 getAngle() const
    {
        if (X == 0 && Y == 0)
            return 0.0;
        f64 angle = std::atan2(static_cast<f64>(Y), static_cast<f64>(X)) * RADTODEG64;
        if (angle < 0.0)
            angle += 360.0;
        return angle;
    }

    // The angle between the two vectors in degrees, 0 to 180.
    f64 getAngleWith(const vector2d& other) const
    {
        const f64 lengths =
            std::sqrt(static_cast<f64>(getLengthSQ()) * static_cast<f64>(other.getLengthSQ()));
        if (lengths == 0.0)
            return 0.0;
        const f64 cosine = clamp(static_cast<f64>(dotProduct(other)) / lengths, -1.0, 1.0);
        return std::acos(cosine) * RADTODEG64;
    }

    // True when this point lies on the segment between the two points, ends included;
    // the point is assumed to lie on their line.
    bool isBetweenPoints(const vector2d& begin, const vector2d& end) const
    {
        const T lengthSquared = (end - begin).getLengthSQ();
        return getDistanceFromSQ(begin) <= lengthSquared && getDistanceFromSQ(end) <= lengthSquared;
    }

    // other + t (this - other): t = 1 gives this vector, t = 0 the other.
    vector2d getInterpolated(const vector2d& other, f64 t) const
    {
        const f64 inverse = 1.0 - t;
        return vector2d(static_cast<T>(other.X * inverse + X * t),
                        static_cast<T>(other.Y * inverse + Y * t));
    }

    // Sets this vector to a + t (b - a).
    vector2d& interpolate(const vector2d& a, const vector2d& b, f64 t)
    {
        X = static_cast<T>(a.X + (b.X - a.X) * t);
        Y = static_cast<T>(a.Y + (b.Y - a.Y) * t);
        return *this;
    }

    T X;
    T Y;
};

template <class S, class T>
requires std::is_arithmetic_v<S>
constexpr vector2d<T> operator*(S scalar, const vector2d<T>& vector)
{
    return vector * static_cast<T>(scalar);
}

using vector2df = vector2d<f32>;
using vector2di = vector2d<s32>;

} // namespace core
} // namespace irr

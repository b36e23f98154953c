// A 2D point of any coordinate type.
#pragma once

#include "dimension2d.h"
#include "vector2d.h"

namespace irr
{
namespace core
{

// Holds an X and Y pair by value and does its arithmetic one coordinate at a time. Plain operators
// return a new point, while the compound ones and set() change this point and return it for
// chaining. Offsets can be another point or a dimension2d, whose Width goes with X and Height with
// Y. No range is enforced, so coordinates may be negative.
template <class T> class position2d
{
public:
    constexpr position2d() : X(0), Y(0) {}
    constexpr position2d(T x, T y) : X(x), Y(y) {}
    explicit constexpr position2d(const vector2d<T>& vector) : X(vector.X), Y(vector.Y) {}
    explicit constexpr position2d(const dimension2d<T>& size) : X(size.Width), Y(size.Height) {}

    constexpr vector2d<T> toVector() const { return vector2d<T>(X, Y); }

    constexpr bool operator==(const position2d& other) const
    {
        // Equality is whatever core::equals decides for T, and operator!= inherits it by negation.
        return core::equals(X, other.X) && core::equals(Y, other.Y);
    }
    constexpr bool operator!=(const position2d& other) const { return !(*this == other); }

    constexpr position2d operator-() const { return position2d(-X, -Y); }
    constexpr position2d operator+(const position2d& other) const
    {
        return position2d(X + other.X, Y + other.Y);
    }
    constexpr position2d operator-(const position2d& other) const
    {
        return position2d(X - other.X, Y - other.Y);
    }
    constexpr position2d operator+(const dimension2d<T>& size) const
    {
        // rect derives its lower-right corner this way: (10, 20) plus a 30 by 40 size gives (40,
        // 60).
        return position2d(X + size.Width, Y + size.Height);
    }
    constexpr position2d operator-(const dimension2d<T>& size) const
    {
        return position2d(X - size.Width, Y - size.Height);
    }
    constexpr position2d operator*(T scalar) const { return position2d(X * scalar, Y * scalar); }
    // With s32 the quotient truncates toward zero, so (-3, 7) / 2 gives (-1, 3), and the scalar
    // must not be 0.
    constexpr position2d operator/(T scalar) const { return position2d(X / scalar, Y / scalar); }

    position2d& operator+=(const position2d& other)
    {
        X += other.X;
        Y += other.Y;
        return *this;
    }
    position2d& operator-=(const position2d& other)
    {
        X -= other.X;
        Y -= other.Y;
        return *this;
    }
    position2d& operator+=(const dimension2d<T>& size)
    {
        X += size.Width;
        Y += size.Height;
        return *this;
    }
    position2d& operator-=(const dimension2d<T>& size)
    {
        X -= size.Width;
        Y -= size.Height;
        return *this;
    }

    position2d& set(T x, T y)
    {
        X = x;
        Y = y;
        return *this;
    }

    T getDistanceFromSQ(const position2d& other) const
    {
        const T dx = X - other.X;
        const T dy = Y - other.Y;
        // Skips the square root, so compare it with a squared radius: (1, 2) to (4, 6) gives 9 +
        // 16 = 25. The sum stays in T, and an s32 gap of 50000 on one axis already overflows.
        return dx * dx + dy * dy;
    }

    T X;
    T Y;
};

using position2df = position2d<f32>;
using position2di = position2d<s32>;

} // namespace core
} // namespace irr

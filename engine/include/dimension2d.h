// A 2D size: width and height.
#pragma once

#include "irrMath.h"

#include <limits>

namespace irr
{
namespace core
{

// Keeps two sides of one numeric type and does arithmetic on each side separately. The binary
// operators return new values, while the compound ones and set change the object and return it for
// chaining. Results stay in T, so unsigned sides wrap below zero on subtraction. getOptimalSize
// first rounds the sides through powerOfTwo, then squares them if asked.
template <class T> class dimension2d
{
public:
    constexpr dimension2d() : Width(0), Height(0) {}
    constexpr dimension2d(T width, T height) : Width(width), Height(height) {}

    // Explicit because the cast can lose data: a width of 2.7 becomes 2 in an integer size.
    template <class U>
    explicit constexpr dimension2d(const dimension2d<U>& other)
        : Width(static_cast<T>(other.Width)), Height(static_cast<T>(other.Height))
    {
    }

    constexpr bool operator==(const dimension2d& other) const
    {
        return core::equals(Width, other.Width) && core::equals(Height, other.Height);
    }
    constexpr bool operator!=(const dimension2d& other) const { return !(*this == other); }

    constexpr dimension2d operator+(const dimension2d& other) const
    {
        return dimension2d(Width + other.Width, Height + other.Height);
    }
    constexpr dimension2d operator-(const dimension2d& other) const
    {
        return dimension2d(Width - other.Width, Height - other.Height);
    }
    // The scale is a T as well, so 0.5f passed to an integer size is converted to 0 and gives 0 x
    // 0.
    constexpr dimension2d operator*(T scale) const
    {
        return dimension2d(Width * scale, Height * scale);
    }
    // Integer sides truncate: 5 x 3 divided by 2 gives 2 x 1. An integer scale must not be 0.
    constexpr dimension2d operator/(T scale) const
    {
        return dimension2d(Width / scale, Height / scale);
    }
    dimension2d& operator*=(T scale)
    {
        Width *= scale;
        Height *= scale;
        return *this;
    }
    dimension2d& operator/=(T scale)
    {
        Width /= scale;
        Height /= scale;
        return *this;
    }

    dimension2d& set(T width, T height)
    {
        Width = width;
        Height = height;
        return *this;
    }

    // Computed in T, so a u32 size of 65536 x 65536 wraps to 0.
    constexpr T getArea() const { return Width * Height; }

    // The size with each side raised (or, with larger false, lowered) to a
    // power of two when asked, and made square from the larger (or smaller)
    // side when asked. A side of 0 stays 0 when lowering and becomes 1 when
    // raising.
    dimension2d getOptimalSize(bool requirePowerOfTwo = true, bool requireSquare = false,
                               bool larger = true) const
    {
        T width = Width;
        T height = Height;
        if (requirePowerOfTwo)
        {
            width = powerOfTwo(width, larger);
            height = powerOfTwo(height, larger);
        }
        if (requireSquare)
        {
            // Picks the larger side when larger is set, otherwise the smaller. Lowering 300 x 200
            // gives 256 x 128 above; width > height differs from larger, so side is 128.
            const T side = (larger == (width > height)) ? width : height;
            width = side;
            height = side;
        }
        return dimension2d(width, height);
    }

    T Width;
    T Height;

private:
    static T powerOfTwo(T side, bool larger)
    {
        if (side <= T(0))
            return larger ? T(1) : T(0);
        T power = T(1);
        // Doubles until the side is reached: 300 gives 512, which lowering halves to 256, while
        // 256 stays 256. The limit test prevents overflow, so a u32 side above 2147483648 still
        // yields 2147483648.
        while (power < side && power <= std::numeric_limits<T>::max() / 2)
            power = static_cast<T>(power * 2);
        if (!larger && power > side)
            power = static_cast<T>(power / 2);
        return power;
    }
};

using dimension2df = dimension2d<f32>;
using dimension2di = dimension2d<s32>;
using dimension2du = dimension2d<u32>;

} // namespace core
} // namespace irr

// An axis-aligned 2D rectangle given by its upper-left and lower-right corners.
#pragma once

#include "dimension2d.h"
#include "position2d.h"

namespace irr
{
namespace core
{

template <class T> class rect
{
public:
    constexpr rect() = default;
    constexpr rect(T x1, T y1, T x2, T y2) : UpperLeftCorner(x1, y1), LowerRightCorner(x2, y2) {}
    constexpr rect(const position2d<T>& upperLeft, const position2d<T>& lowerRight)
        : UpperLeftCorner(upperLeft), LowerRightCorner(lowerRight)
    {
    }
    constexpr rect(const position2d<T>& position, const dimension2d<T>& size)
        : UpperLeftCorner(position), LowerRightCorner(position + size)
    {
    }

    constexpr bool operator==(const rect& other) const
    {
        return UpperLeftCorner == other.UpperLeftCorner &&
               LowerRightCorner == other.LowerRightCorner;
    }
    constexpr bool operator!=(const rect& other) const { return !(*this == other); }

    // Smaller area first.
    constexpr bool operator<(const rect& other) const { return getArea() < other.getArea(); }

    // Both corners moved by the offset.
    constexpr rect operator+(const position2d<T>& offset) const
    {
        return rect(UpperLeftCorner + offset, LowerRightCorner + offset);
    }
    constexpr rect operator-(const position2d<T>& offset) const
    {
        return rect(UpperLeftCorner - offset, LowerRightCorner - offset);
    }
    rect& operator+=(const position2d<T>& offset)
    {
        UpperLeftCorner += offset;
        LowerRightCorner += offset;
        return *this;
    }
    rect& operator-=(const position2d<T>& offset)
    {
        UpperLeftCorner -= offset;
        LowerRightCorner -= offset;
        return *this;
    }

    constexpr T getWidth() const { return LowerRightCorner.X - UpperLeftCorner.X; }
    constexpr T getHeight() const { return LowerRightCorner.Y - UpperLeftCorner.Y; }
    constexpr T getArea() const { return getWidth() * getHeight(); }
    constexpr dimension2d<T> getSize() const { return dimension2d<T>(getWidth(), getHeight()); }
    constexpr position2d<T> getCenter() const
    {
        return position2d<T>((UpperLeftCorner.X + LowerRightCorner.X) / 2,
                             (UpperLeftCorner.Y + LowerRightCorner.Y) / 2);
    }

    // Both corners count as inside.
    constexpr bool isPointInside(const position2d<T>& point) const
    {
        return UpperLeftCorner.X <= point.X && point.X <= LowerRightCorner.X &&
               UpperLeftCorner.Y <= point.Y && point.Y <= LowerRightCorner.Y;
    }

    // True when the two overlap with a non-empty area; touching edges do not collide.
    constexpr bool isRectCollided(const rect& other) const
    {
        return LowerRightCorner.Y > other.UpperLeftCorner.Y &&
               UpperLeftCorner.Y < other.LowerRightCorner.Y &&
               LowerRightCorner.X > other.UpperLeftCorner.X &&
               UpperLeftCorner.X < other.LowerRightCorner.X;
    }

    // Cuts the rectangle to the other one. When they do not overlap the result
    // is empty (its corners meet on the axis where they miss), never crossed.
    void clipAgainst(const rect& other)
    {
        LowerRightCorner.X = min_(LowerRightCorner.X, other.LowerRightCorner.X);
        LowerRightCorner.Y = min_(LowerRightCorner.Y, other.LowerRightCorner.Y);
        UpperLeftCorner.X = max_(UpperLeftCorner.X, other.UpperLeftCorner.X);
        UpperLeftCorner.Y = max_(UpperLeftCorner.Y, other.UpperLeftCorner.Y);
        if (UpperLeftCorner.Y > LowerRightCorner.Y)
            UpperLeftCorner.Y = LowerRightCorner.Y;
        if (UpperLeftCorner.X > LowerRightCorner.X)
            UpperLeftCorner.X = LowerRightCorner.X;
    }

    // Moves the rectangle inside the other without changing its size; false,
    // and nothing moved, when it is larger than the other on either axis.
    bool constrainTo(const rect& other)
    {
        if (other.getWidth() < getWidth() || other.getHeight() < getHeight())
            return false;
        T offset = other.LowerRightCorner.X - LowerRightCorner.X;
        if (offset < 0)
        {
            LowerRightCorner.X += offset;
            UpperLeftCorner.X += offset;
        }
        offset = other.LowerRightCorner.Y - LowerRightCorner.Y;
        if (offset < 0)
        {
            LowerRightCorner.Y += offset;
            UpperLeftCorner.Y += offset;
        }
        offset = UpperLeftCorner.X - other.UpperLeftCorner.X;
        if (offset < 0)
        {
            LowerRightCorner.X -= offset;
            UpperLeftCorner.X -= offset;
        }
        offset = UpperLeftCorner.Y - other.UpperLeftCorner.Y;
        if (offset < 0)
        {
            LowerRightCorner.Y -= offset;
            UpperLeftCorner.Y -= offset;
        }
        return true;
    }

    // Swaps crossed corners so that the upper-left one is the smaller on each axis.
    void repair()
    {
        if (LowerRightCorner.X < UpperLeftCorner.X)
        {
            const T swap = LowerRightCorner.X;
            LowerRightCorner.X = UpperLeftCorner.X;
            UpperLeftCorner.X = swap;
        }
        if (LowerRightCorner.Y < UpperLeftCorner.Y)
        {
            const T swap = LowerRightCorner.Y;
            LowerRightCorner.Y = UpperLeftCorner.Y;
            UpperLeftCorner.Y = swap;
        }
    }

    // False when the corners are crossed on either axis.
    constexpr bool isValid() const
    {
        return LowerRightCorner.X >= UpperLeftCorner.X && LowerRightCorner.Y >= UpperLeftCorner.Y;
    }

    // Grows the rectangle to contain the point.
    void addInternalPoint(const position2d<T>& point)
    {
        UpperLeftCorner.X = min_(UpperLeftCorner.X, point.X);
        UpperLeftCorner.Y = min_(UpperLeftCorner.Y, point.Y);
        LowerRightCorner.X = max_(LowerRightCorner.X, point.X);
        LowerRightCorner.Y = max_(LowerRightCorner.Y, point.Y);
    }

    position2d<T> UpperLeftCorner;
    position2d<T> LowerRightCorner;
};

using rectf = rect<f32>;
using recti = rect<s32>;

} // namespace core
} // namespace irr

// A 3D line segment from a start point to an end point.
#pragma once

#include "vector3d.h"

namespace irr
{
namespace core
{

template <class T> class line3d
{
public:
    constexpr line3d() = default;
    constexpr line3d(T startX, T startY, T startZ, T endX, T endY, T endZ)
        : start(startX, startY, startZ), end(endX, endY, endZ)
    {
    }
    constexpr line3d(const vector3d<T>& startPoint, const vector3d<T>& endPoint)
        : start(startPoint), end(endPoint)
    {
    }

    constexpr bool operator==(const line3d& other) const
    {
        return (start == other.start && end == other.end) ||
               (start == other.end && end == other.start);
    }
    constexpr bool operator!=(const line3d& other) const { return !(*this == other); }

    // Both ends moved by the offset.
    constexpr line3d operator+(const vector3d<T>& offset) const
    {
        return line3d(start + offset, end + offset);
    }
    constexpr line3d operator-(const vector3d<T>& offset) const
    {
        return line3d(start - offset, end - offset);
    }

    void setLine(const vector3d<T>& startPoint, const vector3d<T>& endPoint)
    {
        start = startPoint;
        end = endPoint;
    }

    T getLength() const { return start.getDistanceFrom(end); }
    constexpr T getLengthSQ() const { return start.getDistanceFromSQ(end); }
    constexpr vector3d<T> getMiddle() const { return (start + end) / static_cast<T>(2); }
    // From the start to the end.
    constexpr vector3d<T> getVector() const { return end - start; }

    // True when the point, assumed to lie on the line, lies between the ends.
    bool isPointBetweenStartAndEnd(const vector3d<T>& point) const
    {
        return point.isBetweenPoints(start, end);
    }

    // The point of the segment nearest to the point.
    vector3d<T> getClosestPoint(const vector3d<T>& point) const
    {
        const vector3d<T> direction = getVector();
        const T lengthSquared = direction.getLengthSQ();
        if (lengthSquared == T(0))
            return start;
        const T t = (point - start).dotProduct(direction) / lengthSquared;
        if (t <= T(0))
            return start;
        if (t >= T(1))
            return end;
        return start + direction * t;
    }

    // Where the infinite line first meets the sphere: the distance from the
    // start along the line's unit direction, or false when it misses.
    bool getIntersectionWithSphere(const vector3d<T>& center, T radius, f64& outDistance) const
    {
        const vector3d<T> direction = vector3d<T>(getVector()).normalize();
        const vector3d<T> toCenter = center - start;
        const f64 along = toCenter.dotProduct(direction);
        const f64 discriminant =
            static_cast<f64>(radius) * radius - (toCenter.getLengthSQ() - along * along);
        if (discriminant < 0.0)
            return false;
        outDistance = along - std::sqrt(discriminant);
        return true;
    }

    vector3d<T> start;
    vector3d<T> end;
};

using line3df = line3d<f32>;
using line3di = line3d<s32>;

} // namespace core
} // namespace irr

// A 2D line segment from a start point to an end point.
#pragma once

#include "vector2d.h"

namespace irr
{
namespace core
{

// Holds two public end points and derives everything else from them on each call, so changing
// either point leaves nothing stale. The crossing and nearest-point queries treat the segment as
// start + t * (end - start), with t from 0 to 1, and work out t in f64 even for integer
// coordinates.
template <class T> class line2d
{
public:
    constexpr line2d() = default;
    constexpr line2d(T startX, T startY, T endX, T endY) : start(startX, startY), end(endX, endY) {}
    constexpr line2d(const vector2d<T>& startPoint, const vector2d<T>& endPoint)
        : start(startPoint), end(endPoint)
    {
    }

    constexpr bool operator==(const line2d& other) const
    {
        // Direction is ignored: a segment equals its reverse, although getPointOrientation changes
        // sign between the two.
        return (start == other.start && end == other.end) ||
               (start == other.end && end == other.start);
    }
    constexpr bool operator!=(const line2d& other) const { return !(*this == other); }

    constexpr line2d operator+(const vector2d<T>& offset) const
    {
        return line2d(start + offset, end + offset);
    }
    constexpr line2d operator-(const vector2d<T>& offset) const
    {
        return line2d(start - offset, end - offset);
    }

    void setLine(const vector2d<T>& startPoint, const vector2d<T>& endPoint)
    {
        start = startPoint;
        end = endPoint;
    }

    T getLength() const { return start.getDistanceFrom(end); }
    constexpr T getLengthSQ() const { return start.getDistanceFromSQ(end); }
    constexpr vector2d<T> getMiddle() const { return (start + end) / static_cast<T>(2); }
    constexpr vector2d<T> getVector() const { return end - start; }

    // Positive when the point lies left of the direction from start to end,
    // negative when right, 0 on the line.
    constexpr T getPointOrientation(const vector2d<T>& point) const
    {
        // The cross product of the segment with the vector from start to the point. For (0,0) to
        // (4,0) and the point (1,2) it is 4 * 2 - 1 * 0 = 8, so left.
        return (end.X - start.X) * (point.Y - start.Y) - (point.X - start.X) * (end.Y - start.Y);
    }

    bool isPointOnLine(const vector2d<T>& point) const
    {
        // A zero orientation also holds beyond the ends, hence the second test. The comparison is
        // exact, so a float point that rounding moves slightly off the line is rejected.
        return getPointOrientation(point) == T(0) && point.isBetweenPoints(start, end);
    }

    // Where the two segments cross, ends included; false for parallel segments
    // (overlapping collinear ones included) and for segments that do not meet.
    bool intersectWith(const line2d& other, vector2d<T>& out) const
    {
        // Widening the first operand makes each subtraction run in f64, so s32 differences cannot
        // overflow.
        const f64 dx = static_cast<f64>(end.X) - start.X;
        const f64 dy = static_cast<f64>(end.Y) - start.Y;
        const f64 otherDx = static_cast<f64>(other.end.X) - other.start.X;
        const f64 otherDy = static_cast<f64>(other.end.Y) - other.start.Y;
        const f64 denominator = otherDy * dx - otherDx * dy;
        // Also zero when either segment has no length, so a single point never counts as crossing.
        if (denominator == 0.0)
            return false;
        const f64 offsetX = static_cast<f64>(start.X) - other.start.X;
        const f64 offsetY = static_cast<f64>(start.Y) - other.start.Y;
        // For (0,0)-(4,4) against (0,4)-(4,0) the denominator is -32 and both parameters are -16 /
        // -32 = 0.5, giving (2,2).
        const f64 t = (otherDx * offsetY - otherDy * offsetX) / denominator;
        const f64 otherT = (dx * offsetY - dy * offsetX) / denominator;
        if (t < 0.0 || t > 1.0 || otherT < 0.0 || otherT > 1.0)
            return false;
        // Written only on success; integer coordinates drop the fraction.
        out.X = static_cast<T>(start.X + dx * t);
        out.Y = static_cast<T>(start.Y + dy * t);
        return true;
    }

    // The point of the segment nearest to the point.
    vector2d<T> getClosestPoint(const vector2d<T>& point) const
    {
        const vector2d<T> direction = getVector();
        const f64 lengthSquared = static_cast<f64>(direction.getLengthSQ());
        // A segment of no length would divide by zero below.
        if (lengthSquared == 0.0)
            return start;
        // Projects the point onto the segment: for (0,0)-(10,0) and (3,5), t = 30 / 100 = 0.3,
        // giving (3,0). Integer division would give 0 here.
        const f64 t = static_cast<f64>((point - start).dotProduct(direction)) / lengthSquared;
        if (t <= 0.0)
            return start;
        if (t >= 1.0)
            return end;
        return vector2d<T>(static_cast<T>(start.X + direction.X * t),
                           static_cast<T>(start.Y + direction.Y * t));
    }

    vector2d<T> start;
    vector2d<T> end;
};

using line2df = line2d<f32>;
using line2di = line2d<s32>;

} // namespace core
} // namespace irr

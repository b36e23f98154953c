// A 3D triangle given by its corners A, B and C.
#pragma once

#include "aabbox3d.h"
#include "line3d.h"
#include "plane3d.h"
#include "vector3d.h"

namespace irr
{
namespace core
{

template <class T> class triangle3d
{
public:
    constexpr triangle3d() = default;
    constexpr triangle3d(const vector3d<T>& a, const vector3d<T>& b, const vector3d<T>& c)
        : pointA(a), pointB(b), pointC(c)
    {
    }

    constexpr bool operator==(const triangle3d& other) const
    {
        return pointA == other.pointA && pointB == other.pointB && pointC == other.pointC;
    }
    constexpr bool operator!=(const triangle3d& other) const { return !(*this == other); }

    void set(const vector3d<T>& a, const vector3d<T>& b, const vector3d<T>& c)
    {
        pointA = a;
        pointB = b;
        pointC = c;
    }

    // (B - A) x (C - A), not normalised.
    constexpr vector3d<T> getNormal() const
    {
        return (pointB - pointA).crossProduct(pointC - pointA);
    }

    // The plane through A, B and C, normal (C - A) x (B - A) normalised.
    plane3d<T> getPlane() const { return plane3d<T>(pointA, pointB, pointC); }

    T getArea() const { return getNormal().getLength() * static_cast<T>(0.5); }

    // True when the look direction runs against getNormal().
    bool isFrontFacing(const vector3d<T>& lookDirection) const
    {
        const vector3d<T> normal = vector3d<T>(getNormal()).normalize();
        return normal.dotProduct(lookDirection) <= T(0);
    }

    // The point, assumed to lie in the triangle's plane, is inside when it lies
    // on the inner side of every edge; points on an edge count as inside.
    bool isPointInside(const vector3d<T>& point) const
    {
        return isOnSameSide(point, pointA, pointB, pointC) &&
               isOnSameSide(point, pointB, pointA, pointC) &&
               isOnSameSide(point, pointC, pointA, pointB);
    }

    bool isTotalInsideBox(const aabbox3d<T>& box) const
    {
        return box.isPointInside(pointA) && box.isPointInside(pointB) && box.isPointInside(pointC);
    }

    // Where the infinite line meets the triangle's plane; false when the line
    // runs parallel to it (within the tolerance) or the triangle is degenerate.
    bool getIntersectionOfPlaneWithLine(const vector3d<T>& linePoint, const vector3d<T>& lineVector,
                                        vector3d<T>& out) const
    {
        const vector3d<T> normal = vector3d<T>(getNormal()).normalize();
        const T along = normal.dotProduct(lineVector);
        if (iszero(along))
            return false;
        const T t = -(normal.dotProduct(linePoint) - normal.dotProduct(pointA)) / along;
        out = linePoint + lineVector * t;
        return true;
    }

    // Where the infinite line meets the triangle.
    bool getIntersectionWithLine(const vector3d<T>& linePoint, const vector3d<T>& lineVector,
                                 vector3d<T>& out) const
    {
        return getIntersectionOfPlaneWithLine(linePoint, lineVector, out) && isPointInside(out);
    }

    // Where the segment meets the triangle, ends included.
    bool getIntersectionWithLimitedLine(const line3d<T>& line, vector3d<T>& out) const
    {
        return getIntersectionWithLine(line.start, line.getVector(), out) &&
               out.isBetweenPoints(line.start, line.end);
    }

    vector3d<T> pointA;
    vector3d<T> pointB;
    vector3d<T> pointC;

private:
    // True when the point and the reference corner lie on the same side of the
    // edge from edgeStart to edgeEnd (or the point on the edge).
    static bool isOnSameSide(const vector3d<T>& point, const vector3d<T>& reference,
                             const vector3d<T>& edgeStart, const vector3d<T>& edgeEnd)
    {
        const vector3d<T> edge = edgeEnd - edgeStart;
        const vector3d<T> toPoint = edge.crossProduct(point - edgeStart);
        const vector3d<T> toReference = edge.crossProduct(reference - edgeStart);
        return toPoint.dotProduct(toReference) >= T(0);
    }
};

using triangle3df = triangle3d<f32>;
using triangle3di = triangle3d<s32>;

} // namespace core
} // namespace irr

// A 3D plane: the points q with Normal . q + D = 0.
#pragma once

#include "vector3d.h"

namespace irr
{
namespace core
{

// Where a point or shape lies relative to a plane.
enum EIntersectionRelation3D
{
    ISREL3D_FRONT = 0,
    ISREL3D_BACK,
    ISREL3D_PLANAR,
    ISREL3D_SPANNING,
    ISREL3D_CLIPPED
};

// The points p with Normal . p + D = 0; the normal's side is the front.
template <class T> class plane3d
{
public:
    // Normal (0, 1, 0) through the origin; D is -0.
    constexpr plane3d() : Normal(0, 1, 0), D(-T(0)) {}
    constexpr plane3d(const vector3d<T>& memberPoint, const vector3d<T>& normal)
        : Normal(normal), D(-memberPoint.dotProduct(normal))
    {
    }
    constexpr plane3d(T normalX, T normalY, T normalZ, T distance)
        : Normal(normalX, normalY, normalZ), D(distance)
    {
    }
    plane3d(const vector3d<T>& point1, const vector3d<T>& point2, const vector3d<T>& point3)
    {
        setPlane(point1, point2, point3);
    }

    constexpr bool operator==(const plane3d& other) const
    {
        return core::equals(D, other.D) && Normal == other.Normal;
    }
    constexpr bool operator!=(const plane3d& other) const { return !(*this == other); }

    void setPlane(const vector3d<T>& memberPoint, const vector3d<T>& normal)
    {
        Normal = normal;
        recalculateD(memberPoint);
    }

    void setPlane(const vector3d<T>& normal, T distance)
    {
        Normal = normal;
        D = distance;
    }

    // The normal is (point3 - point1) x (point2 - point1), normalised (a zero
    // normal stays zero).
    void setPlane(const vector3d<T>& point1, const vector3d<T>& point2, const vector3d<T>& point3)
    {
        Normal = (point3 - point1).crossProduct(point2 - point1);
        Normal.normalize();
        recalculateD(point1);
    }

    void recalculateD(const vector3d<T>& memberPoint) { D = -memberPoint.dotProduct(Normal); }

    // The point of the plane nearest the origin (for a unit normal).
    constexpr vector3d<T> getMemberPoint() const { return Normal * -D; }

    // Signed distance along a unit normal: positive in front.
    constexpr T getDistanceTo(const vector3d<T>& point) const
    {
        return point.dotProduct(Normal) + D;
    }

    // Front or back beyond the rounding tolerance, else planar.
    EIntersectionRelation3D classifyPointRelation(const vector3d<T>& point) const
    {
        const T distance = getDistanceTo(point);
        if (distance < -roundingError<T>())
            return ISREL3D_BACK;
        if (distance > roundingError<T>())
            return ISREL3D_FRONT;
        return ISREL3D_PLANAR;
    }

    // True when the plane's front faces against the look direction.
    constexpr bool isFrontFacing(const vector3d<T>& lookDirection) const
    {
        return Normal.dotProduct(lookDirection) <= T(0);
    }

    // Where the infinite line through the point along the vector meets the
    // plane; false when the line runs parallel to it.
    bool getIntersectionWithLine(const vector3d<T>& linePoint, const vector3d<T>& lineVector,
                                 vector3d<T>& out) const
    {
        const T along = Normal.dotProduct(lineVector);
        if (along == T(0))
            return false;
        const T t = -(Normal.dotProduct(linePoint) + D) / along;
        out = linePoint + lineVector * t;
        return true;
    }

    // The fraction from point1 to point2 where their line meets the plane; the
    // line must not run parallel to the plane.
    constexpr f32 getKnownIntersectionWithLine(const vector3d<T>& point1,
                                               const vector3d<T>& point2) const
    {
        const vector3d<T> vector = point2 - point1;
        return static_cast<f32>(-(Normal.dotProduct(point1) + D)) /
               static_cast<f32>(Normal.dotProduct(vector));
    }

    // Where the segment from point1 to point2 meets the plane, ends included.
    bool getIntersectionWithLimitedLine(const vector3d<T>& point1, const vector3d<T>& point2,
                                        vector3d<T>& out) const
    {
        return getIntersectionWithLine(point1, point2 - point1, out) &&
               out.isBetweenPoints(point1, point2);
    }

    // The line where the two planes meet, as a point and a direction (this
    // normal x the other's); false when the planes are parallel.
    bool getIntersectionWithPlane(const plane3d& other, vector3d<T>& outLinePoint,
                                  vector3d<T>& outLineVector) const
    {
        // The squared lengths of the normals, not their lengths: with normals
        // that are not of unit length the lengths would put the line off both planes.
        const f64 lengthSquared = Normal.dotProduct(Normal);
        const f64 otherLengthSquared = other.Normal.dotProduct(other.Normal);
        const f64 cosine = Normal.dotProduct(other.Normal);
        const f64 determinant = lengthSquared * otherLengthSquared - cosine * cosine;
        if (std::fabs(determinant) < 1e-8)
            return false;
        const f64 inverse = 1.0 / determinant;
        const f64 first = (otherLengthSquared * -D + cosine * other.D) * inverse;
        const f64 second = (lengthSquared * -other.D + cosine * D) * inverse;
        outLineVector = Normal.crossProduct(other.Normal);
        outLinePoint = Normal * static_cast<T>(first) + other.Normal * static_cast<T>(second);
        return true;
    }

    // The point where the three planes meet: the line of this and the first,
    // then its meeting with the second; false when there is none.
    bool getIntersectionWithPlanes(const plane3d& first, const plane3d& second,
                                   vector3d<T>& outPoint) const
    {
        vector3d<T> linePoint;
        vector3d<T> lineVector;
        return getIntersectionWithPlane(first, linePoint, lineVector) &&
               second.getIntersectionWithLine(linePoint, lineVector, outPoint);
    }

    // False for parallel planes (the normals' cross product about 0).
    bool existsIntersection(const plane3d& other) const
    {
        return Normal.crossProduct(other.Normal).getLength() > roundingError<T>();
    }

    vector3d<T> Normal;
    T D;
};

using plane3df = plane3d<f32>;
using plane3di = plane3d<s32>;

} // namespace core
} // namespace irr

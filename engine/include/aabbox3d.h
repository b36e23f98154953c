// An axis-aligned 3D box given by its minimum and maximum corners.
#pragma once

#include "line3d.h"
#include "vector3d.h"

namespace irr
{
namespace core
{

template <class T> class aabbox3d
{
public:
    // The box from (-1, -1, -1) to (1, 1, 1), not an empty one: a box grown
    // from points starts with reset(first point).
    constexpr aabbox3d() : MinEdge(-1, -1, -1), MaxEdge(1, 1, 1) {}
    constexpr aabbox3d(const vector3d<T>& minimum, const vector3d<T>& maximum)
        : MinEdge(minimum), MaxEdge(maximum)
    {
    }
    explicit constexpr aabbox3d(const vector3d<T>& point) : MinEdge(point), MaxEdge(point) {}
    constexpr aabbox3d(T minX, T minY, T minZ, T maxX, T maxY, T maxZ)
        : MinEdge(minX, minY, minZ), MaxEdge(maxX, maxY, maxZ)
    {
    }

    constexpr bool operator==(const aabbox3d& other) const
    {
        return MinEdge == other.MinEdge && MaxEdge == other.MaxEdge;
    }
    constexpr bool operator!=(const aabbox3d& other) const { return !(*this == other); }

    // Both corners become the point.
    void reset(T x, T y, T z)
    {
        MaxEdge.set(x, y, z);
        MinEdge = MaxEdge;
    }
    void reset(const vector3d<T>& point)
    {
        MaxEdge = point;
        MinEdge = point;
    }
    void reset(const aabbox3d& box) { *this = box; }

    // Raises each maximum coordinate the point exceeds and lowers each minimum
    // coordinate it undercuts, axis by axis.
    void addInternalPoint(const vector3d<T>& point) { addInternalPoint(point.X, point.Y, point.Z); }
    void addInternalPoint(T x, T y, T z)
    {
        if (x > MaxEdge.X)
            MaxEdge.X = x;
        if (y > MaxEdge.Y)
            MaxEdge.Y = y;
        if (z > MaxEdge.Z)
            MaxEdge.Z = z;
        if (x < MinEdge.X)
            MinEdge.X = x;
        if (y < MinEdge.Y)
            MinEdge.Y = y;
        if (z < MinEdge.Z)
            MinEdge.Z = z;
    }

    // Adds the other box's maximum corner, then its minimum corner.
    void addInternalBox(const aabbox3d& box)
    {
        addInternalPoint(box.MaxEdge);
        addInternalPoint(box.MinEdge);
    }

    constexpr vector3d<T> getCenter() const { return (MinEdge + MaxEdge) / static_cast<T>(2); }
    // The full size on each axis (maximum minus minimum).
    constexpr vector3d<T> getExtent() const { return MaxEdge - MinEdge; }
    constexpr T getVolume() const
    {
        const vector3d<T> extent = getExtent();
        return extent.X * extent.Y * extent.Z;
    }
    // The surface: the six faces' areas together.
    constexpr T getArea() const
    {
        const vector3d<T> extent = getExtent();
        return 2 * (extent.X * extent.Y + extent.X * extent.Z + extent.Y * extent.Z);
    }
    // True when the two corners coincide within the tolerance.
    constexpr bool isEmpty() const { return MinEdge.equals(MaxEdge); }

    // The eight corners: corner k takes the maximum X when bit 2 of k is set,
    // the maximum Y when bit 0 is set and the maximum Z when bit 1 is set,
    // computed from the centre and the half extent.
    void getEdges(vector3d<T>* edges) const
    {
        const vector3d<T> middle = getCenter();
        const vector3d<T> half = MaxEdge - middle;
        for (int corner = 0; corner < 8; ++corner)
        {
            edges[corner].set((corner & 4) ? middle.X + half.X : middle.X - half.X,
                              (corner & 1) ? middle.Y + half.Y : middle.Y - half.Y,
                              (corner & 2) ? middle.Z + half.Z : middle.Z - half.Z);
        }
    }

    // Swaps the coordinates of crossed corners so that minimum <= maximum on each axis.
    void repair()
    {
        repairAxis(MinEdge.X, MaxEdge.X);
        repairAxis(MinEdge.Y, MaxEdge.Y);
        repairAxis(MinEdge.Z, MaxEdge.Z);
    }

    // false when a minimum lies above its maximum.
    constexpr bool isValid() const
    {
        return MinEdge.X <= MaxEdge.X && MinEdge.Y <= MaxEdge.Y && MinEdge.Z <= MaxEdge.Z;
    }

    // The box between this one (t = 1) and the other (t = 0).
    aabbox3d getInterpolated(const aabbox3d& other, f32 t) const
    {
        return aabbox3d(MinEdge.getInterpolated(other.MinEdge, t),
                        MaxEdge.getInterpolated(other.MaxEdge, t));
    }

    // The faces count as inside.
    constexpr bool isPointInside(const vector3d<T>& point) const
    {
        return point.X >= MinEdge.X && point.X <= MaxEdge.X && point.Y >= MinEdge.Y &&
               point.Y <= MaxEdge.Y && point.Z >= MinEdge.Z && point.Z <= MaxEdge.Z;
    }

    // The faces do not count as inside.
    constexpr bool isPointTotalInside(const vector3d<T>& point) const
    {
        return point.X > MinEdge.X && point.X < MaxEdge.X && point.Y > MinEdge.Y &&
               point.Y < MaxEdge.Y && point.Z > MinEdge.Z && point.Z < MaxEdge.Z;
    }

    // True when the boxes overlap or touch.
    constexpr bool intersectsWithBox(const aabbox3d& other) const
    {
        return MinEdge.X <= other.MaxEdge.X && MinEdge.Y <= other.MaxEdge.Y &&
               MinEdge.Z <= other.MaxEdge.Z && MaxEdge.X >= other.MinEdge.X &&
               MaxEdge.Y >= other.MinEdge.Y && MaxEdge.Z >= other.MinEdge.Z;
    }

    // True when this box lies within the other, faces included.
    constexpr bool isFullInside(const aabbox3d& other) const
    {
        return MinEdge.X >= other.MinEdge.X && MinEdge.Y >= other.MinEdge.Y &&
               MinEdge.Z >= other.MinEdge.Z && MaxEdge.X <= other.MaxEdge.X &&
               MaxEdge.Y <= other.MaxEdge.Y && MaxEdge.Z <= other.MaxEdge.Z;
    }

    // Whether the segment meets the box.
    bool intersectsWithLine(const line3d<T>& line) const
    {
        return intersectsWithLine(line.getMiddle(), vector3d<T>(line.getVector()).normalize(),
                                  static_cast<T>(line.getLength() * 0.5));
    }

    // Separating-axis test of the segment through the middle along the unit
    // direction, halfLength to each side: the three face normals of the box
    // and the three cross products of the direction with them.
    bool intersectsWithLine(const vector3d<T>& middle, const vector3d<T>& direction,
                            T halfLength) const
    {
        const vector3d<T> half = getExtent() * static_cast<T>(0.5);
        const vector3d<T> offset = getCenter() - middle;
        const vector3d<T> reach(abs_(direction.X), abs_(direction.Y), abs_(direction.Z));
        if (abs_(offset.X) > half.X + halfLength * reach.X ||
            abs_(offset.Y) > half.Y + halfLength * reach.Y ||
            abs_(offset.Z) > half.Z + halfLength * reach.Z)
            return false;
        if (abs_(offset.Y * direction.Z - offset.Z * direction.Y) >
            half.Y * reach.Z + half.Z * reach.Y)
            return false;
        if (abs_(offset.Z * direction.X - offset.X * direction.Z) >
            half.X * reach.Z + half.Z * reach.X)
            return false;
        if (abs_(offset.X * direction.Y - offset.Y * direction.X) >
            half.X * reach.Y + half.Y * reach.X)
            return false;
        return true;
    }

    vector3d<T> MinEdge;
    vector3d<T> MaxEdge;

private:
    static void repairAxis(T& minimum, T& maximum)
    {
        if (minimum > maximum)
        {
            const T swap = minimum;
            minimum = maximum;
            maximum = swap;
        }
    }
};

using aabbox3df = aabbox3d<f32>;
using aabbox3di = aabbox3d<s32>;

} // namespace core
} // namespace irr

// The layout every scene of one court is built from: the painted lines, the
// stands and the light baked into the vertex colours.
#pragma once

#include "CourtScenes.h"

#include <utility>
#include <vector>

namespace writers::court
{

constexpr float Pi = 3.14159265358979f;

// A rectangle on the ground, x0 to x1 across and y0 to y1 along.
struct Rect
{
    float x0, y0, x1, y1;
    bool contains(float x, float y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// The painted lines, each measured to the court's outer edges.
std::vector<Rect> courtLines(const CourtDimensions& d);

// Sorted cut positions: the given ones and enough between them that no
// step is longer than `step`.
std::vector<float> cuts(std::vector<float> at, float step);

// An upright box of a stand, for the shadows it casts.
struct Blocker
{
    Vec3 low, high;
};

// A tiered stand: rows rising away from the court from `origin` (the front
// edge's first end), along `along` for `length` metres.
struct Stand
{
    Vec3 origin, along, out;
    float length = 0;
    int rows = 0;
    static constexpr float Depth = 0.85f, Rise = 0.42f;
    Vec3 point(float a, float row) const
    {
        return origin + along * a + out * (row * Depth) + Vec3{0, 0, row * Rise};
    }
};

// The light of a court, baked into the vertex colours.
class Lighting
{
public:
    Lighting(const CourtLook& look, std::vector<Blocker> blockers)
        : Look(look), Sun(normalised(look.sun)), Blockers(std::move(blockers))
    {
    }

    Rgb at(Vec3 p, Vec3 n) const;

private:
    // Whether the way toward the sun passes through a stand.
    bool shadowed(Vec3 p) const;

    const CourtLook& Look;
    Vec3 Sun;
    std::vector<Blocker> Blockers;
};

// Everything the scenes of one court share.
struct CourtPlan
{
    const CourtDimensions& d;
    const CourtLook& look;
    float halfW, halfL;
    float sideWall = 1.2f, endWall = 2.6f, wallThickness = 0.15f;
    std::vector<Stand> stands;
    Lighting light;

    Rgb lit(Rgb c, Vec3 p, Vec3 n) const
    {
        const Rgb l = light.at(p, n);
        return {c.r * l.r, c.g * l.g, c.b * l.b};
    }
};

// How far the end walls stand from the net. The players' ground ends at
// half the ground's length, but the match's opening shot is taken low from
// behind it (0.5 m up, 19.0 m from the net): walls at the ground's end stood
// between that camera and the court, and the opening showed only their
// backs.
float endWallDistance(const CourtDimensions& d);

// The four stands around the ground: the sides, then the ends.
std::vector<Stand> standsFor(const CourtDimensions& d, const CourtLook& look, float sideWall,
                             float endWall, float thickness);

// The boxes of the stands that shade the ground.
std::vector<Blocker> blockersOf(const std::vector<Stand>& stands);

// The umpire's chair beside the net: legs, platform, seat and ladder.
void chairBoxes(float x, std::vector<Blocker>& boxes);

} // namespace writers::court

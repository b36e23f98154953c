/*
 * Works out the measurements and the light that a court's scenes share. standsFor places four
 * stands just outside the walls, blockersOf reduces them to boxes, and a Lighting built from those
 * boxes gives the light at a point for a given normal. The stands must therefore exist before the
 * light does. courtLines, cuts and chairBoxes stand apart from that chain and turn a few numbers
 * into rectangles, positions and boxes.
 */
#include "CourtPlan.h"

#include <algorithm>
#include <cmath>

namespace writers::court
{

namespace
{

// The stand rows a court of the look's capacity has.
int rowsFor(const CourtLook& look)
{
    return std::clamp(look.capacity / 1000 + 4, 8, 24);
}

} // namespace

// Each pass adds the lines of one side with their width inside the outer measure, and the centre
// service line comes last. The rectangles overlap at the corners, so one point can lie in two of
// them.
std::vector<Rect> courtLines(const CourtDimensions& d)
{
    const float w = d.lineWidth;
    const float dx = d.doublesWidth / 2, sx = d.singlesWidth / 2, by = d.courtLength / 2;
    const float sy = d.serviceLineDistance;
    std::vector<Rect> lines;
    for (float s : {-1.0f, 1.0f})
    {
        lines.push_back(s > 0 ? Rect{-dx, by - w, dx, by} : Rect{-dx, -by, dx, -by + w});
        lines.push_back(s > 0 ? Rect{dx - w, -by, dx, by} : Rect{-dx, -by, -dx + w, by});
        lines.push_back(s > 0 ? Rect{sx - w, -by, sx, by} : Rect{-sx, -by, -sx + w, by});
        lines.push_back(s > 0 ? Rect{-sx, sy - w, sx, sy} : Rect{-sx, -sy, sx, -sy + w});
        // The centre mark stands inside the court against the baseline.
        const float mark = by - w - d.centreMarkLength;
        lines.push_back(s > 0 ? Rect{-w / 2, mark, w / 2, by - w}
                              : Rect{-w / 2, -by + w, w / 2, -mark});
    }
    lines.push_back({-w / 2, -sy, w / 2, sy});
    return lines;
}

// Each gap between kept values is split evenly into as few parts as step allows: {0, 1, 2.5} with
// step 1 gives 0, 1, 1.75, 2.5. Needs at least one value and a positive step. Values within 1e-4
// of the last kept one merge into it.
std::vector<float> cuts(std::vector<float> at, float step)
{
    std::sort(at.begin(), at.end());
    std::vector<float> unique;
    for (float v : at)
        if (unique.empty() || v - unique.back() > 1e-4f)
            unique.push_back(v);
    std::vector<float> out;
    for (std::size_t i = 0; i + 1 < unique.size(); ++i)
    {
        const int parts =
            std::max(1, static_cast<int>(std::ceil((unique[i + 1] - unique[i]) / step)));
        for (int k = 0; k < parts; ++k)
            out.push_back(unique[i] + (unique[i + 1] - unique[i]) * k / parts);
    }
    out.push_back(unique.back());
    return out;
}

Rgb Lighting::at(Vec3 p, Vec3 n) const
{
    switch (Look.light)
    {
    case CourtLight::Day:
    case CourtLight::Evening:
    {
        const bool evening = Look.light == CourtLight::Evening;
        const Rgb sky = evening ? Rgb{0.52f, 0.48f, 0.55f} : Rgb{0.56f, 0.58f, 0.62f};
        const Rgb sun = evening ? Rgb{0.75f, 0.6f, 0.42f} : Rgb{0.5f, 0.48f, 0.44f};
        const float facing = std::max(0.0f, dot(n, Sun));
        const float lit = facing > 0 && !shadowed(p) ? facing : 0.0f;
        const float up = 0.85f + 0.15f * n.z;
        // Level ground in the sun comes out alike whatever the sun's height.
        const float direct = lit * 0.8f / std::max(Sun.z, 0.5f);
        // By day, level ground with Sun.z = 0.8 has facing 0.8, so direct is 0.8 * 0.8 / 0.8 = 0.8
        // and red comes to 0.56 + 0.5 * 0.8 = 0.96. Once Sun.z is under 0.5 the divisor stays put,
        // and a lower sun lights the ground less.
        return {sky.r * up + sun.r * direct, sky.g * up + sun.g * direct,
                sky.b * up + sun.b * direct};
    }
    case CourtLight::Night:
    {
        const float fx = std::max(0.0f, std::fabs(p.x) - 6.0f);
        const float fy = std::max(0.0f, std::fabs(p.y) - 13.0f);
        // Full brightness holds within 6 m across and 13 m along; 10 m beyond that, pool is 0.33
        // and an upright surface gets 0.61.
        const float pool = std::exp(-(fx * fx + fy * fy) / 90.0f);
        const float v = 0.42f + 0.58f * pool + 0.06f * n.z;
        return {v, v, v * 0.97f};
    }
    case CourtLight::Indoor:
    default:
    {
        const float r = std::sqrt(p.x * p.x * 0.6f + p.y * p.y * 0.25f);
        const float v = 0.95f - 0.012f * r + 0.04f * n.z;
        return {v, v * 0.99f, v * 0.95f};
    }
    }
}

// Whether the way toward the sun passes through a stand.
bool Lighting::shadowed(Vec3 p) const
{
    for (const Blocker& b : Blockers)
    {
        // Clips the ray to the box axis by axis; it hits if a common stretch remains. With Sun
        // (0.6, 0, 0.8) from the origin, x from 3 to 6 gives t 5 to 10 and z from 0 to 5 gives 0
        // to 6.25, leaving 5 to 6.25. Starting at 0.01 leaves out a box that the ray quits within
        // a centimetre.
        float t0 = 0.01f, t1 = 1e9f;
        const float o[3] = {p.x, p.y, p.z}, d[3] = {Sun.x, Sun.y, Sun.z};
        const float lo[3] = {b.low.x, b.low.y, b.low.z}, hi[3] = {b.high.x, b.high.y, b.high.z};
        bool hit = true;
        for (int a = 0; a < 3 && hit; ++a)
        {
            // A ray almost parallel to this pair of faces would divide by nearly zero; it either
            // runs between them or misses the box.
            if (std::fabs(d[a]) < 1e-6f)
            {
                hit = o[a] >= lo[a] && o[a] <= hi[a];
                continue;
            }
            float ta = (lo[a] - o[a]) / d[a], tb = (hi[a] - o[a]) / d[a];
            if (ta > tb)
                std::swap(ta, tb);
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
            hit = t0 <= t1;
        }
        if (hit)
            return true;
    }
    return false;
}

float endWallDistance(const CourtDimensions& d)
{
    return std::max(d.groundLength / 2, 19.9f);
}

// The order matters to callers that index the result: the +x side, the -x side, then the ends at
// -y and +y. The origins sit on the walls' outer top edges, and indoors the ends have half the
// rows.
std::vector<Stand> standsFor(const CourtDimensions& d, const CourtLook& look, float sideWall,
                             float endWall, float thickness)
{
    const int rows = rowsFor(look);
    const int endRows = look.light == CourtLight::Indoor ? rows / 2 : rows;
    const float hw = d.groundWidth / 2 + thickness, hl = endWallDistance(d) + thickness;
    const float endDepth = endRows * Stand::Depth;
    std::vector<Stand> stands;
    // The sides run past the ends so that they close the corners.
    const float sideLength = 2 * (hl + endDepth);
    stands.push_back({{hw, -hl - endDepth, sideWall}, {0, 1, 0}, {1, 0, 0}, sideLength, rows});
    stands.push_back({{-hw, hl + endDepth, sideWall}, {0, -1, 0}, {-1, 0, 0}, sideLength, rows});
    stands.push_back({{-hw, -hl, endWall}, {1, 0, 0}, {0, -1, 0}, 2 * hw, endRows});
    stands.push_back({{hw, hl, endWall}, {-1, 0, 0}, {0, 1, 0}, 2 * hw, endRows});
    return stands;
}

std::vector<Blocker> blockersOf(const std::vector<Stand>& stands)
{
    std::vector<Blocker> blockers;
    for (const Stand& s : stands)
        for (int step = 0; step < 3; ++step)
        {
            // Three nested boxes stand in for the slope. With 12 rows they begin at rows 0, 4 and
            // 8, all reach the back, and are as high as rows 4, 8 and 12.
            const float r0 = s.rows * step / 3.0f, r1 = static_cast<float>(s.rows);
            const Vec3 a = s.point(0, r0), b = s.point(s.length, r1);
            Vec3 low{std::min(a.x, b.x), std::min(a.y, b.y), 0};
            Vec3 high{std::max(a.x, b.x), std::max(a.y, b.y), s.point(0, r0 + s.rows / 3.0f).z};
            blockers.push_back({low, high});
        }
    return blockers;
}

// Appends to boxes without clearing it. The post offsets -0.35 and 0.29 are low corners of 0.06 m
// thick posts, so the posts sit evenly about x; the parts above them stack from the platform's top
// at 1.78 m.
void chairBoxes(float x, std::vector<Blocker>& boxes)
{
    const float h = 1.7f;
    for (float dx : {-0.35f, 0.29f})
        for (float dy : {-0.35f, 0.29f})
            boxes.push_back({{x + dx, dy, 0}, {x + dx + 0.06f, dy + 0.06f, h}});
    boxes.push_back({{x - 0.4f, -0.4f, h}, {x + 0.4f, 0.4f, h + 0.08f}});
    boxes.push_back({{x - 0.3f, -0.25f, h + 0.08f}, {x + 0.2f, 0.25f, h + 0.5f}});
    boxes.push_back({{x - 0.4f, -0.3f, h + 0.08f}, {x - 0.32f, 0.3f, h + 1.0f}});
}

} // namespace writers::court

// The walls and stands around the ground, and the outer scene above them.
#include "CourtSceneParts.h"

#include "CourtTextures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace writers::court
{

namespace
{

// Scrambles a small seed with xor-shifts and odd multipliers. The same seed gives the same value
// on each run, so the crowd rows and flashes land in the same places whenever the scenes are
// rebuilt.
std::uint32_t mixHash(std::uint32_t v)
{
    v ^= v >> 16;
    v *= 0x7feb352du;
    v ^= v >> 15;
    v *= 0x846ca68bu;
    v ^= v >> 16;
    return v;
}

// Builds four wall boxes around the ground, then hangs a textured strip in front of each inner
// face. The boxes are drawn under the plain material first, since each strip switches the builder
// to the boards material.
void addWalls(SceneAssembler& scene, const CourtPlan& plan)
{
    MeshBuilder walls("walls_mesh");
    const std::int32_t boards = scene.material("boards", boardsTextureName(plan.look), false);
    const std::int32_t plain = scene.material("wall", "", false);
    const float t = plan.wallThickness, hw = plan.halfW, hl = plan.halfL;
    // Gives a box one brightness per face: the light is sampled at the fixed point p and only its
    // green channel is kept, so the walls take no tint from it. p is captured by value because the
    // returned function outlives this call.
    auto shade = [&](Vec3 p) { return [&plan, p](Vec3 n) { return plan.light.at(p, n).g; }; };
    // The boards along the walls' inner faces: u runs one board per 4 m.
    auto boardStrip = [&](Vec3 a, Vec3 b, float height, Vec3 inward)
    {
        walls.useMaterial(boards);
        const float length = std::sqrt(dot(b - a, b - a));
        // Two millimetres toward the court keep the strip out of the wall's own plane, where the
        // two would compete for the same pixels.
        const Vec3 off = inward * 0.002f;
        const std::array<Vec3, 4> q{a + off, b + off, b + off + Vec3{0, 0, height},
                                    a + off + Vec3{0, 0, height}};
        std::array<Rgb, 4> c;
        for (int k = 0; k < 4; ++k)
            c[k] = plan.lit({1, 1, 1}, q[k], inward);
        walls.quad(q, {Vec2{0, 1}, Vec2{length / 4, 1}, Vec2{length / 4, 0}, Vec2{0, 0}}, c);
    };
    walls.useMaterial(plain);
    for (float s : {-1.0f, 1.0f})
    {
        // Side walls carry boards to their top; end walls a backdrop above.
        walls.box({s > 0 ? hw : -hw - t, -hl - t, 0}, {s > 0 ? hw + t : -hw, hl + t, plan.sideWall},
                  plan.look.wall, true, shade({s * hw, 0, 0.6f}));
        // The end walls span only the ground's width, because the side walls already run t past
        // each end and fill the corners; a wider box would overlap them.
        walls.box({-hw, s > 0 ? hl : -hl - t, 0}, {hw, s > 0 ? hl + t : -hl, plan.endWall},
                  plan.look.wall, true, shade({0, s * hl, 1.2f}));
    }
    for (float s : {-1.0f, 1.0f})
    {
        boardStrip({s * hw, -s * hl, 0}, {s * hw, s * hl, 0}, plan.sideWall - 0.1f, {-s, 0, 0});
        boardStrip({s * hw, s * hl, 0}, {-s * hw, s * hl, 0}, 0.9f, {0, -s, 0});
    }
    scene.add(scene.mesh("walls", walls));
}

// Draws each stand as a slope of crowd blocks and stair strips, closes its ends and, in the open
// air, its back, and adds a named point to flash for each camera flash.
void addStands(SceneAssembler& scene, const CourtPlan& plan, BdaeNode& flash)
{
    MeshBuilder stands("stands_mesh");
    const std::int32_t crowd = scene.material("crowd", crowdTextureName(plan.look), false);
    const std::int32_t concrete = scene.material("concrete", "", false);
    const Rgb stone = mix(plan.look.stand, Rgb{0.6f, 0.6f, 0.58f}, 0.3f);
    const bool indoor = plan.look.light == CourtLight::Indoor;
    int flashes = 0;
    for (std::size_t si = 0; si < plan.stands.size(); ++si)
    {
        const Stand& s = plan.stands[si];
        const Vec3 slope =
            normalised(cross(s.along, s.out * Stand::Depth + Vec3{0, 0, Stand::Rise}));
        // The cross product points down into the tiers: for the stand on the +x side it runs along
        // (0.42, 0, -0.85). Flipping it by the sign of z gives the normal that looks up and back
        // toward the court, whichever way a stand runs.
        const Vec3 facing = slope.z < 0 ? slope * -1.0f : slope;
        const float block = 6.0f, aisle = 0.7f;
        // The block width is adjusted so that whole blocks fill the stand: 40 m gives 7 blocks of
        // 5.71 m, each with 5.01 m of crowd and a 0.7 m aisle. The minimum of one block keeps the
        // next division from being by zero.
        const int blocks = std::max(1, static_cast<int>(std::lround(s.length / block)));
        const float step = s.length / blocks;
        for (int r = 0; r < s.rows; ++r)
        {
            // Slides each row's texture by 0 to 8 widths in twelfths, which makes it unlikely that
            // the same spectators line up from row to row.
            const float shift = (mixHash(static_cast<std::uint32_t>(si * 977 + r)) % 97) / 12.0f;
            for (int b = 0; b < blocks; ++b)
            {
                const float a0 = b * step, a1 = a0 + step - aisle;
                const std::array<Vec3, 4> q{s.point(a0, static_cast<float>(r)),
                                            s.point(a1, static_cast<float>(r)),
                                            s.point(a1, r + 1.0f), s.point(a0, r + 1.0f)};
                std::array<Rgb, 4> c;
                for (int k = 0; k < 4; ++k)
                    c[k] = plan.lit({1, 1, 1}, q[k], facing);
                stands.useMaterial(crowd);
                const float u0 = a0 / 8.0f + shift, u1 = a1 / 8.0f + shift;
                stands.quad(q, {Vec2{u0, 1}, Vec2{u1, 1}, Vec2{u1, 0}, Vec2{u0, 0}}, c);
                // The aisle's steps.
                stands.useMaterial(concrete);
                const std::array<Vec3, 4> steps{q[1], s.point(a0 + step, static_cast<float>(r)),
                                                s.point(a0 + step, r + 1.0f), q[2]};
                Rgb cs = plan.lit(stone, steps[0], facing);
                stands.quad(steps, {}, {cs, cs, cs, cs});
            }
        }
        // The end faces and the wall behind the top row.
        stands.useMaterial(concrete);
        for (float a : {0.0f, s.length})
        {
            const Vec3 front = s.point(a, 0), back = s.point(a, static_cast<float>(s.rows));
            const std::array<Vec3, 4> q{Vec3{front.x, front.y, 0}, Vec3{back.x, back.y, 0}, back,
                                        front};
            const Rgb c = plan.lit(stone * 0.85f, back, s.along);
            stands.quad(q, {}, {c, c, c, c});
        }
        if (!indoor)
        {
            const Vec3 b0 = s.point(0, static_cast<float>(s.rows)),
                       b1 = s.point(s.length, static_cast<float>(s.rows));
            const float h = 2.2f;
            const std::array<Vec3, 4> back{b0, b1, b1 + Vec3{0, 0, h}, b0 + Vec3{0, 0, h}};
            const Rgb c = plan.lit(plan.look.wall, b0, s.out * -1.0f);
            stands.quad(back, {}, {c, c, c, c});
            // The wall behind the stands, up to the top row only: drawn in the
            // back wall's plane up to its top too, its pixels and the back
            // wall's won the depth test by turns (the materials draw both
            // sides, so the back wall is its own outer face). In the wall's
            // paint, the pixels of the seam under the top row match the wall.
            const std::array<Vec3, 4> rear{Vec3{b0.x, b0.y, 0}, Vec3{b1.x, b1.y, 0}, b1, b0};
            stands.quad(rear, {}, {c, c, c, c});
        }
        // Camera flashes among the spectators, spread over the stand.
        const int points = s.length > 30 ? 8 : 5;
        for (int k = 0; k < points; ++k)
        {
            const std::uint32_t h = mixHash(static_cast<std::uint32_t>(si * 131 + k + 7));
            // Each point stays within its own slot of the stand, 0.3 to 0.69 of the way through
            // it: with 8 points on 40 m, k = 0 falls between 1.5 m and 3.45 m.
            const float a = s.length * (k + 0.3f + (h % 40) / 100.0f) / points;
            // Needs more than two rows, or the remainder would divide by zero; standsFor gives at
            // least 4. The result runs from 1.5 to rows - 1.5, so a flash sits mid-row and clear
            // of the first and last row.
            const float row = 1.5f + (h >> 8) % static_cast<std::uint32_t>(s.rows - 2);
            char name[32];
            std::snprintf(name, sizeof(name), "flash_%02d", flashes++);
            flash.children.push_back(
                SceneAssembler::group(name, s.point(a, row) + Vec3{0, 0, 0.9f}));
        }
    }
    scene.add(scene.mesh("stands", stands));
}

// Builds a 32-sided drum of 150 m radius with a cone for a lid. Its colours blend from horizon to
// top and don't go through plan.light.
void addSky(SceneAssembler& scene, const CourtPlan& plan)
{
    MeshBuilder sky("sky_mesh");
    sky.useMaterial(scene.material("sky", "", false));
    const int segments = 32;
    const float radius = 150.0f;
    // The lowest ring lies below the underlay at -1 m, which reaches 170 m and so passes through
    // the drum: no gap shows between floor and sky.
    const float rings[] = {-5.0f, 12.0f, 35.0f, 70.0f, 110.0f};
    const float shade[] = {0.0f, 0.15f, 0.45f, 0.8f, 1.0f};
    for (int i = 0; i < segments; ++i)
    {
        const float a0 = 2 * Pi * i / segments, a1 = 2 * Pi * (i + 1) / segments;
        for (int r = 0; r < 4; ++r)
        {
            // The top ring closes at the zenith.
            const float s0 = 1.0f, s1 = r == 3 ? 0.0f : 1.0f;
            const std::array<Vec3, 4> q{
                Vec3{radius * s0 * std::cos(a0), radius * s0 * std::sin(a0), rings[r]},
                Vec3{radius * s0 * std::cos(a1), radius * s0 * std::sin(a1), rings[r]},
                Vec3{radius * s1 * std::cos(a1), radius * s1 * std::sin(a1), rings[r + 1]},
                Vec3{radius * s1 * std::cos(a0), radius * s1 * std::sin(a0), rings[r + 1]}};
            const Rgb low = mix(plan.look.skyHorizon, plan.look.skyTop, shade[r]);
            const Rgb high = mix(plan.look.skyHorizon, plan.look.skyTop, shade[r + 1]);
            sky.quad(q, {}, {low, low, high, high});
        }
    }
    scene.add(scene.mesh("sky", sky));
}

// Sets one tower at each corner by mirroring a single x and y. It relies on the order standsFor
// returns: stands[0] is the side at +x, stands[2] an end stand.
void addFloodlights(SceneAssembler& scene, const CourtPlan& plan)
{
    MeshBuilder towers("floodlights_mesh");
    towers.useMaterial(scene.material("wall", "", false));
    const Stand& side = plan.stands[0];
    const float x = side.point(0, static_cast<float>(side.rows)).x + 1.0f;
    const float y = plan.halfL + plan.stands[2].rows * Stand::Depth;
    for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f})
        {
            const Rgb pole = plan.look.wall * 0.5f;
            towers.box({sx * x - 0.3f, sy * y - 0.3f, 0}, {sx * x + 0.3f, sy * y + 0.3f, 28.0f},
                       pole, false, [](Vec3 n) { return 0.7f + 0.2f * std::fabs(n.x); });
            towers.box({sx * x - 2.5f, sy * y - 0.5f, 28.0f}, {sx * x + 2.5f, sy * y + 0.5f, 31.0f},
                       {1.0f, 0.98f, 0.9f}, true, [](Vec3) { return 1.0f; });
        }
    scene.add(scene.mesh("floodlights", towers));
}

// Closes an indoor court in one box: floor around the ground, panelled walls, roof, beams and
// lamps. Its size follows the stands, so it depends on their order as addFloodlights does.
void addHall(SceneAssembler& scene, const CourtPlan& plan)
{
    MeshBuilder hall("hall_mesh");
    hall.useMaterial(scene.material("wall", "", false));
    const Stand& side = plan.stands[0];
    const Stand& end = plan.stands[2];
    const float x = side.point(0, static_cast<float>(side.rows)).x + 0.1f;
    // The hall holds the match camera, which looks from behind a baseline.
    const float y = std::max(std::fabs(end.point(0, static_cast<float>(end.rows)).y) + 0.1f, 31.0f);
    const float height = 12.0f;
    // The floor around the walls of the ground, level with it.
    const Rgb floor = plan.look.stand * 0.8f;
    // The first two strips take the hall's full width and the other two only the ground's length,
    // so the four meet without overlapping and leave the playing surface open.
    const float gx = plan.halfW, gy = plan.halfL;
    for (const Rect& r :
         {Rect{-x, -y, x, -gy}, Rect{-x, gy, x, y}, Rect{-x, -gy, -gx, gy}, Rect{gx, -gy, x, gy}})
    {
        const std::array<Vec3, 4> q{Vec3{r.x0, r.y0, 0}, Vec3{r.x1, r.y0, 0}, Vec3{r.x1, r.y1, 0},
                                    Vec3{r.x0, r.y1, 0}};
        std::array<Rgb, 4> c;
        for (int k = 0; k < 4; ++k)
            c[k] = plan.lit(floor, q[k], {0, 0, 1});
        hall.quad(q, {}, c);
    }
    const Vec3 c[8] = {{-x, -y, 0},      {x, -y, 0},      {x, y, 0},      {-x, y, 0},
                       {-x, -y, height}, {x, -y, height}, {x, y, height}, {-x, y, height}};
    const int faces[4][4] = {{0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    for (const auto& f : faces)
    {
        // The midpoint of a face's diagonal is its centre. Negated and normalised, it points back
        // at the origin, which serves as the inward normal for all four walls.
        const Vec3 mid = (c[f[0]] + c[f[2]]) * 0.5f;
        const Rgb low = plan.lit(plan.look.boards, mid, normalised(mid * -1.0f));
        const Rgb high = plan.lit(plan.look.wall, mid, normalised(mid * -1.0f));
        // Panelling to head height, the painted wall above it.
        const Vec3 a = c[f[0]], b = c[f[1]];
        const Vec3 panel{0, 0, 2.4f};
        hall.quad({a, b, b + panel, a + panel}, {}, {low, low, low, low});
        hall.quad({a + panel, b + panel, c[f[2]], c[f[3]]}, {},
                  {high, high, high * 0.8f, high * 0.8f});
    }
    const Rgb roof = plan.look.roof;
    hall.quad({c[4], c[5], c[6], c[7]}, {}, {roof, roof, roof, roof});
    // Beams across and strip lights between them. The beams run into the
    // walls: their ends drawn in the walls' planes would share the walls' pixels.
    const float beamEnd = x + 0.1f;
    for (int k = -4; k <= 4; ++k)
    {
        // Nine beams sit 2y/9 apart; at y = 31 that is 6.89 m, with the outermost at 27.56 m. Each
        // lamp row goes y/9 further on, halfway to the next beam, which is why the last beam has
        // none.
        const float by = k * y / 4.5f;
        hall.box({-beamEnd, by - 0.2f, height - 0.9f}, {beamEnd, by + 0.2f, height}, roof * 0.6f,
                 false, [](Vec3 n) { return 0.7f + 0.3f * std::fabs(n.y); });
        if (k < 4)
            for (float lx : {-4.0f, 0.0f, 4.0f})
            {
                const float ly = by + y / 9.0f;
                const Rgb lamp{1.0f, 1.0f, 0.96f};
                hall.quad({Vec3{lx - 1.4f, ly - 0.25f, height - 1.0f},
                           Vec3{lx + 1.4f, ly - 0.25f, height - 1.0f},
                           Vec3{lx + 1.4f, ly + 0.25f, height - 1.0f},
                           Vec3{lx - 1.4f, ly + 0.25f, height - 1.0f}},
                          {}, {lamp, lamp, lamp, lamp});
            }
    }
    scene.add(scene.mesh("hall", hall));
}

} // namespace

void buildStands(SceneAssembler& scene, const CourtPlan& plan)
{
    // The seams where the ground, the walls and the stands meet let a pixel
    // through here and there: a floor well below them all catches it.
    MeshBuilder floor("underlay_mesh");
    floor.useMaterial(scene.material("wall", "", false));
    const float reach = 170.0f, depth = -1.0f;
    const Rgb shade = plan.look.stand * 0.45f;
    floor.quad({Vec3{-reach, -reach, depth}, Vec3{reach, -reach, depth}, Vec3{reach, reach, depth},
                Vec3{-reach, reach, depth}},
               {}, {shade, shade, shade, shade});
    scene.add(scene.mesh("underlay", floor));
    addWalls(scene, plan);
    // The group is filled first and added last, so the scene receives it with its flash points
    // already inside.
    BdaeNode flash = SceneAssembler::group("flash");
    addStands(scene, plan, flash);
    scene.add(flash);
}

void buildOuter(SceneAssembler& scene, const CourtPlan& plan)
{
    if (plan.look.light == CourtLight::Indoor)
        addHall(scene, plan);
    else
        addSky(scene, plan);
    // Night gets both the sky and the towers, while an indoor court gets the hall alone.
    if (plan.look.light == CourtLight::Night)
        addFloodlights(scene, plan);
}

} // namespace writers::court

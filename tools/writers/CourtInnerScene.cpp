// The court's own scene: the ground, the net, the furniture and the cameras.
#include "CourtSceneParts.h"

#include "CourtTextures.h"

#include <algorithm>
#include <cmath>

namespace writers::court
{

namespace
{

// Gives the unlit colour at one point; addGround calls it with a cell's centre, so a cell has one
// base colour before skirt and light are added. Points on the court's outer edge count as inside.
Rgb surfaceColour(const CourtPlan& plan, float x, float y)
{
    const CourtDimensions& d = plan.d;
    const CourtLook& look = plan.look;
    const bool inside = std::fabs(x) <= d.doublesWidth / 2 && std::fabs(y) <= d.courtLength / 2;
    Rgb c = inside ? look.court : look.runoff;
    if (look.surface == CourtSurface::Grass)
    {
        // Mowing bands across the court and the wear behind the baselines.
        const int band = static_cast<int>(std::floor((y + plan.halfL) / (d.courtLength / 12)));
        // Even bands keep the full colour and odd ones are darkened to 88 percent. Bands are
        // counted from -halfL, and addGround cuts its cells at the same places so that no cell
        // straddles two bands.
        c = c * (band % 2 == 0 ? 1.0f : 0.88f);
        // Zero where |y| is 0.9 short of the baseline, which is where the wear peaks. At x = 0 the
        // mix weight there is 0.75; at x = 3 the second factor is exp(-1), about 0.37, leaving
        // about 0.28.
        const float by = std::fabs(y) - d.courtLength / 2 + 0.9f;
        const float wear = std::exp(-by * by / 2.2f) * std::exp(-x * x / 9.0f);
        c = mix(c, Rgb{0.62f, 0.55f, 0.36f}, 0.75f * wear);
    }
    else if (look.surface == CourtSurface::Clay)
    {
        // Sweeping leaves the grit a little darker where the players run.
        const float by = std::fabs(y) - d.courtLength / 2 + 1.5f;
        // The same bell shape as the grass wear but wider, centred 1.5 inside the baseline and
        // darkening by 10 percent at most.
        const float scuff = std::exp(-by * by / 6.0f) * std::exp(-x * x / 14.0f);
        c = c * (1.0f - 0.1f * scuff);
    }
    return c;
}

// Builds the ground as a grid of flat cells whose cuts include the edges of all lines, then sorts
// the cells into two meshes. Painted and bare cells lie side by side at z = 0 instead of
// overlapping, so they can't flicker against each other.
void addGround(SceneAssembler& scene, const CourtPlan& plan)
{
    const CourtDimensions& d = plan.d;
    const std::vector<Rect> lines = courtLines(d);
    // A line across the court seen from behind a baseline is thinner than
    // a pixel and would break up into dashes: a skirt of paint-tinted grit
    // on either side fades into the surface, so that it still reads as a
    // line from afar.
    constexpr float Skirt = 0.16f, SkirtTint = 0.5f;
    // Keeps lines that run along x: wider than 1 and over three times as wide as deep. A sideline
    // 0.05 wide and 24 long fails both tests.
    std::vector<Rect> across;
    for (const Rect& r : lines)
        if (r.x1 - r.x0 > 1.0f && r.x1 - r.x0 > 3 * (r.y1 - r.y0))
            across.push_back(r);
    std::vector<float> xs{-plan.halfW, plan.halfW}, ys{-plan.halfL, plan.halfL, 0};
    for (const Rect& r : lines)
    {
        xs.insert(xs.end(), {r.x0, r.x1});
        ys.insert(ys.end(), {r.y0, r.y1});
    }
    // The outer skirt edges become cuts too, so the fade runs from full tint to none across cells
    // that end exactly there.
    for (const Rect& r : across)
        ys.insert(ys.end(), {r.y0 - Skirt, r.y1 + Skirt});
    // Returns the paint share at a corner: 0.5 at the line's edge, 0.25 at a gap of 0.08, 0 from
    // 0.16 on. The cell's centre decides whether it lies beside the line, since a corner exactly
    // at the line's end is shared with cells beyond it.
    auto skirt = [&](float cx, const Vec3& p)
    {
        float tint = 0;
        for (const Rect& r : across)
            if (cx > r.x0 && cx < r.x1)
            {
                const float gap = std::max({0.0f, r.y0 - p.y, p.y - r.y1});
                tint = std::max(tint, SkirtTint * std::max(0.0f, 1 - gap / Skirt));
            }
        return tint;
    };
    if (plan.look.surface == CourtSurface::Grass)
        for (int k = 0; k <= 24; ++k)
            ys.push_back(-plan.halfL + k * d.courtLength / 12);
    xs = cuts(xs, 1.0f);
    ys = cuts(ys, 1.0f);

    MeshBuilder surface("court_surface_mesh"), paint("court_lines_mesh");
    surface.useMaterial(scene.material("surface", surfaceTextureName(plan.look.surface), false));
    paint.useMaterial(scene.material("paint", "", false));
    const Vec3 up{0, 0, 1};
    for (std::size_t j = 0; j + 1 < ys.size(); ++j)
        for (std::size_t i = 0; i + 1 < xs.size(); ++i)
        {
            const float cx = (xs[i] + xs[i + 1]) / 2, cy = (ys[j] + ys[j + 1]) / 2;
            // The mowing cuts run on for two court lengths from -halfL and can pass the far end;
            // cells out there are dropped.
            if (cy < -plan.halfL || cy > plan.halfL)
                continue;
            const std::array<Vec3, 4> corners{Vec3{xs[i], ys[j], 0}, Vec3{xs[i + 1], ys[j], 0},
                                              Vec3{xs[i + 1], ys[j + 1], 0},
                                              Vec3{xs[i], ys[j + 1], 0}};
            // Testing the centre is enough because line edges are cuts, so a cell is wholly on a
            // line or wholly off it.
            const bool line = std::any_of(lines.begin(), lines.end(),
                                          [&](const Rect& r) { return r.contains(cx, cy); });
            const Rgb base = line ? plan.look.lines : surfaceColour(plan, cx, cy);
            std::array<Rgb, 4> colours;
            std::array<Vec2, 4> uv;
            for (int k = 0; k < 4; ++k)
            {
                // Skirt and light are evaluated per corner, which gives smooth gradients inside a
                // cell whose base colour is constant.
                const Rgb c = line ? base : mix(base, plan.look.lines, skirt(cx, corners[k]));
                colours[k] = plan.lit(c, corners[k], up);
                // Taken from the court position, so the texture runs on across cell borders and
                // repeats every 2 units: x = 3 gives u = 1.5.
                uv[k] = {corners[k].x / 2.0f, corners[k].y / 2.0f};
            }
            (line ? paint : surface).quad(corners, uv, colours);
        }
    scene.add(scene.mesh("court_surface", surface));
    scene.add(scene.mesh("court_lines", paint));
}

// Stacks the net from separate parts: a single textured quad from 0.03 up to 0.06 below the net
// height, then the tape band filling that last 0.06. Both span post to post, and one light sample
// colours the whole quad.
void addNet(SceneAssembler& scene, const CourtPlan& plan)
{
    const CourtDimensions& d = plan.d;
    const float post = d.doublesWidth / 2 + d.postDistance;
    const float top = d.netHeight, band = 0.06f, bottom = 0.03f;
    const Vec3 across{0, 1, 0};
    MeshBuilder net("net_mesh");
    net.useMaterial(scene.material("net", NetTextureName, true));
    const Rgb white = plan.lit({1, 1, 1}, {0, 0, 0.5f}, across);
    const std::array<Vec3, 4> mesh{Vec3{-post, 0, bottom}, Vec3{post, 0, bottom},
                                   Vec3{post, 0, top - band}, Vec3{-post, 0, top - band}};
    std::array<Vec2, 4> uv;
    // One texture repeat per 0.25 units, four to the unit. The minus sign makes v fall as z rises.
    for (int k = 0; k < 4; ++k)
        uv[k] = {mesh[k].x / 0.25f, -mesh[k].z / 0.25f};
    net.quad(mesh, uv, {white, white, white, white});
    // The band along the top and the strap at the centre, in tape white.
    net.useMaterial(scene.material("tape", "", false));
    // The tape colour is already lit, so this only sets the faces apart: 1.0 for those facing
    // along y, 0.85 for the ends and the top.
    auto shade = [&](Vec3 n) { return 0.85f + 0.15f * std::fabs(n.y); };
    const Rgb tape = plan.lit(plan.look.lines, {0, 0, top}, across);
    net.box({-post, -0.012f, top - band}, {post, 0.012f, top}, tape, true, shade);
    net.box({-0.025f, -0.008f, bottom}, {0.025f, 0.008f, top - band}, tape, false, shade);
    scene.add(scene.mesh("net", net));

    MeshBuilder posts("net_posts_mesh");
    posts.useMaterial(scene.material("metal", "", false));
    const Rgb metal = plan.look.wall * 0.8f;
    for (float s : {-1.0f, 1.0f})
    {
        // Here the metal colour is unlit and the light comes in through the shade, with its green
        // channel as the brightness. The post boxes below have the same extents as those in
        // buildCollision; change both together.
        auto litShade = [&](Vec3 n) { return plan.light.at({s * post, 0, 0.5f}, n).g; };
        posts.box({s * post - 0.045f, -0.045f, 0}, {s * post + 0.045f, 0.045f, top + 0.06f}, metal,
                  true, litShade);
        // The winder.
        posts.box({s * post - 0.02f, -0.09f, 0.35f}, {s * post + 0.02f, -0.045f, 0.42f}, metal,
                  true, litShade);
    }
    scene.add(scene.mesh("net_posts", posts));
}

void addFurniture(SceneAssembler& scene, const CourtPlan& plan)
{
    const CourtDimensions& d = plan.d;
    const float post = d.doublesWidth / 2 + d.postDistance;
    MeshBuilder chair("umpire_chair_mesh");
    chair.useMaterial(scene.material("furniture", "", false));
    std::vector<Blocker> boxes;
    // buildCollision passes the same position to chairBoxes, so the visible chair and the boxes
    // the ball meets coincide only while both calls agree.
    chairBoxes(-(post + 1.2f), boxes);
    const Rgb paint = mix(plan.look.wall, Rgb{1, 1, 1}, 0.15f);
    // Each box is lit from a sample at its high corner, so higher parts of the chair can differ in
    // brightness from lower ones.
    for (const Blocker& b : boxes)
        chair.box(b.low, b.high, paint, true, [&](Vec3 n) { return plan.light.at(b.high, n).g; });
    // The ladder's rungs on the court side.
    for (int r = 1; r <= 4; ++r)
        chair.box({-(post + 1.2f) + 0.35f, -0.2f, r * 0.34f},
                  {-(post + 1.2f) + 0.42f, 0.2f, r * 0.34f + 0.04f}, paint, true,
                  [&](Vec3 n) {
                      return plan.light.at({-post, 0, 1}, n).g;
                  });
    scene.add(scene.mesh("umpire_chair", chair));

    // The players' benches on the other side, one each side of the net.
    MeshBuilder benches("benches_mesh");
    benches.useMaterial(scene.material("furniture", "", false));
    const Rgb wood = plan.look.boards;
    for (float s : {-1.0f, 1.0f})
    {
        // The benches are 2.0 long, so these starts mirror them about the net: 1.2 to 3.2 and -3.2
        // to -1.2.
        const float y0 = s > 0 ? 1.2f : -3.2f;
        auto shade = [&](Vec3 n) { return plan.light.at({post, s * 2, 0.5f}, n).g; };
        benches.box({post + 0.95f, y0, 0.42f}, {post + 1.4f, y0 + 2.0f, 0.48f}, wood, true, shade);
        benches.box({post + 1.4f, y0, 0.48f}, {post + 1.46f, y0 + 2.0f, 1.0f}, wood, true, shade);
        // Offsets along the bench; with a thickness of 0.05 the legs end at 0.10 and 1.95, inside
        // its length, and they reach up to the seat's underside at 0.42.
        for (float leg : {0.05f, 1.9f})
            benches.box({post + 1.0f, y0 + leg, 0}, {post + 1.4f, y0 + leg + 0.05f, 0.42f},
                        plan.look.wall * 0.6f, false, shade);
    }
    scene.add(scene.mesh("benches", benches));
}

void addCameras(SceneAssembler& scene, const CourtPlan& plan)
{
    // Insets from the side and end fences. Even the 0.3 added for the third and fourth cameras
    // leaves them 0.9 inside the side fence.
    const float hw = plan.halfW - 1.2f, hl = plan.halfL - 2.6f;
    struct Featured
    {
        const char* name;
        Vec3 at;
    };
    // The first two stand in opposite corners, the last two on opposite sides at y = 6 and -6.
    // Only a name and a position are set here, no direction.
    const Featured featured[] = {{"Camera01_fov35", {-hw, -hl, 2.6f}},
                                 {"Camera02_fov30", {hw, hl, 2.6f}},
                                 {"Camera03_fov40", {-hw - 0.3f, 6.0f, 3.4f}},
                                 {"Camera04_fov32", {hw + 0.3f, -6.0f, 3.4f}}};
    for (const Featured& f : featured)
        scene.add(SceneAssembler::group(f.name, f.at));
    // The seat camera stands on the court beside the net post, looking at
    // the bench; the seat faces the court.
    const float post = plan.d.doublesWidth / 2 + plan.d.postDistance;
    BdaeNode sit = SceneAssembler::group("Camera_sit_fov45", {post - 1.8f, -1.2f, 1.5f});
    // Relative to the camera node: post - 1.8 + 2.95 = post + 1.15 and -1.2 + 3.4 = 2.2, the
    // middle of the bench on the positive y side.
    BdaeNode bench = SceneAssembler::group("sit_bench", {2.95f, 3.4f, 0});
    // A quaternion holds half the angle, so Pi / 4 here means a quarter turn about z. It must be
    // set before the push_back, which stores a copy.
    bench.rotation = {0, 0, std::sin(Pi / 4), std::cos(Pi / 4)};
    sit.children.push_back(bench);
    scene.add(sit);
}

} // namespace

// Adds the parts one after another to the same scene; each works from the plan alone and reads
// nothing that an earlier one added.
void buildInner(SceneAssembler& scene, const CourtPlan& plan)
{
    addGround(scene, plan);
    addNet(scene, plan);
    addFurniture(scene, plan);
    addCameras(scene, plan);
}

} // namespace writers::court

#include "CourtScenes.h"

#include "CourtTextures.h"
#include "RecordWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace writers
{

namespace
{

constexpr float Pi = 3.14159265358979f;

// ---- scene assembly ----

// Collects the images, materials, geometries and top nodes of one file.
class SceneAssembler
{
public:
    std::int32_t material(const std::string& id, const std::string& texture, bool transparent)
    {
        for (std::size_t i = 0; i < File.materials.size(); ++i)
            if (File.materials[i].id == id)
                return static_cast<std::int32_t>(i);
        BdaeEffect effect;
        effect.id = id + "_fx";
        effect.doubleSided = true;
        if (!texture.empty())
            effect.diffuse = {true, {}, {image(texture)}};
        File.effects.push_back(effect);
        BdaeMaterial record;
        record.id = id;
        record.effect = static_cast<std::int32_t>(File.effects.size() - 1);
        record.transparent = transparent ? 1 : 0;
        record.backfaceCulling = false;
        File.materials.push_back(record);
        return static_cast<std::int32_t>(File.materials.size() - 1);
    }

    // A group node named `name` at `at` holding one mesh of the builder's
    // faces (positions relative to the group).
    BdaeNode mesh(const std::string& name, const MeshBuilder& builder, Vec3 at = {})
    {
        BdaeNode node = group(name, at);
        BdaeGeometry geometry;
        if (!builder.finish(geometry, Error))
        {
            Failed = true;
            return node;
        }
        BdaeInstance instance;
        instance.kind = static_cast<std::int32_t>(BdaeInstanceKind::Geometry);
        instance.url = "#" + geometry.id;
        for (std::int32_t m : builder.materials())
            instance.bindings.push_back({"", "#" + File.materials[m].id, m});
        node.instances.push_back(std::move(instance));
        File.geometries.push_back(std::move(geometry));
        return node;
    }

    static BdaeNode group(const std::string& name, Vec3 at = {})
    {
        BdaeNode node;
        node.id = node.name = node.scopeId = name;
        node.position = {at.x, at.y, at.z};
        return node;
    }

    void add(BdaeNode node) { Nodes.push_back(std::move(node)); }

    bool finish(BdaeScene& scene, std::string& error)
    {
        if (Failed)
        {
            error = Error;
            return false;
        }
        scene = File;
        scene.visualScenes.push_back({"scene", "Scene", Nodes});
        scene.sceneInstances.push_back({6, "#scene"});
        return true;
    }

private:
    std::int32_t image(const std::string& file)
    {
        for (std::size_t i = 0; i < File.images.size(); ++i)
            if (File.images[i].fileName == file)
                return static_cast<std::int32_t>(i);
        File.images.push_back({"img_" + std::to_string(File.images.size()), file});
        return static_cast<std::int32_t>(File.images.size() - 1);
    }

    BdaeScene File;
    std::vector<BdaeNode> Nodes;
    std::string Error;
    bool Failed = false;
};

// ---- the court's layout ----

struct Rect
{
    float x0, y0, x1, y1;
    bool contains(float x, float y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// The painted lines, each measured to the court's outer edges.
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

// Sorted cut positions: the given ones and enough between them that no
// step is longer than `step`.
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

    Rgb at(Vec3 p, Vec3 n) const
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
            return {sky.r * up + sun.r * direct, sky.g * up + sun.g * direct,
                    sky.b * up + sun.b * direct};
        }
        case CourtLight::Night:
        {
            const float fx = std::max(0.0f, std::fabs(p.x) - 6.0f);
            const float fy = std::max(0.0f, std::fabs(p.y) - 13.0f);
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

private:
    // Whether the way toward the sun passes through a stand.
    bool shadowed(Vec3 p) const
    {
        for (const Blocker& b : Blockers)
        {
            float t0 = 0.01f, t1 = 1e9f;
            const float o[3] = {p.x, p.y, p.z}, d[3] = {Sun.x, Sun.y, Sun.z};
            const float lo[3] = {b.low.x, b.low.y, b.low.z}, hi[3] = {b.high.x, b.high.y, b.high.z};
            bool hit = true;
            for (int a = 0; a < 3 && hit; ++a)
            {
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

int rowsFor(const CourtLook& look)
{
    return std::clamp(look.capacity / 1000 + 4, 8, 24);
}

// How far the end walls stand from the net. The players' ground ends at
// half the ground's length, but the match's opening shot is taken low from
// behind it (0.5 m up, 19.0 m from the net): walls at the ground's end stood
// between that camera and the court, and the opening showed only their
// backs.
float endWallDistance(const CourtDimensions& d)
{
    return std::max(d.groundLength / 2, 19.9f);
}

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
            const float r0 = s.rows * step / 3.0f, r1 = static_cast<float>(s.rows);
            const Vec3 a = s.point(0, r0), b = s.point(s.length, r1);
            Vec3 low{std::min(a.x, b.x), std::min(a.y, b.y), 0};
            Vec3 high{std::max(a.x, b.x), std::max(a.y, b.y), s.point(0, r0 + s.rows / 3.0f).z};
            blockers.push_back({low, high});
        }
    return blockers;
}

// ---- inner scene ----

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
        c = c * (band % 2 == 0 ? 1.0f : 0.88f);
        const float by = std::fabs(y) - d.courtLength / 2 + 0.9f;
        const float wear = std::exp(-by * by / 2.2f) * std::exp(-x * x / 9.0f);
        c = mix(c, Rgb{0.62f, 0.55f, 0.36f}, 0.75f * wear);
    }
    else if (look.surface == CourtSurface::Clay)
    {
        // Sweeping leaves the grit a little darker where the players run.
        const float by = std::fabs(y) - d.courtLength / 2 + 1.5f;
        const float scuff = std::exp(-by * by / 6.0f) * std::exp(-x * x / 14.0f);
        c = c * (1.0f - 0.1f * scuff);
    }
    return c;
}

void addGround(SceneAssembler& scene, const CourtPlan& plan)
{
    const CourtDimensions& d = plan.d;
    const std::vector<Rect> lines = courtLines(d);
    // A line across the court seen from behind a baseline is thinner than
    // a pixel and would break up into dashes: a skirt of paint-tinted grit
    // on either side fades into the surface, so that it still reads as a
    // line from afar.
    constexpr float Skirt = 0.16f, SkirtTint = 0.5f;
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
    for (const Rect& r : across)
        ys.insert(ys.end(), {r.y0 - Skirt, r.y1 + Skirt});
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
            if (cy < -plan.halfL || cy > plan.halfL)
                continue;
            const std::array<Vec3, 4> corners{Vec3{xs[i], ys[j], 0}, Vec3{xs[i + 1], ys[j], 0},
                                              Vec3{xs[i + 1], ys[j + 1], 0},
                                              Vec3{xs[i], ys[j + 1], 0}};
            const bool line = std::any_of(lines.begin(), lines.end(),
                                          [&](const Rect& r) { return r.contains(cx, cy); });
            const Rgb base = line ? plan.look.lines : surfaceColour(plan, cx, cy);
            std::array<Rgb, 4> colours;
            std::array<Vec2, 4> uv;
            for (int k = 0; k < 4; ++k)
            {
                const Rgb c = line ? base : mix(base, plan.look.lines, skirt(cx, corners[k]));
                colours[k] = plan.lit(c, corners[k], up);
                uv[k] = {corners[k].x / 2.0f, corners[k].y / 2.0f};
            }
            (line ? paint : surface).quad(corners, uv, colours);
        }
    scene.add(scene.mesh("court_surface", surface));
    scene.add(scene.mesh("court_lines", paint));
}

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
    for (int k = 0; k < 4; ++k)
        uv[k] = {mesh[k].x / 0.25f, -mesh[k].z / 0.25f};
    net.quad(mesh, uv, {white, white, white, white});
    // The band along the top and the strap at the centre, in tape white.
    net.useMaterial(scene.material("tape", "", false));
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
        auto litShade = [&](Vec3 n) { return plan.light.at({s * post, 0, 0.5f}, n).g; };
        posts.box({s * post - 0.045f, -0.045f, 0}, {s * post + 0.045f, 0.045f, top + 0.06f}, metal,
                  true, litShade);
        // The winder.
        posts.box({s * post - 0.02f, -0.09f, 0.35f}, {s * post + 0.02f, -0.045f, 0.42f}, metal,
                  true, litShade);
    }
    scene.add(scene.mesh("net_posts", posts));
}

// The umpire's chair beside the net: legs, platform, seat and ladder.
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

void addFurniture(SceneAssembler& scene, const CourtPlan& plan)
{
    const CourtDimensions& d = plan.d;
    const float post = d.doublesWidth / 2 + d.postDistance;
    MeshBuilder chair("umpire_chair_mesh");
    chair.useMaterial(scene.material("furniture", "", false));
    std::vector<Blocker> boxes;
    chairBoxes(-(post + 1.2f), boxes);
    const Rgb paint = mix(plan.look.wall, Rgb{1, 1, 1}, 0.15f);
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
        const float y0 = s > 0 ? 1.2f : -3.2f;
        auto shade = [&](Vec3 n) { return plan.light.at({post, s * 2, 0.5f}, n).g; };
        benches.box({post + 0.95f, y0, 0.42f}, {post + 1.4f, y0 + 2.0f, 0.48f}, wood, true, shade);
        benches.box({post + 1.4f, y0, 0.48f}, {post + 1.46f, y0 + 2.0f, 1.0f}, wood, true, shade);
        for (float leg : {0.05f, 1.9f})
            benches.box({post + 1.0f, y0 + leg, 0}, {post + 1.4f, y0 + leg + 0.05f, 0.42f},
                        plan.look.wall * 0.6f, false, shade);
    }
    scene.add(scene.mesh("benches", benches));
}

void addCameras(SceneAssembler& scene, const CourtPlan& plan)
{
    const float hw = plan.halfW - 1.2f, hl = plan.halfL - 2.6f;
    struct Featured
    {
        const char* name;
        Vec3 at;
    };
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
    BdaeNode bench = SceneAssembler::group("sit_bench", {2.95f, 3.4f, 0});
    bench.rotation = {0, 0, std::sin(Pi / 4), std::cos(Pi / 4)};
    sit.children.push_back(bench);
    scene.add(sit);
}

void buildInner(SceneAssembler& scene, const CourtPlan& plan)
{
    addGround(scene, plan);
    addNet(scene, plan);
    addFurniture(scene, plan);
    addCameras(scene, plan);
}

// ---- outer scene ----

std::uint32_t mixHash(std::uint32_t v)
{
    v ^= v >> 16;
    v *= 0x7feb352du;
    v ^= v >> 15;
    v *= 0x846ca68bu;
    v ^= v >> 16;
    return v;
}

void addWalls(SceneAssembler& scene, const CourtPlan& plan)
{
    MeshBuilder walls("walls_mesh");
    const std::int32_t boards = scene.material("boards", plan.look.tag + "_boards.png", false);
    const std::int32_t plain = scene.material("wall", "", false);
    const float t = plan.wallThickness, hw = plan.halfW, hl = plan.halfL;
    auto shade = [&](Vec3 p) { return [&plan, p](Vec3 n) { return plan.light.at(p, n).g; }; };
    // The boards along the walls' inner faces: u runs one board per 4 m.
    auto boardStrip = [&](Vec3 a, Vec3 b, float height, Vec3 inward)
    {
        walls.useMaterial(boards);
        const float length = std::sqrt(dot(b - a, b - a));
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

void addStands(SceneAssembler& scene, const CourtPlan& plan, BdaeNode& flash)
{
    MeshBuilder stands("stands_mesh");
    const std::int32_t crowd = scene.material("crowd", plan.look.tag + "_crowd.png", false);
    const std::int32_t concrete = scene.material("concrete", "", false);
    const Rgb stone = mix(plan.look.stand, Rgb{0.6f, 0.6f, 0.58f}, 0.3f);
    const bool indoor = plan.look.light == CourtLight::Indoor;
    int flashes = 0;
    for (std::size_t si = 0; si < plan.stands.size(); ++si)
    {
        const Stand& s = plan.stands[si];
        const Vec3 slope =
            normalised(cross(s.along, s.out * Stand::Depth + Vec3{0, 0, Stand::Rise}));
        const Vec3 facing = slope.z < 0 ? slope * -1.0f : slope;
        const float block = 6.0f, aisle = 0.7f;
        const int blocks = std::max(1, static_cast<int>(std::lround(s.length / block)));
        const float step = s.length / blocks;
        for (int r = 0; r < s.rows; ++r)
        {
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
            const Rgb under = plan.lit(stone * 0.7f, b0, s.out);
            const std::array<Vec3, 4> rear{Vec3{b0.x, b0.y, 0}, Vec3{b1.x, b1.y, 0},
                                           b1 + Vec3{0, 0, h}, b0 + Vec3{0, 0, h}};
            stands.quad(rear, {}, {under, under, under, under});
        }
        // Camera flashes among the spectators, spread over the stand.
        const int points = s.length > 30 ? 8 : 5;
        for (int k = 0; k < points; ++k)
        {
            const std::uint32_t h = mixHash(static_cast<std::uint32_t>(si * 131 + k + 7));
            const float a = s.length * (k + 0.3f + (h % 40) / 100.0f) / points;
            const float row = 1.5f + (h >> 8) % static_cast<std::uint32_t>(s.rows - 2);
            char name[32];
            std::snprintf(name, sizeof(name), "flash_%02d", flashes++);
            flash.children.push_back(
                SceneAssembler::group(name, s.point(a, row) + Vec3{0, 0, 0.9f}));
        }
    }
    scene.add(scene.mesh("stands", stands));
}

void addSky(SceneAssembler& scene, const CourtPlan& plan)
{
    MeshBuilder sky("sky_mesh");
    sky.useMaterial(scene.material("sky", "", false));
    const int segments = 32;
    const float radius = 150.0f;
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
    // Beams across and strip lights between them.
    for (int k = -4; k <= 4; ++k)
    {
        const float by = k * y / 4.5f;
        hall.box({-x, by - 0.2f, height - 0.9f}, {x, by + 0.2f, height}, roof * 0.6f, false,
                 [](Vec3 n) { return 0.7f + 0.3f * std::fabs(n.y); });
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

// The walls and the stands around the ground. The match hides the outer
// scene while its main camera plays, and that camera sees past the ground's
// corners into the stands: they belong to the court's own scene.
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
    BdaeNode flash = SceneAssembler::group("flash");
    addStands(scene, plan, flash);
    scene.add(flash);
}

// What only the low and close cameras between points see above the stands:
// the sky, the hall's walls and roof, the floodlights.
void buildOuter(SceneAssembler& scene, const CourtPlan& plan)
{
    if (plan.look.light == CourtLight::Indoor)
        addHall(scene, plan);
    else
        addSky(scene, plan);
    if (plan.look.light == CourtLight::Night)
        addFloodlights(scene, plan);
}

// ---- collision world ----

// One upright box's sides as a mesh under a group that places it.
void addCollisionBox(SceneAssembler& scene, const std::string& name, const Blocker& box)
{
    const Vec3 centre{(box.low.x + box.high.x) / 2, (box.low.y + box.high.y) / 2, 0};
    MeshBuilder mesh(name + "_mesh");
    mesh.useMaterial(scene.material("collision", "", false));
    mesh.box(box.low - centre, box.high - centre, {1, 1, 1}, false, [](Vec3) { return 1.0f; });
    scene.add(scene.mesh(name, mesh, centre));
}

void buildCollision(SceneAssembler& scene, const CourtPlan& plan)
{
    const float t = plan.wallThickness, hw = plan.halfW, hl = plan.halfL;
    // The ends stop the ball up to the first rows of the stands.
    const float end = plan.endWall + 1.5f;
    addCollisionBox(scene, "fence_east", {{hw, -hl - t, 0}, {hw + t, hl + t, plan.sideWall}});
    addCollisionBox(scene, "fence_west", {{-hw - t, -hl - t, 0}, {-hw, hl + t, plan.sideWall}});
    addCollisionBox(scene, "fence_north", {{-hw, hl, 0}, {hw, hl + t, end}});
    addCollisionBox(scene, "fence_south", {{-hw, -hl - t, 0}, {hw, -hl, end}});
    const float post = plan.d.doublesWidth / 2 + plan.d.postDistance;
    for (float s : {-1.0f, 1.0f})
        addCollisionBox(scene, s < 0 ? "post_west" : "post_east",
                        {{s * post - 0.045f, -0.045f, 0},
                         {s * post + 0.045f, 0.045f, plan.d.netHeight + 0.06f}});
    std::vector<Blocker> chair;
    chairBoxes(-(post + 1.2f), chair);
    for (std::size_t i = 0; i < chair.size(); ++i)
        addCollisionBox(scene, "chair_" + std::to_string(i), chair[i]);
}

} // namespace

bool buildCourtScenes(const CourtDimensions& d, const CourtLook& look, CourtScenes& scenes,
                      std::string& error)
{
    const float sideWall = 1.2f, endWall = 2.6f, thickness = 0.15f;
    std::vector<Stand> stands = standsFor(d, look, sideWall, endWall, thickness);
    CourtPlan plan{d,
                   look,
                   d.groundWidth / 2,
                   endWallDistance(d),
                   sideWall,
                   endWall,
                   thickness,
                   stands,
                   Lighting(look, blockersOf(stands))};
    SceneAssembler inner, outer, collision;
    buildInner(inner, plan);
    buildStands(inner, plan);
    scenes.hasOuter = !look.outer.empty();
    buildOuter(scenes.hasOuter ? outer : inner, plan);
    buildCollision(collision, plan);
    return inner.finish(scenes.inner, error) &&
           (!scenes.hasOuter || outer.finish(scenes.outer, error)) &&
           collision.finish(scenes.collision, error);
}

bool buildStrokeAreas(const CourtDimensions& d, BdaeScene& scene, std::string& error)
{
    const float w = d.lineWidth, sx = d.singlesWidth / 2 - w, by = d.courtLength / 2 - w;
    const float sy = d.serviceLineDistance - w;
    // The two service boxes, then the deep corners the practice aims at.
    const Rect areas[] = {{-sx, 0.3f, -w / 2, sy},
                          {w / 2, 0.3f, sx, sy},
                          {-sx, by - 3.2f, -sx + 2.6f, by},
                          {sx - 2.6f, by - 3.2f, sx, by}};
    SceneAssembler assembler;
    const std::int32_t material = assembler.material("area", AreaTextureName, true);
    for (std::size_t i = 0; i < std::size(areas); ++i)
    {
        const Rect& r = areas[i];
        const float hx = (r.x1 - r.x0) / 2, hy = (r.y1 - r.y0) / 2;
        MeshBuilder mesh("area_" + std::to_string(i) + "_mesh");
        mesh.useMaterial(material);
        const Rgb yellow{1.0f, 0.86f, 0.2f};
        mesh.quad({Vec3{-hx, -hy, 0}, Vec3{hx, -hy, 0}, Vec3{hx, hy, 0}, Vec3{-hx, hy, 0}},
                  {Vec2{0, 1}, Vec2{1, 1}, Vec2{1, 0}, Vec2{0, 0}},
                  {yellow, yellow, yellow, yellow});
        // Lifted off the court by its group, so that the mesh's own box
        // holds the ground points the tutorial measures against it.
        assembler.add(
            assembler.mesh("area_" + std::to_string(i), mesh, {r.x0 + hx, r.y0 + hy, 0.02f}));
    }
    return assembler.finish(scene, error);
}

bool encodeFieldRecord(const CourtDimensions& d, std::vector<std::uint8_t>& bytes,
                       std::string& error)
{
    const RecordFormat* format = findRecordFormat("FIELD");
    if (!format)
    {
        error = "no FIELD record format";
        return false;
    }
    const RecordValues values{
        {"groundWidth", {d.groundWidth}},   {"serviceLineDistance", {d.serviceLineDistance}},
        {"singlesWidth", {d.singlesWidth}}, {"courtLength", {d.courtLength}},
        {"doublesWidth", {d.doublesWidth}}, {"groundLength", {d.groundLength}}};
    std::vector<unsigned char> record;
    if (!encodeRecord(*format, {values}, record, error))
        return false;
    bytes.assign(record.begin(), record.end());
    return true;
}

static bool addPng(const std::string& name, const PngImage& image, std::vector<NamedFile>& files,
                   std::string& error)
{
    NamedFile file{name, {}};
    if (!encodePng(image, file.bytes, error))
    {
        error = name + ": " + error;
        return false;
    }
    files.push_back(std::move(file));
    return true;
}

bool buildPlayfieldFiles(const CourtDescription& description, std::vector<NamedFile>& files,
                         std::string& error)
{
    for (const CourtLook& look : description.courts)
    {
        CourtScenes scenes;
        if (!buildCourtScenes(description.dimensions, look, scenes, error))
        {
            error = "court " + std::to_string(look.index) + ": " + error;
            return false;
        }
        files.push_back({look.inner, encodeBdae(scenes.inner)});
        if (scenes.hasOuter)
            files.push_back({look.outer, encodeBdae(scenes.outer)});
        files.push_back({look.collision, encodeBdae(scenes.collision)});
        if (!addPng(look.tag + "_crowd.png", crowdTexture(look), files, error) ||
            !addPng(look.tag + "_boards.png", boardsTexture(look), files, error))
            return false;
    }
    BdaeScene areas;
    if (!buildStrokeAreas(description.dimensions, areas, error))
        return false;
    files.push_back({"area.bdae", encodeBdae(areas)});
    NamedFile field{"Field.json", {}};
    if (!encodeFieldRecord(description.dimensions, field.bytes, error))
        return false;
    files.push_back(std::move(field));
    for (CourtSurface surface : {CourtSurface::Grass, CourtSurface::Clay, CourtSurface::Hard})
        if (!addPng(surfaceTextureName(surface), surfaceTexture(surface), files, error))
            return false;
    return addPng(NetTextureName, netTexture(), files, error) &&
           addPng(AreaTextureName, areaTexture(), files, error);
}

} // namespace writers

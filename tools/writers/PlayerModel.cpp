/*
 * Turns the text of the looks table into ten checked records, and one such record into a scene
 * with a skinned body. parsePlayerLooks files the records by model index, and skeletonOf turns
 * height and build into a skeleton. dressBody places capsules and hoops round the joints of the
 * rest pose, and they all append to one PlayerMesh. playerScene then writes that mesh out with its
 * skin, its joint nodes and its material. Mesh, skin and nodes must come from the same skeleton,
 * or the vertices would shift away from the joints they follow.
 */
#include "PlayerModel.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace writers::player
{

// Indexed by model number, which is not the number in the name: model 0 is "player_m2.bdae". The
// five "m" files come first and the five "f" files after them, and dressBody's test for model 5
// and up depends on that split.
const std::array<const char*, PlayerModelCount> PlayerFileNames = {
    "player_m2.bdae", "player_m3.bdae", "player_m1.bdae", "player_m5.bdae", "player_m4.bdae",
    "player_f4.bdae", "player_f3.bdae", "player_f1.bdae", "player_f5.bdae", "player_f2.bdae"};

namespace
{

bool parseColour(const std::string& text, Colour& colour)
{
    // This check has to come before std::stoul, which throws on text without digits and would
    // accept a sign or a "0x" prefix. Six plain digits also cannot overflow.
    if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    // "1a2b3c" becomes 0x1a2b3c. The shifts by 16 and 8 and the narrowing to one byte leave 26, 43
    // and 60.
    const unsigned long value = std::stoul(text, nullptr, 16);
    colour = {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
              static_cast<std::uint8_t>(value)};
    return true;
}

// The match is exact and case-sensitive, so "Crop" is refused. An unknown name leaves style as it
// was.
bool parseStyle(const std::string& text, HairStyle& style)
{
    static const std::pair<const char*, HairStyle> styles[] = {
        {"crop", HairStyle::Crop},         {"short", HairStyle::Short}, {"curly", HairStyle::Curly},
        {"ponytail", HairStyle::Ponytail}, {"bun", HairStyle::Bun},     {"long", HairStyle::Long}};
    for (const auto& [name, value] : styles)
        if (text == name)
        {
            style = value;
            return true;
        }
    return false;
}

} // namespace

// A record goes into the slot of its model number, so the lines may come in any order, and `seen`
// catches both repeated and missing models. looks is reset first and filled as lines are read:
// after a failure it holds a mix of read records and defaults.
bool parsePlayerLooks(const std::string& text, std::vector<PlayerLook>& looks, std::string& error)
{
    looks.assign(PlayerModelCount, PlayerLook());
    std::array<bool, PlayerModelCount> seen{};
    std::istringstream lines(text);
    std::string line;
    // Blank and comment lines are counted too, so the number in a message matches the one a text
    // editor shows.
    for (int number = 1; std::getline(lines, line); ++number)
    {
        // The carriage return counts as blank, so an empty line in a file with Windows line ends
        // is skipped as well.
        const std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#')
            continue;
        std::istringstream fields(line);
        PlayerLook look;
        std::string skin, hair, style, shirt, trim, bottoms, kind, shoes, racket, extra;
        const auto bad = [&](const std::string& what)
        {
            error = "line " + std::to_string(number) + ": " + what;
            return false;
        };
        // Twelve fields must be read and a thirteenth must not exist. A remark after the last
        // field therefore makes the line fail: '#' works just at the start of a line.
        if (!(fields >> look.model >> look.height >> look.build >> skin >> hair >> style >> shirt >>
              trim >> bottoms >> kind >> shoes >> racket) ||
            (fields >> extra))
            return bad("expected MODEL HEIGHT BUILD SKIN HAIR STYLE SHIRT TRIM BOTTOMS "
                       "shorts|skirt SHOES RACKET");
        // The range tests come first because `seen` is indexed with the number.
        if (look.model < 0 || look.model >= PlayerModelCount || seen[look.model])
            return bad("model " + std::to_string(look.model) + " is out of range or repeated");
        // Written as "not inside the range" so that a NaN, for which both comparisons are false,
        // would be refused too.
        if (!(look.height >= 1.4f && look.height <= 2.2f) ||
            !(look.build >= 0.8f && look.build <= 1.25f))
            return bad("height or build out of range");
        if (!parseColour(skin, look.skin) || !parseColour(hair, look.hair) ||
            !parseColour(shirt, look.shirt) || !parseColour(trim, look.trim) ||
            !parseColour(bottoms, look.bottoms) || !parseColour(shoes, look.shoes) ||
            !parseColour(racket, look.racket))
            return bad("a colour is not six hexadecimal digits");
        if (!parseStyle(style, look.hairStyle))
            return bad("unknown hair style '" + style + "'");
        if (kind != "shorts" && kind != "skirt")
            return bad("bottoms are 'shorts' or 'skirt'");
        look.skirt = kind == "skirt";
        seen[look.model] = true;
        looks[look.model] = look;
    }
    for (int m = 0; m < PlayerModelCount; ++m)
        if (!seen[m])
        {
            error = "model " + std::to_string(m) + " is missing";
            return false;
        }
    return true;
}

// The one place where a look becomes a skeleton. The mesh and the scene both go through it, so
// their joints agree.
Skeleton skeletonOf(const PlayerLook& look)
{
    return skeletonFor(look.height, look.build);
}

// Appends one vertex and returns its index. The lists grow in step: three floats of position,
// three of normal, four colour bytes with opaque alpha, and one joint pair. Indices are 16 bits
// wide, so a mesh has to stay within 65536 vertices.
std::uint16_t PlayerMesh::vertex(Vec3 p, Vec3 n, Colour c, int joint, int other)
{
    // Colours carry a fixed light from above and behind the camera, so
    // the unlit match scene still shows the body's shape.
    const Vec3 light = normalised({-0.35f, -0.45f, 0.82f});
    // A normal facing the light gives 1.0, one side-on or turned away gives 0.58. A channel of 200
    // is then stored as 200 or as 116.
    const float shade = 0.58f + 0.42f * std::max(0.0f, dot(n, light));
    positions.insert(positions.end(), {p.x, p.y, p.z});
    normals.insert(normals.end(), {n.x, n.y, n.z});
    for (std::uint8_t channel : c)
        colours.push_back(static_cast<std::uint8_t>(std::min(255.0f, channel * shade)));
    colours.push_back(255);
    joints.push_back({joint, other});
    return static_cast<std::uint16_t>(positions.size() / 3 - 1);
}

void PlayerMesh::triangle(std::uint16_t a, std::uint16_t b, std::uint16_t c)
{
    // The engine's cameras view the z-up world through a left-handed
    // projection, which mirrors it: faces wound clockwise seen from outside
    // are the ones that show.
    indices.insert(indices.end(), {a, b, c});
}

namespace
{

// Corners in each capsule ring. A capsule has six rings and two poles, 62 vertices at this value.
// A body in shorts with two hair parts takes 35 capsules and two hoops of 64, which makes 2298.
// With 12 corners it would reach 2718 and pass MaxSkinnedVertices.
constexpr int Segments = 10;
constexpr float Pi = 3.14159265f;

// Two axes across the direction d.
void across(Vec3 d, Vec3& u, Vec3& v)
{
    // d must have unit length. The helper changes when d is nearly vertical, because the cross
    // product of two almost parallel vectors has no usable direction. For an upright part u runs
    // along x and v along y, so `flat` thins it from front to back; for a part along x, v is z and
    // `flat` lowers its height.
    const Vec3 helper = std::fabs(d.z) < 0.9f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
    u = normalised(cross(helper, d));
    v = cross(d, u);
}

// A capsule from a to b, radius ra at a and rb at b, squashed across by
// `flat` along v; the ring at a may follow `jointA` as well, the ring at b
// `jointB`.
void capsule(PlayerMesh& m, Vec3 a, Vec3 b, float ra, float rb, Colour colour, int joint,
             int jointA = -1, int jointB = -1, float flat = 1.0f)
{
    // a and b must differ, since their difference gives the axis.
    const Vec3 d = normalised(b - a);
    Vec3 u, v;
    across(d, u, v);
    // Rings: cap at a (two), the body's two ends, cap at b (two).
    struct Ring
    {
        Vec3 centre;
        float radius, bulge; // bulge: the normal's share along d
        int other;
    };
    // The cap rings sit 30 and 60 degrees up a hemisphere. For ra = 0.1 the first lies 0.05 beyond
    // a with radius 0.087, the second 0.087 beyond it with radius 0.05, and the pole closes the
    // cap at 0.1.
    const float c1 = std::cos(Pi / 6), s1 = std::sin(Pi / 6);
    const float c2 = std::cos(Pi / 3), s2 = std::sin(Pi / 3);
    const Ring rings[] = {{a - d * (ra * s2), ra * c2, -s2, jointA},
                          {a - d * (ra * s1), ra * c1, -s1, jointA},
                          {a, ra, 0, jointA},
                          {b, rb, 0, jointB},
                          {b + d * (rb * s1), rb * c1, s1, jointB},
                          {b + d * (rb * s2), rb * c2, s2, jointB}};
    const std::uint16_t poleA = m.vertex(a - d * ra, d * -1.0f, colour, joint, jointA);
    std::uint16_t first[6];
    for (int r = 0; r < 6; ++r)
    {
        first[r] = 0;
        for (int s = 0; s < Segments; ++s)
        {
            const float angle = 2 * Pi * s / Segments;
            const Vec3 radial = u * std::cos(angle) + v * (std::sin(angle) * flat);
            const Vec3 p = rings[r].centre + radial * rings[r].radius;
            // bulge is the sine of the ring's angle on the cap, so the square root is the matching
            // cosine and the two parts add up to a unit normal. On the body's rings bulge is 0 and
            // the normal points straight out.
            const Vec3 n =
                normalised(normalised(radial) * std::sqrt(1 - rings[r].bulge * rings[r].bulge) +
                           d * rings[r].bulge);
            const std::uint16_t index = m.vertex(p, n, colour, joint, rings[r].other);
            if (s == 0)
                first[r] = index;
        }
    }
    const std::uint16_t poleB = m.vertex(b + d * rb, d, colour, joint, jointB);
    for (int s = 0; s < Segments; ++s)
    {
        // Wraps the last corner back to the first, which closes the ring without a doubled seam
        // vertex.
        const int t = (s + 1) % Segments;
        // The fan at poleA takes t before s and the fan at poleB s before t. Seen along the axis
        // they look opposite, but both then face the same way as the side quads.
        m.triangle(poleA, static_cast<std::uint16_t>(first[0] + t),
                   static_cast<std::uint16_t>(first[0] + s));
        for (int r = 0; r + 1 < 6; ++r)
        {
            const auto i0 = static_cast<std::uint16_t>(first[r] + s);
            const auto i1 = static_cast<std::uint16_t>(first[r] + t);
            const auto j0 = static_cast<std::uint16_t>(first[r + 1] + s);
            const auto j1 = static_cast<std::uint16_t>(first[r + 1] + t);
            m.triangle(i0, i1, j1);
            m.triangle(i0, j1, j0);
        }
        m.triangle(poleB, static_cast<std::uint16_t>(first[5] + s),
                   static_cast<std::uint16_t>(first[5] + t));
    }
}

// A ring (the racket's frame) round centre in the plane across `normal`.
void hoop(PlayerMesh& m, Vec3 centre, Vec3 normal, Vec3 along, float ra, float rb, float tube,
          Colour colour, int joint)
{
    const Vec3 n = normalised(normal);
    const Vec3 a = normalised(along);
    // A unit vector just when `along` lies across `normal`; otherwise the ellipse would come out
    // narrower than rb.
    const Vec3 b = cross(n, a);
    constexpr int Around = 16, Tube = 4;
    // Taken before the first vertex is added, because the faces below count from it.
    const auto base = static_cast<std::uint16_t>(m.positions.size() / 3);
    for (int i = 0; i < Around; ++i)
    {
        const float t = 2 * Pi * i / Around;
        // Dividing by the half-axes gives the true normal of an ellipse. The plain direction from
        // the centre would tilt the tube wherever ra and rb differ.
        const Vec3 radial = normalised(a * (std::cos(t) / ra) + b * (std::sin(t) / rb));
        const Vec3 c = centre + a * (ra * std::cos(t)) + b * (rb * std::sin(t));
        for (int k = 0; k < Tube; ++k)
        {
            const float p = 2 * Pi * k / Tube;
            const Vec3 dir = radial * std::cos(p) + n * std::sin(p);
            m.vertex(c + dir * tube, dir, colour, joint);
        }
    }
    for (int i = 0; i < Around; ++i)
        for (int k = 0; k < Tube; ++k)
        {
            // The remainders close both loops: corner (16, 4) is corner (0, 0) again.
            const auto at = [&](int ii, int kk)
            { return static_cast<std::uint16_t>(base + (ii % Around) * Tube + kk % Tube); };
            m.triangle(at(i, k), at(i + 1, k), at(i + 1, k + 1));
            m.triangle(at(i, k), at(i + 1, k + 1), at(i, k + 1));
        }
}

// The cap keeps a factor above 1 from pushing a channel past what a byte holds. f must not be
// negative.
Colour shade(Colour c, float f)
{
    return {static_cast<std::uint8_t>(std::min(255.0f, c[0] * f)),
            static_cast<std::uint8_t>(std::min(255.0f, c[1] * f)),
            static_cast<std::uint8_t>(std::min(255.0f, c[2] * f))};
}

// All positions are taken from the rest pose, the pose playerScene inverts for the skin. Here x
// runs across the body, y toward the face and z up. Sizes multiplied by h follow the height and
// those multiplied by w the build; the bare numbers are the same for all models.
void dressBody(PlayerMesh& m, const PlayerLook& look, const Skeleton& skeleton)
{
    const WorldPose rest = solveWorld(skeleton, Pose());
    const auto& p = rest.position;
    const float h = look.height;
    const float w = look.build;
    const Colour white{236, 236, 232};
    const bool female = look.model >= 5;

    // Trunk: hips in the bottoms, waist and chest in the shirt.
    const Vec3 hipL = p[LeftThigh], hipR = p[RightThigh];
    capsule(m, hipL + Vec3{0.015f, 0, 0.02f}, hipR + Vec3{-0.015f, 0, 0.02f}, 0.085f * w,
            0.085f * w, look.bottoms, Pelvis, -1, -1, 0.85f);
    // The waist's upper end and the lower end of the chest capsule both sit at the chest joint and
    // share Spine and Chest half and half. They move as one when the trunk bends, so no gap opens.
    capsule(m, p[Pelvis] + Vec3{0, 0, 0.02f * h}, p[Chest], (female ? 0.105f : 0.115f) * w,
            0.125f * w, look.shirt, Spine, Pelvis, Chest, 0.7f);
    capsule(m, p[Chest], p[Neck] - Vec3{0, 0, 0.02f * h}, 0.13f * w, (female ? 0.13f : 0.145f) * w,
            look.shirt, Chest, Spine, -1, 0.62f);
    // Collar trim and the shoulders' line.
    capsule(m, p[LeftUpperArm] + Vec3{0.03f, 0, 0.01f}, p[RightUpperArm] + Vec3{-0.03f, 0, 0.01f},
            0.055f * w, 0.055f * w, look.shirt, Chest, -1, -1, 0.8f);
    capsule(m, p[Neck] - Vec3{0, 0, 0.012f * h}, p[Neck] + Vec3{0, 0, 0.005f * h}, 0.055f, 0.05f,
            look.trim, Chest);
    capsule(m, p[Neck], p[Head] + Vec3{0, 0, 0.02f}, 0.045f, 0.042f, look.skin, Neck);
    // Head, hair.
    const Vec3 headCentre = p[Head] + Vec3{0, 0.01f, 0.065f * h};
    const float headR = 0.062f * h;
    capsule(m, headCentre - Vec3{0, 0, 0.02f}, headCentre + Vec3{0, 0, 0.015f}, headR * 0.93f,
            headR * 0.9f, look.skin, Head);
    // The hair is a ball about as large as the head, moved back and up so that the face stays
    // free. At height 1.8 the cropped hair reaches 0.083 forward of the head's centre and the head
    // itself 0.104.
    const Vec3 hairCentre = headCentre + Vec3{0, -0.022f, 0.03f};
    switch (look.hairStyle)
    {
    case HairStyle::Crop:
        capsule(m, hairCentre, hairCentre + Vec3{0, 0, 0.01f}, headR * 0.94f, headR * 0.9f,
                look.hair, Head);
        break;
    case HairStyle::Short:
        capsule(m, hairCentre, hairCentre + Vec3{0, 0.005f, 0.02f}, headR * 0.98f, headR * 0.93f,
                look.hair, Head);
        break;
    case HairStyle::Curly:
        capsule(m, hairCentre, hairCentre + Vec3{0, 0, 0.035f}, headR * 1.06f, headR * 1.0f,
                look.hair, Head);
        break;
    case HairStyle::Ponytail:
        capsule(m, hairCentre, hairCentre + Vec3{0, 0, 0.02f}, headR * 0.99f, headR * 0.94f,
                look.hair, Head);
        capsule(m, headCentre + Vec3{0, -0.08f, 0.03f}, headCentre + Vec3{0, -0.11f, -0.15f}, 0.03f,
                0.018f, look.hair, Head);
        break;
    case HairStyle::Bun:
        capsule(m, hairCentre, hairCentre + Vec3{0, 0, 0.02f}, headR * 0.99f, headR * 0.94f,
                look.hair, Head);
        capsule(m, headCentre + Vec3{0, -0.075f, 0.07f}, headCentre + Vec3{0, -0.085f, 0.085f},
                0.038f, 0.035f, look.hair, Head);
        break;
    case HairStyle::Long:
        capsule(m, hairCentre, hairCentre + Vec3{0, 0, 0.02f}, headR * 1.0f, headR * 0.95f,
                look.hair, Head);
        capsule(m, headCentre + Vec3{0, -0.045f, 0.0f}, headCentre + Vec3{0, -0.05f, -0.19f},
                headR * 0.85f, 0.05f, look.hair, Head, -1, -1, 0.55f);
        break;
    }
    // Headband in the trim colour, and a nose that shows which way the face is.
    hoop(m, headCentre + Vec3{0, -0.004f, 0.028f}, {0, 0, 1}, {1, 0, 0}, headR * 0.97f,
         headR * 0.97f, 0.011f, look.trim, Head);
    capsule(m, headCentre + Vec3{0, headR * 0.85f, -0.005f},
            headCentre + Vec3{0, headR * 0.95f, -0.02f}, 0.012f, 0.01f, shade(look.skin, 0.9f),
            Head);

    for (int side = 0; side < 2; ++side)
    {
        const int arm = side == 0 ? LeftUpperArm : RightUpperArm;
        const int leg = side == 0 ? LeftThigh : RightThigh;
        // Arm: sleeve, upper arm, forearm with the wristband, hand.
        const Vec3 shoulder = p[arm], elbow = p[arm + 1], wrist = p[arm + 2];
        capsule(m, shoulder, lerp(shoulder, elbow, 0.45f), 0.058f * w, 0.05f * w, look.shirt, arm,
                arm - 1);
        // The end at the elbow is shared with the next joint, and the forearm's first end is
        // shared back with this one. Both rings get the same two half weights, so they stay
        // together as the elbow bends.
        capsule(m, shoulder, elbow, 0.048f * w, 0.041f * w, look.skin, arm, -1, arm + 1);
        capsule(m, elbow, wrist, 0.04f * w, 0.032f * w, look.skin, arm + 1, arm);
        capsule(m, lerp(elbow, wrist, 0.8f), lerp(elbow, wrist, 0.95f), 0.036f, 0.036f, look.trim,
                arm + 1);
        capsule(m, wrist - Vec3{0, 0, 0.02f}, wrist - Vec3{0, 0, 0.075f}, 0.032f, 0.03f, look.skin,
                arm + 2, -1, -1, 0.6f);
        // Leg: thigh in the bottoms, knee, shin, sock, shoe.
        const Vec3 hip = p[leg], knee = p[leg + 1], ankle = p[leg + 2];
        capsule(m, hip, knee, 0.078f * w, 0.056f * w, look.skin, leg, -1, leg + 1);
        capsule(m, knee, ankle, 0.056f * w, 0.038f * w, look.skin, leg + 1, leg);
        if (!look.skirt)
            capsule(m, hip + Vec3{0, 0, 0.03f}, lerp(hip, knee, 0.5f), 0.088f * w, 0.078f * w,
                    look.bottoms, leg, Pelvis);
        capsule(m, lerp(knee, ankle, 0.72f), ankle, 0.042f, 0.04f, white, leg + 1);
        capsule(m, ankle + Vec3{0, -0.04f, -0.02f}, ankle + Vec3{0, 0.15f, -0.03f}, 0.048f, 0.045f,
                look.shoes, leg + 2, -1, -1, 0.7f);
    }
    // Weighted to the pelvis alone, so the skirt does not follow the thighs.
    if (look.skirt)
    {
        // A flared skirt over the hips and the tops of the thighs.
        capsule(m, p[Pelvis] + Vec3{0, 0, 0.03f}, p[Pelvis] - Vec3{0, 0, 0.11f * h}, 0.14f * w,
                0.2f * w, look.bottoms, Pelvis, -1, -1, 0.75f);
    }

    // The racket: handle from the fist, throat, frame and strings; it
    // hangs straight down the hand's axis.
    const Vec3 wrist = p[RightHand];
    const Vec3 down{0, 0, -1};
    capsule(m, wrist + down * 0.05f, wrist + down * 0.23f, 0.016f, 0.016f, {40, 40, 44}, RightHand);
    capsule(m, wrist + down * 0.23f, wrist + Vec3{0, 0.05f, -RacketBottomReach}, 0.011f, 0.011f,
            look.racket, RightHand);
    capsule(m, wrist + down * 0.23f, wrist + Vec3{0, -0.05f, -RacketBottomReach}, 0.011f, 0.011f,
            look.racket, RightHand);
    const Vec3 centre = wrist + down * RacketCenterReach;
    // The long half-axis is half the distance between the two reaches, so the frame ends at both
    // of them as long as the centre reach lies midway.
    hoop(m, centre, {1, 0, 0}, down, (RacketTopReach - RacketBottomReach) * 0.5f, 0.125f, 0.015f,
         look.racket, RightHand);
    capsule(m, centre + down * 0.15f, centre - down * 0.15f, 0.003f, 0.003f, {225, 225, 200},
            RightHand, -1, -1, 1.0f);
    // Strings: a thin flat disc inside the frame.
    capsule(m, centre + down * 0.05f, centre - down * 0.05f, 0.106f, 0.106f, {215, 215, 190},
            RightHand, -1, -1, 0.04f);
}

} // namespace

PlayerMesh playerMesh(const PlayerLook& look)
{
    PlayerMesh m;
    dressBody(m, look, skeletonOf(look));
    return m;
}

// The parts refer to each other by id: "#body-mesh", "#body-skin", "#kit" and "#player" must match
// the ids set here, so a renamed id needs its reference changed as well.
BdaeScene playerScene(const PlayerLook& look)
{
    const Skeleton skeleton = skeletonOf(look);
    const PlayerMesh m = playerMesh(look);

    BdaeGeometry body;
    body.id = "body-mesh";
    body.sources = {floatSource(m.positions), floatSource(m.normals), byteSource(m.colours)};
    BdaeMeshBuffer buffer;
    // Positions in body.sources: 0 for the positions, 1 for the normals and 2 for the colours.
    buffer.sources = {0, 1, -1, -1, 2};
    buffer.indices = m.indices;
    // Starts inside out so that the first vertex replaces both ends. The remainder picks the axis:
    // float 7 is a y, compared with entries 1 and 4.
    std::array<float, 6> box{1e9f, 1e9f, 1e9f, -1e9f, -1e9f, -1e9f};
    for (std::size_t i = 0; i < m.positions.size(); ++i)
    {
        box[i % 3] = std::min(box[i % 3], m.positions[i]);
        box[3 + i % 3] = std::max(box[3 + i % 3], m.positions[i]);
    }
    buffer.box = box;
    body.box = box;
    body.buffers.push_back(buffer);

    BdaeController skin;
    skin.kind = 0;
    skin.id = "body-skin";
    skin.skin.source = "#body-mesh";
    const WorldPose rest = solveWorld(skeleton, Pose());
    for (int j = 0; j < JointCount; ++j)
    {
        skin.skin.joints.push_back(JointNames[j]);
        const Vec3 at = rest.position[j];
        // Moves a vertex from model space to the joint's own space. A plain shift is enough as
        // long as the rest pose leaves the joints unturned; a turned rest pose would need the
        // inverse rotation here too.
        skin.skin.inverseBinds.push_back(
            {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -at.x, -at.y, -at.z, 1});
    }
    // A shared table: an influence pairs a joint with an index into it. Index 0 is full weight,
    // and index 1 is used twice for a shared vertex, so the weights add up to 1 either way.
    skin.skin.weights = {1.0f, 0.5f};
    for (const auto& pair : m.joints)
    {
        // A vertex shared with its own joint counts as rigid, which avoids listing the same joint
        // twice.
        if (pair[1] < 0 || pair[1] == pair[0])
        {
            skin.skin.influenceCounts.push_back(1);
            skin.skin.influences.push_back({static_cast<std::uint16_t>(pair[0]), 0});
        }
        else
        {
            skin.skin.influenceCounts.push_back(2);
            skin.skin.influences.push_back({static_cast<std::uint16_t>(pair[0]), 1});
            skin.skin.influences.push_back({static_cast<std::uint16_t>(pair[1]), 1});
        }
    }

    // The joint tree; the racket's nodes hang under the right hand.
    std::array<BdaeNode, JointCount> nodes;
    for (int j = 0; j < JointCount; ++j)
    {
        nodes[j].id = nodes[j].name = nodes[j].scopeId = JointNames[j];
        const Vec3 o = skeleton.offset[j];
        nodes[j].position = {o.x, o.y, o.z};
    }
    const std::pair<const char*, float> racketNodes[] = {{RacketCenter, RacketCenterReach},
                                                         {RacketTop, RacketTopReach},
                                                         {RacketBottom, RacketBottomReach}};
    for (const auto& [name, reach] : racketNodes)
    {
        BdaeNode node;
        node.id = node.name = node.scopeId = name;
        // The reach goes down the hand's axis, as dressBody draws the racket, so these nodes
        // follow the visible one.
        node.position = {0, 0, -reach};
        nodes[RightHand].children.push_back(node);
    }
    // Nodes are copied by value, so a joint must have all its children before it is copied into
    // its parent. Running backwards does that provided a parent's number is lower than its
    // child's. Inserting at the front restores ascending order and keeps the racket nodes last.
    for (int j = JointCount - 1; j > 0; --j)
        nodes[JointParent[j]].children.insert(nodes[JointParent[j]].children.begin(), nodes[j]);

    BdaeNode bodyNode;
    bodyNode.id = bodyNode.name = "body";
    BdaeInstance instance;
    instance.kind = static_cast<std::int32_t>(BdaeInstanceKind::Controller);
    instance.url = "#body-skin";
    instance.bindings.push_back({"", "#kit", 0});
    bodyNode.instances.push_back(instance);

    BdaeScene scene;
    BdaeEffect effect;
    effect.id = "kit-fx";
    scene.effects.push_back(effect);
    BdaeMaterial material;
    material.id = "kit";
    scene.materials.push_back(material);
    scene.geometries.push_back(body);
    scene.controllers.push_back(skin);
    BdaeVisualScene visual;
    visual.id = visual.name = "player";
    visual.nodes = {nodes[Root], bodyNode};
    scene.visualScenes.push_back(visual);
    BdaeSceneInstance sceneInstance;
    sceneInstance.url = "#player";
    scene.sceneInstances.push_back(sceneInstance);
    return scene;
}

} // namespace writers::player

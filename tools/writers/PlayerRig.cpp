/*
 * Builds a skeleton from a height and a build factor, and turns a body description into joint
 * rotations on it. solvePose sets the root and trunk first, then aims each leg and arm as a
 * two-bone chain, re-solving the world pose because a limb's start depends on the joints above it.
 * Rotations are stored relative to the parent joint and solveWorld chains them down the tree. The
 * axes are X right, Y forward and Z up, and angles are radians.
 */
#include "PlayerRig.h"

#include <algorithm>

namespace writers::player
{

// Indexed by joint number, so the order must match JointParent.
const std::array<const char*, JointCount> JointNames = {
    "Bip01",           "Bip01_Pelvis",  "Bip01_Spine",      "Bip01_Spine1",
    "Bip01_Neck",      "Bip01_Head",    "Bip01_L_Clavicle", "Bip01_L_UpperArm",
    "Bip01_L_Forearm", "Bip01_L_Hand",  "Bip01_R_Clavicle", "Bip01_R_UpperArm",
    "Bip01_R_Forearm", "Bip01_R_Hand",  "Bip01_L_Thigh",    "Bip01_L_Calf",
    "Bip01_L_Foot",    "Bip01_R_Thigh", "Bip01_R_Calf",     "Bip01_R_Foot"};

// Every parent comes before its children, which lets solveWorld finish in one forward pass. Only
// the root has -1.
const std::array<int, JointCount> JointParent = {
    -1,           Root,         Pelvis,      Spine,  Chest,         Neck,          Chest,
    LeftClavicle, LeftUpperArm, LeftForearm, Chest,  RightClavicle, RightUpperArm, RightForearm,
    Pelvis,       LeftThigh,    LeftCalf,    Pelvis, RightThigh,    RightCalf};

// A vector too short to have a direction becomes straight up instead of dividing by zero.
Vec3 normalised(Vec3 a)
{
    const float l = length(a);
    return l > 1e-9f ? a * (1.0f / l) : Vec3{0, 0, 1};
}

Vec3 lerp(Vec3 a, Vec3 b, float t)
{
    return a + (b - a) * t;
}

// The product applies b first, then a, so a parent's rotation goes on the left.
Quat operator*(Quat a, Quat b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Quat conjugate(Quat q)
{
    return {-q.x, -q.y, -q.z, q.w};
}

// Expects a unit quaternion; nothing here normalises it.
Vec3 rotate(Quat q, Vec3 v)
{
    const Vec3 u{q.x, q.y, q.z};
    const Vec3 t = cross(u, v) * 2.0f;
    return v + t * q.w + cross(u, t);
}

Quat axisAngle(Vec3 axis, float radians)
{
    const Vec3 a = normalised(axis);
    const float s = std::sin(radians * 0.5f);
    return {a.x * s, a.y * s, a.z * s, std::cos(radians * 0.5f)};
}

Quat between(Vec3 a, Vec3 b)
{
    a = normalised(a);
    b = normalised(b);
    const float d = dot(a, b);
    // Nearly opposite vectors have no usable cross product, so this makes a half turn about a
    // perpendicular axis. The second choice covers a vector lying along X.
    if (d < -0.99999f)
    {
        Vec3 axis = cross({1, 0, 0}, a);
        if (length(axis) < 1e-4f)
            axis = cross({0, 1, 0}, a);
        return axisAngle(axis, 3.14159265f);
    }
    const Vec3 c = cross(a, b);
    // Gives the half angle without trigonometry. For perpendicular unit vectors the parts are 1
    // and 1, or 0.707 each once normalised, which is a 90 degree turn.
    Quat q{c.x, c.y, c.z, 1.0f + d};
    const float l = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return {q.x / l, q.y / l, q.z / l, q.w / l};
}

Quat slerp(Quat a, Quat b, float t)
{
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation; flipping one takes the shorter way round.
    if (d < 0)
    {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    float wa = 1 - t, wb = t;
    // Close to 1 the sine nears zero, so the plain linear weights stay and the final normalising
    // corrects the length.
    if (d < 0.9995f)
    {
        const float angle = std::acos(d);
        const float s = std::sin(angle);
        wa = std::sin((1 - t) * angle) / s;
        wb = std::sin(t * angle) / s;
    }
    Quat q{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
    const float l = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return {q.x / l, q.y / l, q.z / l, q.w / l};
}

// Offsets are in the parent's frame, and build widens only the sideways ones. The hip stands at
// 0.55h - 0.02h = 0.53h, exactly thigh, calf and ankle height together (0.24h + 0.25h + 0.04h), so
// an undropped body stands on straight legs.
Skeleton skeletonFor(float h, float build)
{
    Skeleton s;
    s.height = h;
    s.upperArm = 0.17f * h;
    s.forearm = 0.15f * h;
    s.thigh = 0.24f * h;
    s.calf = 0.25f * h;
    s.ankleHeight = 0.04f * h;
    auto& o = s.offset;
    o[Pelvis] = {0, 0, 0.55f * h};
    o[Spine] = {0, 0, 0.05f * h};
    o[Chest] = {0, 0, 0.12f * h};
    o[Neck] = {0, 0, 0.10f * h};
    o[Head] = {0, 0, 0.05f * h};
    for (int side = 0; side < 2; ++side)
    {
        const float x = side == 0 ? -1.0f : 1.0f;
        const int base = side == 0 ? LeftClavicle : RightClavicle;
        o[base] = {x * 0.02f * h * build, 0, 0.075f * h};
        o[base + 1] = {x * 0.095f * h * build, 0, 0};
        o[base + 2] = {0, 0, -s.upperArm};
        o[base + 3] = {0, 0, -s.forearm};
        const int leg = side == 0 ? LeftThigh : RightThigh;
        o[leg] = {x * 0.055f * h * build, 0, -0.02f * h};
        o[leg + 1] = {0, 0, -s.thigh};
        o[leg + 2] = {0, 0, -s.calf};
    }
    return s;
}

// The root takes its position from the pose; its skeleton offset is not used.
WorldPose solveWorld(const Skeleton& skeleton, const Pose& pose)
{
    WorldPose world;
    world.position[Root] = pose.root;
    world.rotation[Root] = pose.rotation[Root];
    for (int j = 1; j < JointCount; ++j)
    {
        const int p = JointParent[j];
        world.position[j] = world.position[p] + rotate(world.rotation[p], skeleton.offset[j]);
        world.rotation[j] = world.rotation[p] * pose.rotation[j];
    }
    return world;
}

// The point lies down the hand's own -Z, the same direction solvePose uses for the racket centre.
Vec3 handPoint(const WorldPose& world, float reach)
{
    return world.position[RightHand] + rotate(world.rotation[RightHand], {0, 0, -reach});
}

// Angles blend as plain numbers without wrapping: a yaw from 3.0 to -3.0 passes through 0 rather
// than crossing pi. A field added to BodySpec must be added here too, or it will not be blended.
BodySpec mix(const BodySpec& a, const BodySpec& b, float t)
{
    auto f = [t](float x, float y) { return x + (y - x) * t; };
    BodySpec m;
    m.root = lerp(a.root, b.root, t);
    m.yaw = f(a.yaw, b.yaw);
    m.drop = f(a.drop, b.drop);
    m.twist = f(a.twist, b.twist);
    m.leanForward = f(a.leanForward, b.leanForward);
    m.leanSide = f(a.leanSide, b.leanSide);
    m.leftFoot = lerp(a.leftFoot, b.leftFoot, t);
    m.rightFoot = lerp(a.rightFoot, b.rightFoot, t);
    m.leftLift = f(a.leftLift, b.leftLift);
    m.rightLift = f(a.rightLift, b.rightLift);
    m.racket = lerp(a.racket, b.racket, t);
    m.leftHand = lerp(a.leftHand, b.leftHand, t);
    m.wristCock = f(a.wristCock, b.wristCock);
    m.headYaw = f(a.headYaw, b.headYaw);
    m.headPitch = f(a.headPitch, b.headPitch);
    return m;
}

namespace
{

// The elbow (or knee) between S and a target P at lengths a and b, bending
// toward the pole; gives the directions of both bones.
void reach(Vec3 s, Vec3 p, float a, float b, Vec3 pole, Vec3& upper, Vec3& lower)
{
    const Vec3 d = p - s;
    const Vec3 u = normalised(d);
    // A target too far or too near is clamped to what the bones can span, so the limb points at it
    // without reaching it. The margins keep the triangle from collapsing and the division below
    // away from zero.
    const float dist = std::clamp(length(d), std::fabs(a - b) + 1e-3f, a + b - 1e-4f);
    // Law of cosines for the angle at the start joint. With a = 3, b = 4 and a distance of 5 it
    // gives 18 / 30 = 0.6, so the elbow sits 1.8 along the line and 2.4 toward the pole.
    const float cosA = std::clamp((a * a + dist * dist - b * b) / (2 * a * dist), -1.0f, 1.0f);
    const float sinA = std::sqrt(1 - cosA * cosA);
    // The pole is a direction, not a point; only its part perpendicular to the limb counts. If it
    // runs along the limb, an arbitrary perpendicular replaces it.
    Vec3 w = pole - u * dot(pole, u);
    if (length(w) < 1e-5f)
        w = cross(u, std::fabs(u.x) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, 1, 0});
    w = normalised(w);
    const Vec3 elbow = s + (u * cosA + w * sinA) * a;
    upper = normalised(elbow - s);
    lower = normalised(s + u * dist - elbow);
}

// Turns joint `upper` and its child so that the child's effective vector
// (`lowerLocal`, in the child's frame) reaches the target.
void aimLimb(const Skeleton& skeleton, Pose& pose, int upper, Vec3 target, Vec3 lowerLocal,
             Vec3 pole)
{
    // The joints above `upper` must already be posed. Its child must be joint upper + 1, and the
    // target is in world space.
    const WorldPose world = solveWorld(skeleton, pose);
    const int parent = JointParent[upper];
    const Vec3 start = world.position[upper];
    const float a = length(skeleton.offset[upper + 1]);
    const float b = length(lowerLocal);
    Vec3 upperDir, lowerDir;
    reach(start, target, a, b, pole, upperDir, lowerDir);
    // Each bone takes the smallest swing from where its parent leaves it, adding no roll of its
    // own. The world result is then brought back into the parent's frame for storage.
    const Quat parentWorld = world.rotation[parent];
    const Quat upperWorld =
        between(rotate(parentWorld, normalised(skeleton.offset[upper + 1])), upperDir) *
        parentWorld;
    pose.rotation[upper] = conjugate(parentWorld) * upperWorld;
    const Quat lowerWorld = between(rotate(upperWorld, lowerLocal), lowerDir) * upperWorld;
    pose.rotation[upper + 1] = conjugate(upperWorld) * lowerWorld;
}

} // namespace

// The racket and left hand targets are world positions, while the feet are relative to the root's
// ground point and yaw. Moving the root alone therefore carries the feet along but not the hand
// targets.
Pose solvePose(const Skeleton& skeleton, const BodySpec& body)
{
    Pose pose;
    const Quat yaw = axisAngle({0, 0, 1}, body.yaw);
    // The drop lowers the hips but not the ankle targets below, so it bends the knees.
    pose.root = {body.root.x, body.root.y, body.root.z - body.drop};
    pose.rotation[Root] = yaw;
    // Applied right to left: side lean, forward lean, then twist. The negative sign makes a
    // positive lean tip toward +Y.
    auto trunk = [&](float lean, float side, float twist) {
        return axisAngle({0, 0, 1}, twist) * axisAngle({1, 0, 0}, -lean) *
               axisAngle({0, 1, 0}, side);
    };
    // The shares of lean add up to the whole (0.4 + 0.3 + 0.3). Twist is split between spine and
    // chest only, so the hips do not twist with the shoulders.
    pose.rotation[Pelvis] = trunk(body.leanForward * 0.4f, body.leanSide * 0.4f, 0);
    pose.rotation[Spine] = trunk(body.leanForward * 0.3f, body.leanSide * 0.3f, body.twist * 0.5f);
    pose.rotation[Chest] = trunk(body.leanForward * 0.3f, body.leanSide * 0.3f, body.twist * 0.5f);
    // The neck gives back 0.3 of the twist and the head 0.2, so the head follows half of it before
    // headYaw is added.
    pose.rotation[Neck] =
        trunk(-body.leanForward * 0.3f, -body.leanSide * 0.3f, -body.twist * 0.3f);
    pose.rotation[Head] = axisAngle({0, 0, 1}, body.headYaw - body.twist * 0.2f) *
                          axisAngle({1, 0, 0}, -body.headPitch);

    // Legs: ankles over the feet, knees toward the hips' front.
    const Vec3 ground{body.root.x, body.root.y, 0};
    const Vec3 forward = rotate(yaw, {0, 1, 0});
    const Vec3 right = rotate(yaw, {1, 0, 0});
    // A raised root lifts the feet with it, as in a jump; a negative one never pushes them below
    // the ground.
    const float lift = std::max(0.0f, body.root.z);
    const Vec3 leftAnkle = ground + rotate(yaw, {body.leftFoot.x, body.leftFoot.y, 0}) +
                           Vec3{0, 0, skeleton.ankleHeight + body.leftLift + lift};
    const Vec3 rightAnkle = ground + rotate(yaw, {body.rightFoot.x, body.rightFoot.y, 0}) +
                            Vec3{0, 0, skeleton.ankleHeight + body.rightLift + lift};
    aimLimb(skeleton, pose, LeftThigh, leftAnkle, skeleton.offset[LeftFoot],
            forward - right * 0.15f);
    aimLimb(skeleton, pose, RightThigh, rightAnkle, skeleton.offset[RightFoot],
            forward + right * 0.15f);
    // Feet stay flat under the turned hips.
    WorldPose world = solveWorld(skeleton, pose);
    // Cancelling the calf's world rotation leaves the foot with the body's yaw alone, so both legs
    // must be aimed first.
    pose.rotation[LeftFoot] = conjugate(world.rotation[LeftCalf]) * yaw;
    pose.rotation[RightFoot] = conjugate(world.rotation[RightCalf]) * yaw;

    // Arms: the racket arm reaches the racket centre through a straight or
    // cocked wrist, the free arm its wrist target; elbows out and down.
    const Quat chest = world.rotation[Chest];
    const Quat cock = axisAngle({1, 0, 0}, body.wristCock);
    pose.rotation[RightHand] = cock;
    // Forearm, wrist and racket count as one rigid lower bone, so the racket centre meets the
    // target rather than the hand. At zero cock it is a straight line of forearm plus
    // RacketCenterReach.
    const Vec3 racketLocal = skeleton.offset[RightHand] + rotate(cock, {0, 0, -RacketCenterReach});
    aimLimb(skeleton, pose, RightUpperArm, body.racket, racketLocal,
            rotate(chest, {0.7f, -0.3f, -1.0f}));
    aimLimb(skeleton, pose, LeftUpperArm, body.leftHand, skeleton.offset[LeftHand],
            rotate(chest, {-0.7f, -0.3f, -1.0f}));
    return pose;
}

} // namespace writers::player

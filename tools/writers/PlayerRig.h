// The players' skeleton: one joint hierarchy rooted at "Bip01" for every
// model (the same ids, scope ids and order), its proportions per model, and
// the pose solver that turns a readable body description (where the feet
// stand, where the racket and the free hand go, how the trunk turns) into
// joint rotations with two-bone reaches for arms and legs.
//
// Model frame: x to the player's right, y forward, z up, metres; "Bip01"
// stands on the ground under the hips, so its position is the player's.
#pragma once

#include <array>
#include <cmath>
#include <string>

namespace writers::player
{

struct Vec3
{
    float x = 0, y = 0, z = 0;
};
inline Vec3 operator+(Vec3 a, Vec3 b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(Vec3 a, Vec3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator*(Vec3 a, float s)
{
    return {a.x * s, a.y * s, a.z * s};
}
inline float dot(Vec3 a, Vec3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 cross(Vec3 a, Vec3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float length(Vec3 a)
{
    return std::sqrt(dot(a, a));
}
Vec3 normalised(Vec3 a);
Vec3 lerp(Vec3 a, Vec3 b, float t);

// A rotation, textbook convention: v' = q v q*.
struct Quat
{
    float x = 0, y = 0, z = 0, w = 1;
};
Quat operator*(Quat a, Quat b);
Quat conjugate(Quat q);
Vec3 rotate(Quat q, Vec3 v);
Quat axisAngle(Vec3 axis, float radians);
// The shortest rotation taking direction a to direction b.
Quat between(Vec3 a, Vec3 b);
Quat slerp(Quat a, Quat b, float t);

enum Joint : int
{
    Root,
    Pelvis,
    Spine,
    Chest,
    Neck,
    Head,
    LeftClavicle,
    LeftUpperArm,
    LeftForearm,
    LeftHand,
    RightClavicle,
    RightUpperArm,
    RightForearm,
    RightHand,
    LeftThigh,
    LeftCalf,
    LeftFoot,
    RightThigh,
    RightCalf,
    RightFoot,
    JointCount
};

// Node id, name and scope id of each joint ("Bip01" first).
extern const std::array<const char*, JointCount> JointNames;
extern const std::array<int, JointCount> JointParent;

// The racket's nodes, children of the right hand.
constexpr const char* RacketCenter = "racket_center";
constexpr const char* RacketTop = "racket_top";
constexpr const char* RacketBottom = "racket_bottom";
// Along the hand's axis (its rest direction is straight down) from the wrist.
constexpr float RacketCenterReach = 0.50f;
constexpr float RacketTopReach = 0.66f;
constexpr float RacketBottomReach = 0.34f;

// Rest offsets of every joint from its parent, for a body of this height
// (metres) and build (shoulder and hip width factor, 1 for the average).
struct Skeleton
{
    float height = 1.83f;
    std::array<Vec3, JointCount> offset{};
    float upperArm = 0, forearm = 0, thigh = 0, calf = 0, ankleHeight = 0;
};
Skeleton skeletonFor(float height, float build);

// Joint rotations relative to the rest pose (whose rotations are all
// identity: arms and legs straight down, facing +y), and Bip01's position.
struct Pose
{
    Vec3 root;
    std::array<Quat, JointCount> rotation{};
};

struct WorldPose
{
    std::array<Vec3, JointCount> position{};
    std::array<Quat, JointCount> rotation{};
};
WorldPose solveWorld(const Skeleton& skeleton, const Pose& pose);
// A point fixed to the right hand, RacketCenterReach and the like below it.
Vec3 handPoint(const WorldPose& world, float reach);

// A body described in readable terms; angles in radians.
struct BodySpec
{
    Vec3 root;       // Bip01 on the ground; z lifts the whole body (jumps)
    float yaw = 0;   // the hips' facing, positive turns left
    float drop = 0;  // how far the hips sink below standing (knees bend)
    float twist = 0; // the chest's turn against the hips
    float leanForward = 0;
    float leanSide = 0;                                  // positive leans to the right
    Vec3 leftFoot{-0.12f, 0, 0}, rightFoot{0.12f, 0, 0}; // ankles over these, Bip01's frame
    float leftLift = 0, rightLift = 0;                   // ankles raised above the ground
    // Racket centre and left wrist in the model frame (absolute targets).
    Vec3 racket{0.30f, 0.35f, 0.95f};
    Vec3 leftHand{-0.10f, 0.35f, 1.05f};
    float wristCock = 0; // the racket's tilt against the forearm, about the hand's x axis
    float headYaw = 0, headPitch = 0;
};
BodySpec mix(const BodySpec& a, const BodySpec& b, float t);
Pose solvePose(const Skeleton& skeleton, const BodySpec& body);

} // namespace writers::player

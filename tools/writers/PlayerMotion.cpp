/*
 * Makes one body description for each frame of the timeline from the clip table. timelineBodies
 * looks up a clip's family, and the family's function turns the clip's arguments into a few keys
 * placed at shares of its span. sample then eases between those keys for the clip's frames, and
 * the frames between clips are blended last. Contact poses go through reachFor, which solves the
 * skeleton and shifts the body until the racket meets the ball. Argument errors are collected in
 * the Context and checked after the family function returns, so such a function may run on with
 * stand-by values.
 */
#include "PlayerMotion.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace writers::player
{

namespace
{

constexpr float Pi = 3.14159265f;

// A key of a clip's motion at a share of its span.
struct Key
{
    // From 0 at the clip's first frame to 1 at its last. The keys of a motion must be in ascending
    // order, because sample takes the first one at or after the wanted share.
    float at;
    BodySpec body;
};
using Motion = std::vector<Key>;

// Arguments of one clip's family.
struct Context
{
    const ClipLine& clip;
    const Skeleton& skeleton;
    float keyShare; // the key frame's share of the span
    std::string error;

    const std::string& word(std::size_t i) const
    {
        // A missing argument reads as an empty string that outlives the call, so the returned
        // reference stays valid. Families with optional words rely on this and fall to their
        // default case.
        static const std::string none;
        return i < clip.args.size() ? clip.args[i] : none;
    }
    float number(std::size_t i)
    {
        try
        {
            // A missing argument fails here as well, since std::stof throws on empty text. Digits
            // followed by other characters pass: "1.2x" reads as 1.2.
            return std::stof(word(i));
        }
        catch (...)
        {
            // Arguments are counted from 1 in messages and from 0 in the code. A later error
            // replaces an earlier one, so the last bad argument is the one reported.
            error = clip.name + ": argument " + std::to_string(i + 1) + " is not a number";
            return 0;
        }
    }
    Vec3 point(std::size_t i) { return {number(i), number(i + 1), number(i + 2)}; }
    // +1 for the forehand (right) side, -1 for the backhand (left).
    float side(std::size_t i)
    {
        const std::string& w = word(i);
        if (w == "fore" || w == "right")
            return 1;
        if (w == "back" || w == "left")
            return -1;
        error = clip.name + ": argument " + std::to_string(i + 1) + " must be fore or back";
        // The returned side just lets the family function finish; the error set above makes
        // timelineBodies drop its result.
        return 1;
    }
};

// The upright base pose of the calm clips. x points to the player's right, y forward and z up, so
// the left foot and hand have negative x.
BodySpec standing()
{
    BodySpec b;
    b.leftFoot = {-0.13f, 0.0f, 0};
    b.rightFoot = {0.13f, 0.02f, 0};
    b.racket = {0.32f, 0.22f, 0.62f};
    b.wristCock = 0.9f;
    b.leftHand = {-0.24f, 0.02f, 0.78f};
    return b;
}

// The ready position: knees bent, racket up in front, the free hand on
// its throat.
BodySpec ready()
{
    BodySpec b;
    b.drop = 0.14f;
    b.leanForward = 0.32f;
    b.leftFoot = {-0.26f, 0.02f, 0};
    b.rightFoot = {0.26f, 0.0f, 0};
    b.racket = {0.05f, 0.62f, 1.12f};
    b.wristCock = 1.35f;
    b.leftHand = {-0.05f, 0.36f, 0.92f};
    return b;
}

// Moves the body (step, crouch, jump when allowed) until the racket centre
// is at the target; the trailing foot stays planted.
BodySpec reachFor(BodySpec b, Vec3 target, const Skeleton& skeleton, bool jump)
{
    // The target and the solved racket centre are in the same space, so their difference below is
    // the move still needed.
    b.racket = target;
    // Fixed before the loop, so the same foot trails in every pass. A target straight ahead counts
    // as the right side.
    const float side = target.x >= 0 ? 1.0f : -1.0f;
    for (int i = 0; i < 8; ++i)
    {
        // The pose is solved anew in each pass, because moving the body also changes how the arm
        // reaches. The loop ends within 0.02 of the target or after eight passes; in the second
        // case the racket may still be short of it.
        const WorldPose world = solveWorld(skeleton, solvePose(skeleton, b));
        const Vec3 e = target - handPoint(world, RacketCenterReach);
        if (length(e) < 0.02f)
            break;
        // Takes nine tenths of the flat gap, and the trailing foot is set back by 0.8 of that. A
        // gap of 0.5 to the right moves the root by 0.45 and the left foot by -0.36.
        const Vec3 step{e.x * 0.9f, e.y * 0.9f, 0};
        b.root = b.root + step;
        Vec3& trailing = side > 0 ? b.leftFoot : b.rightFoot;
        trailing = trailing - step * 0.8f;
        // A target below the racket deepens the crouch, up to 0.5. One above it lifts the whole
        // body when jumping, and otherwise straightens the knees until drop is 0, after which the
        // body cannot rise further. A target 0.2 too low takes a drop of 0.14 to 0.30.
        if (e.z < 0)
            b.drop = std::min(0.5f, b.drop - e.z * 0.8f);
        else if (jump)
            b.root.z += e.z;
        else
            b.drop = std::max(0.0f, b.drop - e.z * 0.8f);
        // Leans toward the ball just for low targets: the same 0.2 adds 0.06 of lean. Passes add
        // up, hence the clamp.
        b.leanSide = std::clamp(b.leanSide + side * std::max(0.0f, -e.z) * 0.3f, -0.6f, 0.6f);
    }
    return b;
}

// The take-back before a stroke of this side at height h.
BodySpec windup(float side, float h, const std::string& kind)
{
    BodySpec b = ready();
    // Positive yaw turns to the left, so a forehand turns the hips to the right, away from the
    // net. headYaw below has the opposite sign and brings the face back toward the ball.
    b.yaw = -side * (kind == "volley" ? 0.45f : 0.85f);
    b.twist = -side * 0.45f;
    // Lower balls get a deeper crouch: h = 1 gives 0.22, while h = 0.3 would give 0.33 and is held
    // at 0.32.
    b.drop = std::clamp(0.38f - h * 0.16f, 0.06f, 0.32f);
    // Kinds not named here, "flat" among them, take the last value of each choice. A slice starts
    // high above the ball: at h = 1 the racket waits at 1.55, for a volley at 1.25.
    const float lift = kind == "slice" ? 0.55f : kind == "volley" ? 0.25f : 0.2f;
    const float back = kind == "volley" ? 0.1f : kind == "quick" ? -0.3f : -0.55f;
    b.racket = {side * 0.62f, back, std::clamp(h + lift, 0.55f, 2.1f)};
    b.wristCock = kind == "slice" ? 1.2f : 0.6f;
    b.leftHand =
        side > 0 ? Vec3{0.05f, 0.45f, 1.2f} : Vec3{-0.3f, -0.1f, std::clamp(h + 0.15f, 0.7f, 1.7f)};
    b.headYaw = side * 0.6f;
    b.leftFoot = {-0.28f, side > 0 ? 0.1f : -0.05f, 0};
    b.rightFoot = {0.28f, side > 0 ? -0.05f : 0.12f, 0};
    return b;
}

BodySpec impact(float side, Vec3 target, const std::string& kind, const Skeleton& skeleton,
                bool jump = false)
{
    // Sets the stance and the turn of the body first and leaves the racket to reachFor, which
    // corrects the root, the crouch, the lean and one foot from there. Values set here for those
    // are starting points, not the final pose.
    BodySpec b = ready();
    b.yaw = -side * 0.15f;
    b.twist = side * 0.1f;
    b.drop = std::clamp(0.34f - target.z * 0.14f, 0.05f, 0.3f);
    b.leanForward = 0.25f;
    b.wristCock = kind == "slice" ? 0.5f : 0.25f;
    b.leftHand = side > 0 ? Vec3{-0.45f, 0.15f, 1.05f} : Vec3{-0.4f, -0.35f, 1.0f};
    b.headYaw = side * 0.3f;
    b.leftFoot = {-0.3f, side > 0 ? 0.05f : 0.2f, 0};
    b.rightFoot = {0.3f, side > 0 ? 0.2f : 0.0f, 0};
    if (kind == "close")
    {
        // The ball comes at the body: step aside to make room for the swing.
        b.root.x -= side * 0.45f;
        // The root has just moved away from the ball, so the foot on the far side is set back by
        // 0.36. The factor of 1 or 0 picks the left foot for a forehand and the right foot for a
        // backhand.
        b.leftFoot.x += side * 0.45f * 0.8f * (side > 0 ? 1.0f : 0.0f);
        b.rightFoot.x += side * 0.45f * 0.8f * (side > 0 ? 0.0f : 1.0f);
    }
    else if (kind == "legs")
    {
        // Between the legs: a wide stance over the ball, bent far forward.
        b.leftFoot = {-0.38f, 0.1f, 0};
        b.rightFoot = {0.38f, 0.1f, 0};
        b.root.y = 0.15f;
        b.leanForward = 0.75f;
        b.drop = 0.3f;
        b.wristCock = 0.0f;
    }
    return reachFor(b, target, skeleton, jump);
}

BodySpec followThrough(float side, float h, const std::string& kind)
{
    BodySpec b = ready();
    b.yaw = side * 0.3f;
    b.twist = side * 0.5f;
    b.drop = 0.1f;
    // A slice ends low in front, a volley or a close ball stays short on its own side, and the
    // other kinds carry the racket across the body to the opposite side.
    if (kind == "slice")
        b.racket = {-side * 0.1f, 0.7f, std::max(0.6f, h - 0.2f)};
    else if (kind == "volley" || kind == "close")
        b.racket = {side * 0.3f, 0.65f, std::max(0.7f, h)};
    else
        b.racket = side > 0 ? Vec3{-0.4f, 0.2f, 1.6f} : Vec3{0.55f, 0.15f, 1.75f};
    b.wristCock = 0.9f;
    b.leftHand = side > 0 ? Vec3{-0.2f, 0.3f, 1.15f} : Vec3{-0.55f, -0.2f, 1.05f};
    b.headYaw = side * 0.2f;
    return b;
}

using Family = std::function<Motion(Context&)>;

Motion readyLoop(Context&)
{
    BodySpec low = ready(), high = ready();
    high.drop = 0.1f;
    high.leftLift = high.rightLift = 0.02f;
    low.drop = 0.17f;
    // The first and last keys are the same pose, so the clip can repeat without a jump. It holds
    // two bounces.
    return {{0, low}, {0.25f, high}, {0.5f, low}, {0.75f, high}, {1, low}};
}

Motion idle(Context&)
{
    BodySpec a = standing(), b = standing();
    b.drop = 0.015f;
    b.headYaw = 0.25f;
    b.racket = b.racket + Vec3{0, 0.05f, 0.04f};
    return {{0, a}, {0.5f, b}, {1, a}};
}

Motion serveReady(Context& c)
{
    // Any other word, or none, gives 0 and leaves the hips at -0.6; "fore" makes that -0.5 and
    // "back" -0.7.
    const float side = c.word(0) == "back" ? -1.0f : c.word(0) == "fore" ? 1.0f : 0.0f;
    BodySpec a = standing();
    a.yaw = -0.6f + side * 0.1f;
    a.leftFoot = {-0.1f, 0.22f, 0};
    a.rightFoot = {0.2f, -0.18f, 0};
    a.headYaw = 0.6f;
    a.racket = {0.35f, 0.35f, 0.85f};
    a.wristCock = 1.0f;
    // Copied before the left hand is set, so both poses need a leftHand of their own.
    BodySpec bounce = a;
    bounce.leftHand = {-0.05f, 0.45f, 0.62f};
    bounce.leanForward = 0.3f;
    bounce.drop = 0.06f;
    a.leftHand = {-0.05f, 0.4f, 1.0f};
    // Ends close to the pose serve opens with: feet, racket and left hand are the same there. A
    // change to one should be made in the other, or the serve starts with a jerk.
    return {{0, a}, {0.3f, bounce}, {0.55f, a}, {0.8f, bounce}, {1, a}};
}

Motion serve(Context& c)
{
    const Vec3 contact = c.point(0);
    BodySpec start = standing();
    start.yaw = -0.6f;
    start.leftFoot = {-0.1f, 0.22f, 0};
    start.rightFoot = {0.2f, -0.18f, 0};
    start.headYaw = 0.6f;
    start.racket = {0.35f, 0.35f, 0.85f};
    start.leftHand = {-0.05f, 0.4f, 1.0f};
    BodySpec toss = start;
    toss.leftHand = {-0.1f, 0.35f, 2.05f};
    toss.racket = {0.55f, -0.55f, 1.25f};
    toss.drop = 0.22f;
    toss.leanSide = -0.2f;
    toss.headPitch = 0.6f;
    BodySpec trophy = toss;
    trophy.racket = {0.45f, -0.6f, 1.1f};
    trophy.wristCock = -0.8f;
    trophy.drop = 0.3f;
    BodySpec hit = start;
    hit.yaw = 0.0f;
    hit.twist = 0.15f;
    hit.headPitch = 0.7f;
    hit.leftHand = {-0.2f, 0.35f, 1.1f};
    hit.wristCock = 0.15f;
    hit.rightLift = 0.1f;
    // Jumping is allowed here, so a contact point above the arm's reach lifts the root. All other
    // fields of the pose have to be set before this call, because the reach is solved from them.
    hit = reachFor(hit, contact, c.skeleton, true);
    BodySpec finish = followThrough(1, 1.0f, "flat");
    finish.racket = {-0.45f, 0.3f, 0.55f};
    finish.leanForward = 0.5f;
    finish.rightFoot = {0.15f, 0.35f, 0};
    // The keys before the hit are shares of the time up to the key frame, and the later ones
    // shares of what remains. With k = 0.5 they fall at 0.225, 0.4, 0.5 and 0.7.
    const float k = c.keyShare;
    return {
        {0, start},  {k * 0.45f, toss}, {k * 0.8f, trophy}, {k, hit}, {k + (1 - k) * 0.4f, finish},
        {1, ready()}};
}

// READY_FOR_*: from the ready position to the take-back.
Motion takeBack(Context& c)
{
    const float side = c.side(0);
    const float h = c.number(1);
    // Ends in the pose with which stroke begins when it has the same side, height and kind, so the
    // two clips join.
    return {{0, ready()}, {1, windup(side, h, c.word(2))}};
}

// A stroke: from the take-back through the impact at the key frame to the
// follow-through and back to the ready position.
Motion stroke(Context& c)
{
    const float side = c.side(0);
    const Vec3 target = c.point(1);
    const std::string kind = c.word(4);
    const float k = c.keyShare;
    BodySpec hit = impact(side, target, kind, c.skeleton, kind == "jump");
    BodySpec finish = followThrough(side, target.z, kind);
    // Brings the body halfway back from where it hit, so the return to the ready position is
    // spread over two keys.
    finish.root = hit.root * 0.5f;
    // With k = 0.4 the keys lie at 0, 0.22, 0.4, 0.67 and 1. The second is 45 percent of the way
    // to the hit, so more than half of the swing falls into the shorter time just before contact.
    return {{0, windup(side, target.z, kind)},
            {k * 0.55f, mix(windup(side, target.z, kind), hit, 0.45f)},
            {k, hit},
            {k + (1 - k) * 0.45f, finish},
            {1, ready()}};
}

// Diving and stretched returns: a long lunge or a dive to the ground, then
// getting back up.
Motion dive(Context& c)
{
    const float side = c.side(0);
    const Vec3 target = c.point(1);
    const bool ground = c.word(4) == "ground";
    const float k = c.keyShare;
    BodySpec start = windup(side, target.z, "flat");
    BodySpec hit = impact(side, target, "flat", c.skeleton);
    hit.leanSide = side * 0.5f;
    // The lean set above moves the racket off the ball, so the reach is solved a second time from
    // the leaning pose.
    hit = reachFor(hit, target, c.skeleton, false);
    BodySpec down = hit;
    if (ground)
    {
        down.drop = 0.72f;
        down.leanSide = side * 0.6f;
        // Racket and hand targets do not move with the root, so they are set from hit.root;
        // otherwise the arms would reach back to where the clip began.
        down.root = hit.root + Vec3{side * 0.3f, 0, 0};
        down.racket = hit.root + Vec3{side * 1.0f, 0.2f, 0.15f};
        down.leftHand = hit.root + Vec3{side * 0.3f, 0.3f, 0.1f};
    }
    else
    {
        down.drop = 0.42f;
        down.racket = hit.racket + Vec3{-side * 0.3f, 0.3f, 0.1f};
    }
    BodySpec up = ready();
    up.root = hit.root * 0.3f;
    return {{0, start},
            {k, hit},
            {k + (1 - k) * 0.3f, down},
            {k + (1 - k) * 0.7f, mix(down, up, 0.5f)},
            {1, ready()}};
}

// A swing that misses: the stroke's motion, then the head and shoulders drop.
Motion missed(Context& c)
{
    const float side = c.side(0);
    const float h = c.number(1);
    // There is no ball to meet, so the swing aims at a made-up point one unit to the side at the
    // given height. The key times are fixed and the clip's key frame plays no part.
    BodySpec hit = impact(side, {side * 1.0f, 0.1f, h}, "flat", c.skeleton, false);
    BodySpec finish = followThrough(side, h, "flat");
    BodySpec sad = standing();
    sad.headPitch = -0.5f;
    sad.leanForward = 0.15f;
    sad.headYaw = -side * 0.8f;
    return {{0, ready()}, {0.15f, windup(side, h, "flat")},
            {0.35f, hit}, {0.55f, finish},
            {0.8f, sad},  {1, ready()}};
}

Motion lookBack(Context& c)
{
    const float side = c.side(0);
    BodySpec turn = ready();
    turn.twist = side * 0.9f;
    turn.headYaw = side * 1.4f;
    turn.drop = 0.08f;
    turn.leftFoot = turn.leftFoot + Vec3{0, -side * 0.05f, 0};
    // Two equal keys hold the look from 0.35 to 0.65 of the clip.
    return {{0, ready()}, {0.35f, turn}, {0.65f, turn}, {1, ready()}};
}

// Directions of travel: the hips turn toward it, the head keeps the ball.
float runYaw(const std::string& dir)
{
    // Angles in radians, positive to the left. Other words, "forward" and "backward" among them,
    // leave the hips straight; stride tells those two apart itself.
    if (dir == "left")
        return 1.2f;
    if (dir == "right")
        return -1.2f;
    if (dir == "back_l")
        return 2.4f;
    if (dir == "back_r")
        return -2.4f;
    return 0.0f;
}

// One running stride cycle at phase p (0 to 1), in place.
BodySpec stride(const std::string& dir, float p)
{
    BodySpec b = ready();
    const float yaw = runYaw(dir);
    // Running backward keeps the hips forward and flips the lean and the path of the feet.
    const float back = dir == "backward" ? -1.0f : 1.0f;
    b.yaw = yaw;
    b.headYaw = -yaw * 0.8f;
    b.drop = 0.1f + 0.03f * std::cos(4 * Pi * p);
    b.leanForward = 0.35f * back;
    // Drives both legs in opposite phase. At p = 0.25 it is 1: the left foot is 0.42 ahead and
    // lifted by 0.22, the right one 0.42 behind on the ground. At p = 0.75 they swap, and at 0 and
    // 0.5 they pass each other.
    const float s = std::sin(2 * Pi * p);
    b.leftFoot = {-0.12f, back * 0.42f * s, 0};
    b.rightFoot = {0.12f, -back * 0.42f * s, 0};
    b.leftLift = std::max(0.0f, s) * 0.22f;
    b.rightLift = std::max(0.0f, -s) * 0.22f;
    b.root.z = 0.04f * std::fabs(std::cos(2 * Pi * p));
    b.twist = -0.25f * s;
    // The hand targets do not turn with the hips, so they are turned here by the same yaw. Without
    // it the arms would swing across the direction of travel.
    const Quat turn = axisAngle({0, 0, 1}, yaw);
    b.racket = rotate(turn, {0.32f, -0.28f * s + 0.15f, 1.0f + 0.1f * s});
    b.wristCock = 1.2f;
    b.leftHand = rotate(turn, {-0.3f, 0.28f * s + 0.1f, 1.05f - 0.1f * s});
    return b;
}

Motion run(Context& c)
{
    Motion m;
    // Nine keys for eight steps: phase 1 is phase 0 again, so the run repeats cleanly. The eighths
    // hit the widest strides at 0.25 and 0.75 exactly.
    for (int i = 0; i <= 8; ++i)
        m.push_back({i / 8.0f, stride(c.word(0), i / 8.0f)});
    return m;
}

Motion start(Context& c)
{
    BodySpec push = stride(c.word(0), 0.75f);
    push.leanForward += 0.2f;
    push.drop += 0.08f;
    // Ends at phase 0, where run begins and stop takes over. Changing that phase in one of the
    // three breaks the joins.
    return {{0, ready()}, {0.45f, push}, {1, stride(c.word(0), 0.0f)}};
}

Motion stop(Context& c, bool hard)
{
    BodySpec brake = stride(c.word(0), 0.25f);
    // A hard stop leans back, sits deeper and reaches its brake pose sooner. Both feet are put
    // down and the lifts cleared, since the stride pose has one foot in the air.
    brake.leanForward = hard ? -0.25f : 0.0f;
    brake.drop = hard ? 0.32f : 0.18f;
    brake.leftFoot = {-0.3f, 0.1f, 0};
    brake.rightFoot = {0.3f, 0.25f, 0};
    brake.leftLift = brake.rightLift = 0;
    return {{0, stride(c.word(0), 0.0f)},
            {hard ? 0.3f : 0.45f, brake},
            {hard ? 0.6f : 0.7f, brake},
            {1, ready()}};
}

Motion runFail(Context& c)
{
    const float side = c.side(0);
    BodySpec trip = stride(side > 0 ? "right" : "left", 0.25f);
    trip.leanForward = 0.9f;
    BodySpec fallen = trip;
    fallen.drop = 0.7f;
    fallen.leanForward = 1.1f;
    fallen.root = {side * 0.5f, 0, 0};
    // Hands are placed from the root, which has moved sideways by 0.5; the kneeling pose copies
    // them and so keeps the hands near the ground while the body rises.
    fallen.racket = fallen.root + Vec3{side * 0.6f, 0.5f, 0.1f};
    fallen.leftHand = fallen.root + Vec3{-0.2f, 0.55f, 0.1f};
    fallen.leftLift = fallen.rightLift = 0;
    BodySpec kneel = fallen;
    kneel.drop = 0.45f;
    kneel.leanForward = 0.3f;
    return {{0, stride(side > 0 ? "right" : "left", 0.0f)},
            {0.2f, trip},
            {0.4f, fallen},
            {0.6f, fallen},
            {0.8f, kneel},
            {1, ready()}};
}

// A split step and shuffle toward the direction, ending in place.
Motion step(Context& c)
{
    const std::string& dir = c.word(0);
    // Any word besides the first three steps backward.
    const Vec3 d = dir == "left"      ? Vec3{-1, 0, 0}
                   : dir == "right"   ? Vec3{1, 0, 0}
                   : dir == "forward" ? Vec3{0, 1, 0}
                                      : Vec3{0, -1, 0};
    BodySpec lead = ready(), follow = ready();
    // A reference into `lead`, so the next line changes that pose. The left foot leads to the
    // left; the right foot leads in the other three directions.
    Vec3& leadFoot = d.x < 0 ? lead.leftFoot : lead.rightFoot;
    leadFoot = leadFoot + d * 0.25f;
    (d.x < 0 ? lead.leftLift : lead.rightLift) = 0.06f;
    lead.leanSide = d.x * 0.12f;
    follow.leftFoot = follow.leftFoot + d * 0.1f;
    follow.rightFoot = follow.rightFoot + d * 0.1f;
    follow.drop = 0.2f;
    return {{0, ready()}, {0.35f, lead}, {0.7f, follow}, {1, ready()}};
}

// The emotions and pauses between points.
Motion walk(Context& c)
{
    const bool win = c.word(0) == "win";
    Motion m;
    for (int i = 0; i <= 8; ++i)
    {
        const float p = i / 8.0f;
        // Two stride cycles per clip. At the nine keys the sine is 0, 1, 0, -1 and so on, so each
        // key is either a full stride or a passing pose.
        const float s = std::sin(4 * Pi * p);
        BodySpec b = standing();
        b.leftFoot = {-0.11f, 0.25f * s, 0};
        b.rightFoot = {0.11f, -0.25f * s, 0};
        b.leftLift = std::max(0.0f, s) * 0.08f;
        b.rightLift = std::max(0.0f, -s) * 0.08f;
        b.headPitch = win ? 0.15f : -0.45f;
        b.leanForward = win ? 0.0f : 0.2f;
        b.racket = {0.3f, -0.1f * s, 0.6f};
        b.leftHand = {-0.25f, 0.12f * s, 0.78f};
        // Raises the free hand for keys 2 to 6, leaving the first and last keys alike so that the
        // walk can repeat.
        if (win && i > 1 && i < 7)
            b.leftHand = {-0.3f, 0.15f, 1.9f};
        m.push_back({p, b});
    }
    return m;
}

Motion hold(const std::vector<BodySpec>& poses)
{
    Motion m;
    // Spaces the poses evenly: six of them fall at 0, 0.2, 0.4 and so on. At least two are needed,
    // as a single one would divide 0 by 0.
    const float n = static_cast<float>(poses.size() - 1);
    for (std::size_t i = 0; i < poses.size(); ++i)
        m.push_back({i / n, poses[i]});
    return m;
}

Motion emotion(Context& context)
{
    const std::string& what = context.word(0);
    const BodySpec rest = standing();
    // All three start at rest, and a branch changes just what differs. Where second is copied from
    // first it keeps those changes; where it is not, it starts from rest again.
    BodySpec first = rest, second = rest, third = rest;
    if (what == "fist")
    {
        first.leftHand = {-0.15f, 0.25f, 1.15f};
        first.drop = 0.15f;
        first.leanForward = 0.3f;
        second = first;
        second.leftHand = {-0.2f, 0.05f, 0.95f};
        second.headPitch = 0.2f;
        return hold({rest, first, second, first, second, rest});
    }
    if (what == "fist2")
    {
        first.leftHand = {-0.35f, 0.1f, 2.0f};
        first.racket = {0.45f, 0.1f, 2.45f};
        first.wristCock = 0.2f;
        first.headPitch = 0.5f;
        second = first;
        second.root.z = 0.12f;
        return hold({rest, first, second, first, second, rest});
    }
    if (what == "jump")
    {
        first = ready();
        first.drop = 0.35f;
        second = rest;
        second.root.z = 0.45f;
        second.leftHand = {-0.3f, 0.1f, 2.0f};
        second.racket = {0.4f, 0.1f, 2.4f};
        second.wristCock = 0.2f;
        second.leftLift = second.rightLift = 0.1f;
        third = first;
        third.drop = 0.25f;
        return hold({rest, first, second, third, rest});
    }
    if (what == "kneel")
    {
        first.drop = 0.52f;
        first.leftFoot = {-0.15f, 0.3f, 0};
        first.rightFoot = {0.15f, -0.4f, 0};
        first.rightLift = 0.05f;
        first.leftHand = {-0.2f, 0.3f, 1.1f};
        first.headPitch = 0.6f;
        second = first;
        second.leftHand = {-0.15f, 0.25f, 0.8f};
        return hold({rest, first, second, first, second, rest});
    }
    if (what == "dropracket")
    {
        first.racket = {0.5f, 0.2f, 0.35f};
        first.leftHand = {-0.12f, 0.02f, 1.75f};
        first.headPitch = -0.7f;
        first.leanForward = 0.25f;
        // The repeated pose holds the middle third of the clip still.
        return hold({rest, first, first, rest});
    }
    if (what == "angryswing")
    {
        first.racket = {0.6f, -0.4f, 1.7f};
        first.yaw = -0.5f;
        second.racket = {-0.3f, 0.5f, 0.3f};
        second.yaw = 0.4f;
        second.drop = 0.2f;
        second.leanForward = 0.5f;
        third.headPitch = -0.6f;
        return hold({rest, first, second, third, rest});
    }
    if (what == "kick")
    {
        first.leftLift = 0.08f;
        first.leftFoot = {-0.13f, -0.3f, 0};
        first.headPitch = -0.5f;
        second.leftFoot = {-0.13f, 0.5f, 0};
        second.leftLift = 0.3f;
        second.leanForward = -0.15f;
        return hold({rest, first, second, rest});
    }
    if (what == "sweat")
    {
        first.leftHand = {-0.12f, 0.18f, 1.7f};
        first.headPitch = -0.3f;
        second = first;
        second.leftHand = {0.05f, 0.2f, 1.72f};
        return hold({rest, first, second, first, second, rest});
    }
    if (what == "shoe")
    {
        first.drop = 0.4f;
        first.leanForward = 0.9f;
        first.leftFoot = {-0.15f, 0.35f, 0};
        first.leftHand = {-0.15f, 0.45f, 0.2f};
        first.racket = {0.4f, 0.2f, 0.45f};
        second = first;
        second.leftHand = {-0.1f, 0.5f, 0.25f};
        return hold({rest, first, second, first, second, rest});
    }
    if (what == "relax")
    {
        first.leftHand = {-0.25f, 0.05f, 2.0f};
        first.racket = {0.5f, 0.1f, 2.2f};
        first.wristCock = 0.1f;
        first.leanSide = -0.2f;
        second = first;
        second.leanSide = 0.2f;
        return hold({rest, first, second, rest});
    }
    if (what == "legs")
    {
        first.drop = 0.4f;
        first.leanForward = 0.2f;
        first.leftFoot = {-0.3f, 0, 0};
        first.rightFoot = {0.3f, 0, 0};
        return hold({rest, first, rest, first, rest});
    }
    if (what == "feet")
    {
        first = ready();
        second = first;
        second.root.z = 0.08f;
        second.leftLift = second.rightLift = 0.04f;
        // The exception among the emotions: it begins and ends in the ready position, not at rest.
        return hold({first, second, first, second, first, second, first});
    }
    if (what == "upbody")
    {
        first.twist = 0.6f;
        first.racket = {0.1f, 0.6f, 1.3f};
        first.leftHand = {-0.6f, -0.2f, 1.3f};
        second.twist = -0.6f;
        second.racket = {0.6f, -0.2f, 1.3f};
        second.leftHand = {-0.1f, 0.6f, 1.3f};
        return hold({rest, first, second, first, rest});
    }
    if (what == "underbody")
    {
        first.rightFoot = {0.45f, 0.05f, 0};
        first.drop = 0.2f;
        first.leanSide = 0.15f;
        second.leftFoot = {-0.45f, 0.05f, 0};
        second.drop = 0.2f;
        second.leanSide = -0.15f;
        return hold({rest, first, rest, second, rest});
    }
    if (what == "shake")
    {
        first.racket = {0.45f, 0.3f, 0.55f};
        first.leftHand = {-0.05f, 0.5f, 1.0f};
        first.leanForward = 0.15f;
        second = first;
        second.leftHand = {-0.05f, 0.52f, 0.92f};
        return hold({rest, first, second, first, second, first, rest});
    }
    if (what == "akimbo")
    {
        first.leftHand = {-0.24f, -0.02f, 1.0f};
        first.racket = {0.55f, -0.05f, 0.5f};
        first.headPitch = -0.3f;
        first.leanSide = 0.08f;
        second = first;
        second.headYaw = 0.4f;
        return hold({rest, first, second, first, rest});
    }
    if (what == "applaud")
    {
        first.leftHand = {-0.02f, 0.35f, 1.25f};
        first.racket = {0.15f, 0.32f, 0.75f};
        first.wristCock = 1.6f;
        second = first;
        second.leftHand = {-0.15f, 0.38f, 1.25f};
        return hold({rest, first, second, first, second, first, second, rest});
    }
    // An unknown word leaves both an error and an empty motion, and timelineBodies stops on
    // either.
    context.error = context.clip.name + ": unknown emotion '" + what + "'";
    return {};
}

// Sitting on the bench between games.
BodySpec seated()
{
    BodySpec b = standing();
    b.drop = 0.46f;
    b.leftFoot = {-0.16f, 0.42f, 0};
    b.rightFoot = {0.16f, 0.42f, 0};
    b.leanForward = 0.15f;
    b.racket = {0.45f, 0.35f, 0.3f};
    b.wristCock = 1.1f;
    b.leftHand = {-0.22f, 0.3f, 0.5f};
    return b;
}

Motion sit(Context& c)
{
    const std::string& what = c.word(0);
    // Apart from "standup", which ends upright, the sitting motions begin and end in this same
    // pose, so they can follow one another in any order.
    BodySpec a = seated(), b = seated();
    if (what == "drink")
    {
        b.leftHand = {-0.05f, 0.22f, 1.38f};
        b.headPitch = 0.5f;
        return hold({a, b, b, a});
    }
    if (what == "sweat")
    {
        b.leftHand = {-0.05f, 0.2f, 1.45f};
        b.headPitch = -0.2f;
        BodySpec d = b;
        d.leftHand = {0.08f, 0.2f, 1.42f};
        return hold({a, b, d, b, a});
    }
    if (what == "loop")
    {
        b.leanForward = 0.2f;
        b.headYaw = 0.3f;
        b.drop = 0.455f;
        return hold({a, b, a});
    }
    if (what == "standup")
    {
        BodySpec push = a;
        push.leanForward = 0.7f;
        push.drop = 0.35f;
        push.leftFoot = {-0.16f, 0.2f, 0};
        push.rightFoot = {0.16f, 0.2f, 0};
        return {{0, a}, {0.4f, push}, {1, standing()}};
    }
    c.error = c.clip.name + ": unknown sitting motion '" + what + "'";
    return {};
}

Motion smashReady(Context&)
{
    BodySpec b = ready();
    b.yaw = -0.9f;
    b.racket = {0.45f, -0.45f, 1.7f};
    b.wristCock = -0.5f;
    b.leftHand = {0.0f, 0.45f, 2.0f};
    b.headPitch = 0.6f;
    b.headYaw = 0.8f;
    b.drop = 0.12f;
    BodySpec loaded = b;
    loaded.drop = 0.25f;
    loaded.racket = {0.4f, -0.55f, 1.45f};
    // Closes on the racket, hip turn and crouch from which smash starts, so the two sets of
    // numbers have to be kept alike.
    return {{0, ready()}, {0.6f, b}, {1, loaded}};
}

Motion smash(Context& c)
{
    const Vec3 target = c.point(0);
    const bool jump = c.word(3) == "jump";
    BodySpec start = ready();
    start.yaw = -0.9f;
    start.racket = {0.4f, -0.55f, 1.45f};
    start.wristCock = -0.5f;
    start.leftHand = {0.0f, 0.45f, 2.0f};
    start.headPitch = 0.6f;
    start.drop = 0.25f;
    BodySpec hit = ready();
    hit.yaw = 0.2f;
    hit.twist = 0.2f;
    hit.headPitch = 0.6f;
    hit.wristCock = 0.1f;
    hit.leftHand = {-0.35f, 0.2f, 1.3f};
    // Starts with straight knees, so without "jump" there is no crouch left to gain height from
    // and a higher target stays out of reach. With it the root rises instead.
    hit.drop = 0;
    hit = reachFor(hit, target, c.skeleton, jump);
    BodySpec finish = followThrough(1, 1, "flat");
    finish.racket = {-0.45f, 0.25f, 0.5f};
    finish.leanForward = 0.5f;
    const float k = c.keyShare;
    return {{0, start},
            {k * 0.6f, mix(start, hit, 0.4f)},
            {k, hit},
            {k + (1 - k) * 0.4f, finish},
            {1, ready()}};
}

const std::map<std::string, Family>& families()
{
    // The words a clip line may use as its family. The map is built once, on first use. The two
    // stops wrap one function, because a Family takes the Context alone.
    static const std::map<std::string, Family> all = {
        {"ready", readyLoop},
        {"idle", idle},
        {"serveready", serveReady},
        {"serve", serve},
        {"takeback", takeBack},
        {"stroke", stroke},
        {"dive", dive},
        {"miss", missed},
        {"look", lookBack},
        {"start", start},
        {"run", run},
        {"stop", [](Context& c) { return stop(c, false); }},
        {"hardstop", [](Context& c) { return stop(c, true); }},
        {"runfail", runFail},
        {"step", step},
        {"walk", walk},
        {"emotion", emotion},
        {"sit", sit},
        {"smashready", smashReady},
        {"smash", smash},
    };
    return all;
}

float ease(float t)
{
    // Slow at both ends and fast in the middle: 0.25 becomes 0.156 and 0.5 stays 0.5. Motion comes
    // to rest at each key, so there is no sudden change of speed there.
    return t * t * (3 - 2 * t);
}

// Needs a motion with at least one key. Shares outside the keys get the first or last pose. Among
// keys at the same share the earliest wins, so a clip whose key frame is its last frame ends on
// the hit.
BodySpec sample(const Motion& motion, float u)
{
    if (u <= motion.front().at)
        return motion.front().body;
    for (std::size_t i = 1; i < motion.size(); ++i)
        if (u <= motion[i].at)
        {
            const float span = motion[i].at - motion[i - 1].at;
            const float t = span > 0 ? (u - motion[i - 1].at) / span : 1.0f;
            return mix(motion[i - 1].body, motion[i].body, ease(t));
        }
    return motion.back().body;
}

} // namespace

bool timelineBodies(const std::vector<ClipLine>& clips, const Skeleton& skeleton,
                    std::vector<BodySpec>& bodies, std::string& error)
{
    bodies.clear();
    if (clips.empty())
        return true;
    // Sized from the last clip, so that clip must reach the furthest frame; another one ending
    // later would write past the end.
    bodies.resize(static_cast<std::size_t>(clips.back().end) + 1);
    std::vector<bool> made(bodies.size(), false);
    for (const ClipLine& clip : clips)
    {
        const auto found = families().find(clip.family);
        if (found == families().end())
        {
            error = clip.name + ": unknown motion family '" + clip.family + "'";
            return false;
        }
        // The key frame as a share of the span: a clip from 100 to 150 with its key at 120 gets
        // 0.4. A clip must end after it starts, or this divides by zero.
        Context context{
            clip, skeleton, float(clip.key - clip.start) / float(clip.end - clip.start), {}};
        const Motion motion = found->second(context);
        if (!context.error.empty() || motion.empty())
        {
            error = context.error.empty() ? clip.name + ": no motion" : context.error;
            return false;
        }
        for (int f = clip.start; f <= clip.end; ++f)
        {
            // Worked out just like keyShare, so at the key frame the two are equal and the hit
            // pose is met exactly. Both ends are included; a frame that two clips share keeps the
            // later clip's pose.
            bodies[f] = sample(motion, float(f - clip.start) / float(clip.end - clip.start));
            made[f] = true;
        }
    }
    // Frames between clips ease from the clip before to the clip after.
    for (std::size_t f = 0; f < bodies.size(); ++f)
        if (!made[f])
        {
            // `made` is not set for blended frames, so both searches run to real clip frames. The
            // last frame belongs to the last clip, so the forward search finds one.
            std::size_t before = f, after = f;
            while (before > 0 && !made[before])
                --before;
            while (after < bodies.size() && !made[after])
                ++after;
            // Ahead of the first clip there is nothing to blend from, so those frames hold its
            // first pose.
            const BodySpec& a = made[before] ? bodies[before] : bodies[after];
            // Linear, unlike the easing inside clips. Between a clip ending at 10 and one starting
            // at 14, frame 11 gets 0.25 and frame 12 gets 0.5.
            const float t = float(f - before) / float(after - before);
            bodies[f] = mix(a, bodies[after], t);
        }
    return true;
}

} // namespace writers::player

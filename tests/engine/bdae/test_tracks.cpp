/*
 * Builds single animation records, loads them through the database and samples the resulting
 * tracks at chosen times. Key search comes first, since sampling finds an interval and then mixes
 * its two keys or takes the earlier one. The remaining tests go through value types such as
 * vectors, rotations, colours and flags, and check which parts of the target a track writes and
 * which it leaves. The last ones cover channel types that have no track and records that are
 * refused at load.
 */
#include "../../../engine/src/bdae/animationTracks.h"
#include "AnimationTest.h"
#include "CAnimationTrack.h"
#include "SLight.h"

#include <cmath>
#include <random>

using namespace irr;
using namespace irr::collada;
using namespace irr::collada::animation_track;
using bdaetest::animationOf;

namespace
{

class Tracks : public bdaetest::AnimationTest
{
protected:
    // A track of the only animation of a scene holding it.
    CAnimationTrack* track(const writers::BdaeAnimation& record)
    {
        // Each test calls this once, because Track has room for the one reference that TearDown()
        // drops.
        writers::BdaeScene scene;
        scene.animation.animations.push_back(record);
        load(scene);
        Track = Database.constructAnimation(animation(0));
        EXPECT_NE(Track, nullptr);
        return Track;
    }
    // The track is released before the database it was built from, and both before the base
    // fixture cleans up.
    void TearDown() override
    {
        if (Track)
            Track->drop();
        Track = nullptr;
        Database = CColladaDatabase();
        AnimationTest::TearDown();
    }
    CAnimationTrack* Track = nullptr;
};

TEST_F(Tracks, KeySearchAndInterpolation)
{
    // A z track keys 0, 10, 20 at 0, 100 and 200 ms.
    const CAnimationTrack* z = track(animationOf("a", 4, {0, 100, 200}, {0, 10, 20}));
    // Times outside the keys are clamped to the nearest end: 250 gives 20 and -10 gives 0. Without
    // interpolation the earlier key holds until the next is reached, so 199 still gives 10.
    struct Case
    {
        s32 time;
        bool interpolate;
        f32 expected;
    } cases[] = {
        {50, true, 5.0f},    {100, true, 10.0f},  {250, true, 20.0f},  {-10, true, 0.0f},
        {150, false, 10.0f}, {199, false, 10.0f}, {200, false, 20.0f}, {-10, false, 0.0f},
    };
    for (const Case& c : cases)
    {
        // The 7s mark the components a z track must not write.
        f32 v[3] = {7, 7, 7};
        z->getValue(c.time, v, c.interpolate);
        EXPECT_FLOAT_EQ(v[2], c.expected) << c.time << " " << c.interpolate;
        EXPECT_EQ(v[0], 7.0f);
        // From a cold cache the search finds the same value, except in step
        // mode on a key time, where it keeps the interval ending there.
        s32 cache = 0;
        f32 w[3] = {7, 7, 7};
        z->getValue(c.time, w, cache, c.interpolate);
        // At 200 the cached search stays in the interval from 100 to 200, and step mode returns
        // its first key, 10. When interpolating, the same interval gives its far end, 20, so both
        // searches agree.
        if (c.interpolate || c.time != 200)
            EXPECT_FLOAT_EQ(w[2], c.expected) << c.time;
        else
            EXPECT_FLOAT_EQ(w[2], 10.0f);
    }
}

TEST_F(Tracks, StepModeTakesTheKeyAtOrBefore)
{
    // The final 0 makes the record itself stepped. That wins over the true passed to getValue():
    // 150 gives 10 and not 15.
    const CAnimationTrack* x = track(animationOf("a", 2, {0, 100, 200}, {0, 10, 20}, 0));
    f32 v[3] = {};
    x->getValue(150, v, true);
    EXPECT_EQ(v[0], 10.0f);
}

TEST_F(Tracks, OneKeyGivesItsValueAtEveryTime)
{
    const CAnimationTrack* x = track(animationOf("a", 2, {40}, {3}));
    for (s32 time : {-100, 0, 40, 1000})
    {
        f32 v[3] = {};
        // An index beyond the single key, which the call must bring back to 0.
        s32 cache = 5;
        x->getValue(time, v, cache, true);
        EXPECT_EQ(v[0], 3.0f);
        EXPECT_EQ(cache, 0);
        v[0] = 0;
        x->getValue(time, v, true);
        EXPECT_EQ(v[0], 3.0f);
    }
}

TEST_F(Tracks, KeyCacheIsClampedFollowsAndSurvivesAJumpBack)
{
    const SAnimationKeys keys = track(animationOf("a", 2, {0, 100, 200}, {0, 10, 20}))->getKeys();
    // Three keys allow indices 0 to 2, so 7 has to be brought into range before it is used. A time
    // after the last key then gives 2.
    s32 cache = 7;
    EXPECT_EQ(findKey(keys, 250, cache), 2);
    EXPECT_EQ(cache, 2);
    cache = 5;
    EXPECT_EQ(findKey(keys, 50, cache), 0);
    EXPECT_EQ(cache, 0);
    // On a key time the cached search keeps the interval that ends there.
    cache = 0;
    EXPECT_EQ(findKey(keys, 100, cache), 0);
    EXPECT_EQ(findKey(keys, 100), 1);
}

TEST_F(Tracks, CachedAndBinarySearchAgreeOnForwardTimes)
{
    writers::BdaeAnimation record = animationOf("a", 2, {}, {});
    // A fixed seed gives the same keys and times on every run, so a failure can be repeated.
    std::mt19937 random(7);
    s32 time = 0;
    for (int i = 0; i < 200; ++i)
    {
        // The added 1 keeps the key times strictly rising; two equal times would leave an interval
        // of length 0.
        time += 1 + static_cast<s32>(random() % 60);
        record.times.push_back(time);
        record.values.push_back(static_cast<f32>(i));
    }
    const SAnimationKeys keys = track(record)->getKeys();
    s32 cache = 0;
    // Starts before the first key and moves by 0 to 39 ms a step. Over 2,000 steps that averages
    // about 39,000 ms, well past the last key, so both ends are covered, and a step of 0 repeats a
    // time.
    s32 at = -50;
    for (int i = 0; i < 2000; ++i)
    {
        at += static_cast<s32>(random() % 40);
        const s32 cached = findKey(keys, at, cache);
        const s32 binary = findKey(keys, at);
        if (cached != binary)
        {
            // Only on a key time, where the cache keeps the interval ending there.
            EXPECT_EQ(cached + 1, binary);
            EXPECT_EQ(keys.time(binary), at);
        }
    }
}

TEST_F(Tracks, VectorAndComponentValues)
{
    const CAnimationTrack* position = track(animationOf("a", 1, {0, 100}, {0, 0, 0, 10, 20, 30}));
    f32 v[3] = {};
    position->getValue(25, v, true);
    EXPECT_FLOAT_EQ(v[0], 2.5f);
    EXPECT_FLOAT_EQ(v[1], 5.0f);
    EXPECT_FLOAT_EQ(v[2], 7.5f);
    // Weighted: halfway between the target and the value.
    f32 w[3] = {10, 10, 10};
    position->getValue(100, w, 0.5f, true);
    // The value at 100 ms is (10, 20, 30) and the target holds 10s, so equal parts give 10, 15 and
    // 20.
    EXPECT_FLOAT_EQ(w[0], 10.0f);
    EXPECT_FLOAT_EQ(w[1], 15.0f);
    EXPECT_FLOAT_EQ(w[2], 20.0f);
    EXPECT_EQ(position->getAnimationTrackEx(), &CPositionEx::s_Instance);
}

TEST_F(Tracks, ComponentTrackLeavesTheOtherComponents)
{
    const CAnimationTrack* y = track(animationOf("a", 3, {0, 100}, {1, 3}));
    f32 v[3] = {9, 9, 9};
    y->getValue(50, v, true);
    EXPECT_EQ(v[0], 9.0f);
    EXPECT_FLOAT_EQ(v[1], 2.0f);
    EXPECT_EQ(v[2], 9.0f);
}

core::quaternion quaternionAt(const CAnimationTrack* track, s32 time)
{
    f32 q[4] = {};
    track->getValue(time, q, true);
    return core::quaternion(q[0], q[1], q[2], q[3]);
}

// slerp written out with double precision, for unit quaternions.
core::quaternion referenceSlerp(const core::quaternion& a, const core::quaternion& b, double t)
{
    // A negative dot product means the keys lie on opposite sides, so a is negated to take the
    // shorter arc. The sign goes on a and not on b, which also fixes the sign of the result.
    // Dividing by sin(theta) rules out parallel inputs, which the caller has to filter.
    double d = double(a.X) * b.X + double(a.Y) * b.Y + double(a.Z) * b.Z + double(a.W) * b.W;
    const double sign = d < 0 ? -1 : 1;
    d *= sign;
    const double theta = std::acos(d);
    const double ka = std::sin((1 - t) * theta) / std::sin(theta) * sign;
    const double kb = std::sin(t * theta) / std::sin(theta);
    return core::quaternion(f32(ka * a.X + kb * b.X), f32(ka * a.Y + kb * b.Y),
                            f32(ka * a.Z + kb * b.Z), f32(ka * a.W + kb * b.W));
}

TEST_F(Tracks, QuaternionInterpolation)
{
    const f32 s = std::sin(0.25f * core::PI), c = std::cos(0.25f * core::PI);
    // The keys are the identity and a turn of 90 degrees about y, stored as x, y, z, w. Halfway is
    // 45 degrees, whose half angle is PI / 8.
    const CAnimationTrack* quarter = track(animationOf("a", 5, {0, 100}, {0, 0, 0, 1, 0, s, 0, c}));
    const core::quaternion half = quaternionAt(quarter, 50);
    EXPECT_NEAR(half.Y, std::sin(core::PI / 8), 1e-6);
    EXPECT_NEAR(half.W, std::cos(core::PI / 8), 1e-6);
    EXPECT_NEAR(half.X * half.X + half.Y * half.Y + half.Z * half.Z + half.W * half.W, 1.0, 1e-6);
}

TEST_F(Tracks, QuaternionSlerpMatchesAReferenceOutsideTheLinearBranch)
{
    std::mt19937 random(3);
    std::normal_distribution<float> n;
    auto unit = [&]
    {
        core::quaternion q(n(random), n(random), n(random), n(random));
        return q.normalize();
    };
    for (int i = 0; i < 50; ++i)
    {
        const core::quaternion a = unit(), b = unit();
        // Skips pairs whose dot product is beyond 0.95 either way. Close pairs are mixed linearly
        // and would not match the slerp, and the reference would divide by a sine near 0.
        if (1.0f - std::fabs(a.dotProduct(b)) < 0.05f)
            continue;
        for (f32 t : {0.1f, 0.5f, 0.8f})
        {
            f32 values[8] = {a.X, a.Y, a.Z, a.W, b.X, b.Y, b.Z, b.W};
            f32 out[4];
            values::Rotation::between(reinterpret_cast<const u8*>(values), 0, 1, t, out);
            const core::quaternion expected = referenceSlerp(a, b, t);
            EXPECT_NEAR(out[0], expected.X, 1e-4);
            EXPECT_NEAR(out[1], expected.Y, 1e-4);
            EXPECT_NEAR(out[2], expected.Z, 1e-4);
            EXPECT_NEAR(out[3], expected.W, 1e-4);
        }
    }
}

TEST_F(Tracks, QuaternionLinearBranchAndOppositeSigns)
{
    // Opposite signs: the first key is negated and the result is (0, 0, 0, -1).
    f32 opposite[8] = {0, 0, 0, 1, 0, 0, 0, -1};
    // Once the first key is negated the two are equal, so the fraction makes no difference.
    for (f32 u : {0.0f, 0.3f, 1.0f})
    {
        f32 out[4];
        values::Rotation::between(reinterpret_cast<const u8*>(opposite), 0, 1, u, out);
        EXPECT_FLOAT_EQ(out[3], -1.0f);
        EXPECT_EQ(out[0], 0.0f);
    }
    // Dot product 0.97: mixed linearly, a little short of unit length.
    const f32 angle = std::acos(0.97f);
    f32 close[8] = {0, 0, 0, 1, std::sin(angle), 0, 0, std::cos(angle)};
    f32 out[4];
    values::Rotation::between(reinterpret_cast<const u8*>(close), 0, 1, 0.5f, out);
    EXPECT_FLOAT_EQ(out[0], 0.5f * std::sin(angle));
    EXPECT_FLOAT_EQ(out[3], 0.5f + 0.5f * 0.97f);
    // The halfway W is 0.5 + 0.485 = 0.985 and the squared length is (1 + 0.97) / 2 = 0.985, so a
    // result scaled back to unit length would fail here.
    EXPECT_LT(out[0] * out[0] + out[3] * out[3], 0.9999f);
}

TEST_F(Tracks, AngleTrackKeepsTheTargetsAxis)
{
    // The keys are angles in radians, and the axis comes from the quaternion already in the
    // target. The first target has no axis, so PI about y gives (0, 1, 0, 0).
    const CAnimationTrack* angle = track(animationOf("a", 9, {0, 100}, {core::PI, 1.0f}));
    f32 q[4] = {0, 0, 0, 1};
    angle->getValue(0, q, true);
    EXPECT_NEAR(q[1], 1.0f, 1e-6);
    EXPECT_NEAR(q[3], 0.0f, 1e-6);
    // Half of 30 degrees, so x starts as a turn about the x axis. Sampling keeps that axis and
    // replaces the angle with 1 radian, hence the sine and cosine of 0.5.
    const f32 half = 15.0f * core::DEGTORAD;
    f32 x[4] = {std::sin(half), 0, 0, std::cos(half)};
    angle->getValue(100, x, true);
    EXPECT_NEAR(x[0], std::sin(0.5f), 1e-6);
    EXPECT_NEAR(x[1], 0.0f, 1e-6);
    EXPECT_NEAR(x[3], std::cos(0.5f), 1e-6);
    // A target without an axis (X = Y = Z = 0 after an angle of 0) turns about y.
    f32 none[4] = {0, 0, 0, 5};
    angle->getValue(100, none, true);
    EXPECT_NEAR(none[1], std::sin(0.5f), 1e-6);
}

TEST_F(Tracks, ScalarTypesAndTheirTargets)
{
    // Visibility 0.0, 1.0, 0.5.
    const CAnimationTrack* visibility = track(animationOf("a", 23, {0, 100, 200}, {0, 1, 0.5f}));
    // A blend at 90 would be 0.9 and the key at 200 is 0.5, yet both read as 0; among these times
    // only the full 1.0 at 100 gives 1.
    struct Case
    {
        s32 time;
        u32 visible;
    } cases[] = {{0, 0}, {90, 0}, {100, 1}, {200, 0}};
    for (const Case& c : cases)
    {
        u32 word = 7;
        visibility->getValue(c.time, &word, true);
        EXPECT_EQ(word, c.visible) << c.time;
    }
    // A weighted call has no effect on a visibility target, so the 7 survives.
    u32 untouched = 7;
    visibility->getValue(100, &untouched, 0.5f, true);
    EXPECT_EQ(untouched, 7u);
}

TEST_F(Tracks, ColourBytes)
{
    writers::BdaeAnimation colour = animationOf("m", 24, {0}, {});
    // The bytes are stored red, green, blue, alpha, while the word has alpha on top: 64 becomes
    // 0x40, then ff, 80 and 00.
    colour.bytes = {255, 128, 0, 64};
    u32 argb = 0;
    track(colour)->getValue(0, &argb, true);
    EXPECT_EQ(argb, 0x40ff8000u);
}

TEST_F(Tracks, LightColourKeepsAlpha)
{
    writers::BdaeAnimation light = animationOf("l", 19, {0, 100}, {});
    // Two keys of three bytes each, with no alpha. At 50 ms the first key comes back unblended
    // although interpolation is asked for: 255 gives 1.0 and 51 / 255 gives 0.2.
    light.bytes = {255, 0, 51, 0, 0, 0};
    video::SColorf colour(9, 9, 9, 0.25f);
    track(light)->getValue(50, &colour, true);
    EXPECT_FLOAT_EQ(colour.r, 1.0f);
    EXPECT_FLOAT_EQ(colour.g, 0.0f);
    EXPECT_FLOAT_EQ(colour.b, 0.2f);
    EXPECT_FLOAT_EQ(colour.a, 0.25f);
}

TEST_F(Tracks, TransparencySetsOnlyTheDiffuseAlpha)
{
    video::SMaterial material;
    material.Diffuse = 0xff102030;
    track(animationOf("m", 25, {0}, {0.5f}))->getValue(0, &material, true);
    // 0.5 * 255 is 127.5, cut down to 127 or 0x7f. The lower three bytes stay as they were.
    EXPECT_EQ(material.Diffuse.color, 0x7f102030u);
}

TEST_F(Tracks, TextureOffsetClearsTheIdentityFlag)
{
    core::matrix4 matrix;
    track(animationOf("m", 15, {0}, {0.25f}))->getValue(0, &matrix, true);
    EXPECT_EQ(matrix[8], 0.25f);
    EXPECT_EQ(matrix[9], 0.0f);
    EXPECT_EQ(matrix[0], 1.0f);
    // The matrix remembers that it is an identity. If the flag stayed set after the write, code
    // that relies on it would ignore the offset.
    EXPECT_FALSE(matrix.getDefinitelyIdentityMatrix());
}

TEST_F(Tracks, SharedTrackSamplesLikeItsClassicNamesake)
{
    const CAnimationTrack* position = track(animationOf("a", 1, {0, 100}, {0, 0, 0, 10, 20, 30}));
    const IAnimationTrackEx* shared = CColladaDatabase::getAnimationTrackEx(animation(0));
    ASSERT_EQ(shared, &CPositionEx::s_Instance);
    // Covers times before, on, between and after the keys. The comparison is bit for bit, so both
    // ways of sampling must do the same arithmetic.
    for (s32 time : {-5, 0, 33, 100, 170})
    {
        f32 a[3] = {}, b[3] = {};
        s32 cache = 0;
        position->getValue(time, a, true);
        shared->getValue(animation(0), time, b, cache, true);
        EXPECT_EQ(0, std::memcmp(a, b, sizeof(a))) << time;
    }
}

TEST_F(Tracks, ChannelTypesWithoutTracks)
{
    // Records of these types load, but both ways of getting a track answer null, so callers have
    // to expect it.
    for (s32 type : {6, 14, 20, 26, 47})
    {
        writers::BdaeScene scene;
        scene.animation.animations.push_back(animationOf("a", type, {0}, {1}));
        load(scene);
        EXPECT_EQ(Database.constructAnimation(animation(0)), nullptr) << type;
        EXPECT_EQ(CColladaDatabase::getAnimationTrackEx(animation(0)), nullptr) << type;
    }
}

TEST_F(Tracks, RecordsWithoutKeysOrShortSourcesAreRefused)
{
    // The first record has no keys. The second needs three values for each of two keys and has
    // five of the six, and the third is a rotation with three of its four.
    const writers::BdaeAnimation bad[] = {
        animationOf("a", 1, {}, {}),
        animationOf("a", 1, {0, 100}, {1, 2, 3, 4, 5}),
        animationOf("a", 5, {0}, {0, 0, 1}),
    };
    for (const writers::BdaeAnimation& record : bad)
    {
        Log.clear();
        writers::BdaeScene scene = bdaetest::sceneOf({bdaetest::nodeOf("a")});
        scene.animation.animations.push_back(record);
        const std::string path = write(scene, "bad.bdae");
        // Opened directly because the load is meant to fail. The database is still constructed but
        // has no file, and the log has to give both the file name and the reason.
        const CColladaDatabase refused(path.c_str());
        EXPECT_EQ(refused.getResFile(), nullptr);
        EXPECT_TRUE(Log.contains("bad.bdae"));
        EXPECT_TRUE(Log.contains("animation keys"));
    }
}

} // namespace

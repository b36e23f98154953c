/*
 * Checks the ball physics one 33.3 ms step at a time against results worked out separately in each
 * test. Most cases launch a ball through a small fixture, let the physics advance it and compare
 * position and velocity with closed formulas; others call the root solver, the ground prediction
 * or the mesh collision directly. The court is the plane z = 0 and the net stands on y = 0, so
 * starting points are chosen to meet or avoid them. Every test builds its own physics, but the
 * freeze time is global and has to be put back to 0 by the test that sets it.
 */
#include "MatchWorld.h"

#include "match/FakePhysActor.h"
#include "match/PhysicActor.h"
#include "match/Physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using irr::core::vector3df;

namespace
{

constexpr float kStep = 0.0333f;

// Compares per component, so the tolerance bounds each axis and not the distance between the two
// points.
void expectNear(const vector3df& got, const vector3df& want, float tolerance, const char* what = "")
{
    EXPECT_NEAR(got.X, want.X, tolerance) << what;
    EXPECT_NEAR(got.Y, want.Y, tolerance) << what;
    EXPECT_NEAR(got.Z, want.Z, tolerance) << what;
}

// A flying ball for a physics of its own.
struct Flight
{
    // The physics keeps working on the ball through the pointer given here, so a Flight must stay
    // where it was built and not be copied. The motion factor must not be 0, or the step would
    // skip the ball.
    explicit Flight(const vector3df& p, const vector3df& v, float spin = 0.0f)
    {
        ball.adjustPosition(p);
        ball.setVelocity(v);
        ball.setSpinTerms(spin);
        ball.setMotionFactor(0.62f);
        physics.addActor(&ball);
    }
    Physics physics;
    PhysicActor ball{"Ball"};
};

// The first root t > 0 of z0 + vz t + a/2 t^2 = 0.
float landingTime(float z0, float vz, float a)
{
    return (-vz - std::sqrt(vz * vz - 2.0f * a * z0)) / a;
}

TEST(Physics, SolveTimeGivesOrderedRootsOrTheNoSolutionMark)
{
    struct Case
    {
        float a, b, c, t1, t2;
    };
    // The equation is a/2 t^2 + b t + c = 0, with a halved as in the motion formula. For {-10, 5,
    // 0} that is -5t^2 + 5t = 0, with roots 0 and 1. A discriminant b^2 - 2ac of 0 or less sets
    // both times to -1000, so a double root counts as no solution too.
    const Case cases[] = {
        {-10, 0, 5, -1, 1},         // dropped from 5 m: lands after 1 s
        {-10, 5, 0, 0, 1},          // thrown up from the ground
        {-10, 0, 0, -1000, -1000},  // on the ground at rest: discriminant 0
        {-10, 0, -1, -1000, -1000}, // below the ground, never reaching it
        {10, -10, 0, 0, 2},         // upward acceleration: swapped into order
    };
    for (const Case& c : cases)
    {
        float t1 = 0.0f;
        float t2 = 0.0f;
        Physics::solveTime(c.a, c.b, c.c, t1, t2);
        EXPECT_NEAR(t1, c.t1, 1e-4f) << c.a << " " << c.b << " " << c.c;
        EXPECT_NEAR(t2, c.t2, 1e-4f) << c.a << " " << c.b << " " << c.c;
    }
}

TEST(Physics, ParametersAreTheHardCourtInTheSun)
{
    Physics physics;
    EXPECT_EQ(physics.restitution, vector3df(0.8f, 0.8f, 0.75f));
    EXPECT_FLOAT_EQ(physics.dragAccel.X, -4.7f);
    EXPECT_FLOAT_EQ(physics.dragAccel.Y, -4.7f);
    EXPECT_EQ(Physics::gravityAccel, vector3df(0, 0, -10));
    EXPECT_FLOAT_EQ(physics.getNetHeight(), 0.7f);
    // Switching the net off shows as a height of exactly 0, which no ball above the court can be
    // below.
    physics.checkNet(false);
    EXPECT_EQ(physics.getNetHeight(), 0.0f);
}

TEST(Physics, DragActsOnlyAbove10MetresASecondAlongTheCourt)
{
    struct Case
    {
        vector3df v;
        float spin;
        vector3df accel; // expected, independent of the speed
    };
    // The threshold looks at the Y component alone: {9, -10, 4} moves at about 13.5 m/s
    // horizontally and still gets no drag. Once drag acts, it opposes the whole horizontal
    // direction: {12, -16} has length 20 and direction (0.6, -0.8), so -4.7 splits into -2.82 and
    // +3.76. Spin adds -3 per unit to the vertical acceleration.
    const Case cases[] = {
        {{3, 8, 0}, 0, {0, 0, -10}},                         // slow: no drag at all
        {{9, -10, 4}, 0, {0, 0, -10}},                       // exactly 10 still counts as slow
        {{0, 20, 5}, 0, {0, -4.7f, -10}},                    // straight along the court
        {{12, -16, 0}, 0, {-4.7f * 0.6f, 4.7f * 0.8f, -10}}, // against the diagonal motion
        {{0, 15, 2}, 1, {0, -4.7f, -13}},                    // topspin pulls down
        {{0, 15, 2}, -1, {0, -4.7f, -7}},                    // backspin holds up
    };
    for (const Case& c : cases)
    {
        // From y = -5 the fastest case covers about 0.67 m, so neither the net nor the ground 3 m
        // below interferes with the free flight formula.
        Flight flight({1, -5, 3}, c.v, c.spin);
        flight.physics.applyWith(kStep);
        const vector3df p = vector3df(1, -5, 3) + c.v * kStep + c.accel * (kStep * kStep / 2);
        SCOPED_TRACE(testing::Message() << c.v.X << " " << c.v.Y << " " << c.v.Z);
        expectNear(flight.ball.getPosition(), p, 1e-4f, "position");
        expectNear(flight.ball.getVelocity(), c.v + c.accel * kStep, 1e-4f, "velocity");
        EXPECT_EQ(flight.ball.getPrevVelocity(), c.v);
        EXPECT_NEAR(flight.ball.getFlightTime(), kStep, 1e-7f);
    }
}

TEST(Physics, HorizontalSpeedIsCappedAt40)
{
    Flight flight({0, -10, 2}, {0, 50, 0});
    flight.physics.applyWith(kStep);
    // Drag takes 50 down to about 49.84 within the step and the cap then gives 40. A cap applied
    // before the drag would end near 39.84 and fail this check and the next.
    EXPECT_NEAR(flight.ball.getVelocity().getLength(), 40.0f, 1e-3f);
    EXPECT_GT(flight.ball.getVelocity().Y, 39.9f);
    EXPECT_LT(flight.ball.getVelocity().Z, 0.0f) << "all three components are scaled";
}

TEST(Physics, BouncesKeepTheCourtsFactorsChangedBySpin)
{
    const float spins[] = {0.0f, 1.0f, -1.0f, 2.5f};
    for (const float spin : spins)
    {
        // From 0.1 m up at -3 m/s the ball lands after about 0.0317 s without spin, just inside
        // the step, so both the fall and the rise after the bounce are exercised. The Y speed of 5
        // keeps drag out of the sums.
        const vector3df p(0.5f, 2, 0.1f);
        const vector3df v(2, 5, -3);
        Flight flight(p, v, spin);
        flight.physics.applyWith(kStep);

        // Independently: the ground time, the reflected speeds, then the rest of the step.
        const float a = -10.0f - 3.0f * spin;
        const float t = landingTime(p.Z, v.Z, a);
        ASSERT_LT(t, kStep);
        const float horizontal = 0.8f - 0.01f * spin;
        const float vertical = 0.75f - 0.1f * spin;
        // Without spin the ball hits at about -3.32 m/s and leaves at 0.75 times that, about 2.49
        // m/s upwards. Spin 2.5 lowers the vertical factor to 0.5 and the horizontal one to 0.775.
        const float up = -vertical * (v.Z + a * t);
        const float rest = kStep - t;
        const vector3df expectedV(horizontal * v.X, horizontal * v.Y, up + a * rest);
        const vector3df expectedP(p.X + v.X * t + horizontal * v.X * rest,
                                  p.Y + v.Y * t + horizontal * v.Y * rest,
                                  up * rest + a * rest * rest / 2);
        SCOPED_TRACE(testing::Message() << "spin " << spin);
        expectNear(flight.ball.getVelocity(), expectedV, 1e-4f, "velocity");
        expectNear(flight.ball.getPosition(), expectedP, 1e-4f, "position");
    }
}

TEST(Physics, NetBelowItsHeightSendsTheBallBackSlowly)
{
    struct Case
    {
        vector3df p, v;
        bool netOn;
        bool stopped;
    };
    const Case cases[] = {
        {{0.5f, -0.3f, 0.4f}, {0, 15, 0}, true, true},
        {{0.5f, 0.3f, 0.4f}, {1, -15, 0}, true, true},
        {{0.5f, -0.3f, 0.4f}, {0, 15, 0}, false, false}, // net switched off
        {{0.5f, -0.3f, 0.9f}, {0, 15, 0}, true, false},  // over the net
    };
    for (const Case& c : cases)
    {
        Flight flight(c.p, c.v);
        flight.physics.checkNet(c.netOn);
        flight.ball.setCollisionCallback(
            [](const CollisionEvent& e)
            {
                // The reported collision point has to lie on the net plane itself, not at either
                // end of the step.
                EXPECT_NEAR(e.point.Y, 0.0f, 1e-6f);
                return false;
            });
        flight.physics.applyWith(kStep);
        const vector3df& q = flight.ball.getPosition();
        SCOPED_TRACE(testing::Message()
                     << "from y " << c.p.Y << " z " << c.p.Z << " net " << c.netOn);
        if (c.stopped)
        {
            // Held at the crossing of the straight step with the net plane.
            vector3df drag(c.v.X, c.v.Y, 0);
            drag.normalize();
            const vector3df accel = drag * -4.7f + vector3df(0, 0, -10);
            const vector3df end = c.p + c.v * kStep + accel * (kStep * kStep / 2);
            // The fraction of the step at which Y reaches 0. Starting at -0.3 and ending near
            // 0.197 gives 0.3 / 0.497, about 0.60; the held position uses the same fraction for X
            // and Z.
            const float f = -c.p.Y / (end.Y - c.p.Y);
            expectNear(q, c.p + (end - c.p) * f, 1e-5f, "position");
            // Built from the speed at the start of the step, without this step's drag or gravity:
            // 15 m/s towards the net becomes -1.485 m/s.
            const vector3df mirrored(c.v.X, -c.v.Y, c.v.Z);
            expectNear(flight.ball.getVelocity(), mirrored * 0.099f, 1e-5f, "velocity");
        }
        else
        {
            // Opposite signs of the old and new Y mean the ball changed sides.
            EXPECT_LT(q.Y * c.p.Y, 0.0f) << "crossed";
            EXPECT_NEAR(flight.ball.getVelocity().Y, c.v.Y - (c.v.Y > 0 ? 4.7f : -4.7f) * kStep,
                        1e-4f);
        }
    }
}

TEST(Physics, FreezeTimeHoldsTheBallAndTimeScaleSlowsIt)
{
    Flight flight({0, -5, 2}, {0, 5, 0});
    // The first step leaves 0.0167 s of the freeze and holds the ball; the second takes it to
    // -0.0166 and moves the ball by the full 33.3 ms, not just by the part left over.
    freezeTime = 0.05f;
    flight.physics.applyWith(kStep);
    EXPECT_EQ(flight.ball.getPosition(), vector3df(0, -5, 2)) << "frozen";
    flight.physics.applyWith(kStep);
    EXPECT_LE(freezeTime, 0.0f);
    EXPECT_NEAR(flight.ball.getPosition().Y, -5 + 5 * kStep, 1e-5f)
        << "the step that ends the freeze moves by the whole step";
    // The freeze ends slightly below 0 and is a global, so it is cleared before the next checks
    // and for later tests.
    freezeTime = 0.0f;

    flight.physics.setTimeScale(0.0f);
    const vector3df before = flight.ball.getPosition();
    flight.physics.applyWith(kStep);
    EXPECT_EQ(flight.ball.getPosition(), before);
    flight.physics.setTimeScale(0.5f);
    flight.physics.applyWith(kStep);
    EXPECT_NEAR(flight.ball.getPosition().Y, before.Y + 5 * kStep / 2, 1e-5f);

    flight.ball.setMotionFactor(0.0f);
    const vector3df resting = flight.ball.getPosition();
    flight.physics.applyWith(kStep);
    EXPECT_EQ(flight.ball.getPosition(), resting) << "a motion factor of 0 is skipped";
}

TEST(Physics, ADeadBallComesToRestOnTheCourtAndNeverBelowIt)
{
    // A drop, a ball already on the ground, and one a hair above it, which lands within its first
    // step. All of them move away from the net.
    const vector3df starts[] = {{0, 3, 1}, {0, 3, 0}, {0, 3, 1e-5f}};
    for (const vector3df& start : starts)
    {
        Flight flight(start, {0.5f, 2, 0});
        for (int step = 0; step < 600; ++step)
        {
            flight.physics.applyWith(kStep);
            ASSERT_GE(flight.ball.getPosition().Z, 0.0f) << "step " << step;
            ASSERT_TRUE(std::isfinite(flight.ball.getPosition().Y));
        }
        // Exact comparisons, because a resting ball must sit on the plane with no leftover bounce
        // after these 20 seconds of steps.
        EXPECT_EQ(flight.ball.getPosition().Z, 0.0f);
        EXPECT_EQ(flight.ball.getVelocity().Z, 0.0f);
        EXPECT_LT(flight.ball.getVelocity().getLength(), 1e-3f) << "rolled to a stop";
    }
}

TEST(Physics, PredictionAgreesWithTheClosedFormAndTheFineSimulation)
{
    // The fixed seed repeats the same 40 launches in every run. Heights of at least 0.3 m and a
    // downward acceleration between 7 and 13 guarantee a landing, and Y speeds within 10 keep drag
    // out, which the closed form leaves out as well.
    std::mt19937 random(20261216);
    std::uniform_real_distribution<float> across(-4, 4), along(-10, 10), up(-2, 6), height(0.3f, 3),
        spinRange(-1, 1);
    Physics physics;
    // Many launches cross y = 0 low down, where the net would stop them.
    physics.checkNet(false);
    for (int launch = 0; launch < 40; ++launch)
    {
        const vector3df p(across(random), along(random) - 2, height(random));
        const vector3df v(across(random), along(random), up(random));
        const float spin = spinRange(random);
        // Serves only to turn the spin into the acceleration and bounce terms that both
        // predictions take.
        PhysicActor terms("T");
        terms.setSpinTerms(spin);

        vector3df gp;
        vector3df w;
        float t = 0.0f;
        physics.findNextGP(p, v, terms.getSpinAccel(), terms.getSpinVerticalBounce(),
                           terms.getSpinHorizontalBounce(), gp, w, t);
        const float a = -10.0f - 3.0f * spin;
        const float expectedT = landingTime(p.Z, v.Z, a);
        SCOPED_TRACE(testing::Message() << "launch " << launch);
        EXPECT_NEAR(t, expectedT, 1e-4f);
        expectNear(gp, {p.X + v.X * expectedT, p.Y + v.Y * expectedT, 0}, 1e-3f, "closed form");
        EXPECT_NEAR(w.Z, -(0.75f - 0.1f * spin) * (v.Z + a * expectedT), 1e-3f);

        FakePhysActor fake;
        fake.clone(terms);
        fake.adjustPosition(p);
        fake.setVelocity(v);
        fake.setMotionFactor(0.62f);
        // Runs 10 ms past the expected landing, so a contact that comes a few fine steps late is
        // still recorded before the first ground point is read.
        physics.predictTrack(fake, 0.001f, expectedT + 0.01f);
        ASSERT_GE(fake.getGroundContacts(), 1);
        EXPECT_LT(fake.getGP1().getDistanceFrom(gp), 0.01f) << "1 ms steps";
    }
}

TEST(Physics, MeshesReflectTheBallButNotFloorsOrTheNetPlane)
{
    matchtest::CollisionScene scene;
    Physics physics;
    physics.initialize(scene.manager());
    scene.addBox(physics, {-5, 8, 0}, {5, 8.2f, 3});      // a fence across the court
    scene.addBox(physics, {-5, -9, 0.5f}, {5, -3, 0.6f}); // a slab: only its floors face the ball
    scene.addBox(physics, {6, -1, 0}, {8, 1, 2});         // a block around the net plane

    struct Case
    {
        vector3df p, v;
        bool reflected;
        const char* what;
    };
    // The ball at the fence would end near y = 8.2 and is held at 8. The one over the slab falls
    // about 0.305 m, from 0.7 to 0.395, right through both horizontal faces, which must not stop
    // it.
    const Case cases[] = {
        {{0, 7.9f, 1}, {0, 9, 0}, true, "into the fence"},
        {{0, -6, 0.7f}, {0, 0, -9}, false, "down onto the slab's top"},
        {{7, -0.1f, 2.5f}, {0, 0, -9}, false, "down through the block at the net plane"},
    };
    for (const Case& c : cases)
    {
        PhysicActor ball("B");
        ball.adjustPosition(c.p);
        ball.setVelocity(c.v);
        ball.setMotionFactor(0.62f);
        physics.fullBouncingIntegration(ball, kStep);
        SCOPED_TRACE(c.what);
        if (c.reflected)
        {
            EXPECT_NEAR(ball.getPosition().Y, 8.0f, 1e-4f) << "held at the hit";
            // The same slow return as from the net: 9 m/s comes back as -0.891.
            expectNear(ball.getVelocity(), {0, -9 * 0.099f, 0}, 1e-4f, "velocity");
        }
        else
        {
            expectNear(ball.getPosition(), c.p + c.v * kStep + vector3df(0, 0, -5 * kStep * kStep),
                       1e-5f, "flies on");
        }
    }
    // Done while the scene still exists; afterwards the physics must hold no selector for its
    // meshes.
    physics.deinitialize();
    EXPECT_EQ(physics.getMetaSelector(), nullptr);
}

} // namespace

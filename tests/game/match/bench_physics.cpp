// The ball physics near a court's collision meshes: one stroke's prediction
// and one physics step through the meta selector, against a brute-force
// segment test over the same triangles.
#include "MatchWorld.h"

#include "match/FakePhysActor.h"
#include "match/Physics.h"

#include "IMetaTriangleSelector.h"
#include "line3d.h"
#include "triangle3d.h"

#include <benchmark/benchmark.h>

#include <vector>

using irr::core::vector3df;

namespace
{

constexpr int kTriangles = 5000;
constexpr float kStep = 0.0333f;

// A physics whose collision meshes are fences of about 5,000 triangles.
struct FencedCourt
{
    FencedCourt()
    {
        physics.initialize(scene.manager());
        scene.addFences(physics, kTriangles);
        triangles.resize(static_cast<size_t>(physics.getMetaSelector()->getTriangleCount()));
        irr::s32 count = 0;
        physics.getMetaSelector()->getTriangles(triangles.data(),
                                                static_cast<irr::s32>(triangles.size()), count);
        triangles.resize(static_cast<size_t>(count));
    }
    matchtest::CollisionScene scene;
    Physics physics;
    std::vector<irr::core::triangle3df> triangles;
};

// A ball in the middle of a rally, near the sideline posts.
void placeBall(PhysicActor& ball)
{
    ball.adjustPosition({8.5f, -4, 1.2f});
    ball.setVelocity({2, 18, 3});
    ball.setMotionFactor(0.62f);
}

void TrajectoryOfOneStroke(benchmark::State& state)
{
    FencedCourt court;
    PhysicActor ball("Ball");
    placeBall(ball);
    for (auto _ : state)
    {
        // The prediction a strike makes: two analytic ground points, then
        // the stepped copy of the ball.
        vector3df gp1, w1, gp2, w2;
        float t1 = 0.0f, t2 = 0.0f;
        court.physics.findNext2GP(ball.getPosition(), ball.getVelocity(), 0, 0, 0, gp1, w1, t1, gp2,
                                  w2, t2);
        FakePhysActor fake;
        fake.clone(ball);
        court.physics.predictTrack(fake, 0.1f, t2);
        benchmark::DoNotOptimize(fake.getPredicted().data());
    }
    state.counters["triangles"] = static_cast<double>(court.triangles.size());
}
BENCHMARK(TrajectoryOfOneStroke)->Unit(benchmark::kMicrosecond);

void PhysicsStepNearTheMeshes(benchmark::State& state)
{
    FencedCourt court;
    PhysicActor ball("Ball");
    court.physics.addActor(&ball);
    for (auto _ : state)
    {
        placeBall(ball);
        court.physics.applyWith(kStep);
        benchmark::DoNotOptimize(ball.getPosition());
    }
    state.counters["triangles"] = static_cast<double>(court.triangles.size());
}
BENCHMARK(PhysicsStepNearTheMeshes)->Unit(benchmark::kMicrosecond);

// The floor: one step's segment against every triangle in turn.
void BruteForceSegmentTest(benchmark::State& state)
{
    FencedCourt court;
    PhysicActor ball("Ball");
    for (auto _ : state)
    {
        placeBall(ball);
        vector3df accel, bounce, q, w;
        court.physics.computePhysParam(ball, accel, bounce);
        court.physics.integrateNewton(ball.getPosition(), ball.getVelocity(), accel, kStep, q, w);
        const irr::core::line3df segment(ball.getPosition(), q);
        float nearest = 1e30f;
        vector3df hit;
        for (const irr::core::triangle3df& triangle : court.triangles)
            if (triangle.getIntersectionWithLimitedLine(segment, hit))
                nearest = std::min(nearest, hit.getDistanceFromSQ(segment.start));
        benchmark::DoNotOptimize(nearest);
    }
    state.counters["triangles"] = static_cast<double>(court.triangles.size());
}
BENCHMARK(BruteForceSegmentTest)->Unit(benchmark::kMicrosecond);

} // namespace

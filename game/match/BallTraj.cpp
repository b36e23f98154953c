/*
 * Predicts a shot in two passes and answers when it crosses a given y. The ground point solver
 * supplies times and velocities, then a simulated copy of the ball supplies the samples and the
 * ground points that are kept; search interpolates between those samples.
 */
#include "BallTraj.h"

#include "FakePhysActor.h"
#include "Physics.h"

#include <algorithm>

using irr::core::vector3df;

void BallTraj::update(const PhysicActor& ball, const vector3df& p, const vector3df& v)
{
    start = p;
    startVelocity = v;
    Physics& physics = Physics::getInstance();
    float t1 = 0.0f;
    float t2 = 0.0f;
    vector3df gp1;
    vector3df gp2;
    physics.findNext2GP(p, v, ball.getSpinAccel(), ball.getSpinVerticalBounce(),
                        ball.getSpinHorizontalBounce(), gp1, firstGPVelocity, t1, gp2,
                        secondGPVelocity, t2);
    // Seconds become milliseconds, the unit search also answers in.
    firstGPTime = t1 * 1000.0f;
    secondGPTime = t2 * 1000.0f;

    FakePhysActor fake;
    fake.clone(ball);
    // The simulation runs up to the second ground contact, so its time must be known first.
    physics.predictTrack(fake, 0.1f, secondGPTime / 1000.0f);
    samples = fake.getPredicted();
    firstGP = fake.getGP1();
    secondGP = fake.getGP2();
}

void BallTraj::search(SEARCH_AXIS, float y, float, float, float& timeMs, vector3df& point) const
{
    const size_t n = samples.size();
    if (n < 3)
        return;
    std::vector<vector3df>::const_iterator found;
    // The binary search needs samples ordered in Y, and the first two tell whether they rise or
    // fall.
    if (!(samples[0].Y > samples[1].Y))
        found = std::lower_bound(samples.begin(), samples.end(), y,
                                 [](const vector3df& s, float key) { return s.Y < key; });
    else
        found = std::lower_bound(samples.begin(), samples.end(), y,
                                 [](const vector3df& s, float key) { return s.Y > key; });
    // The line is at or behind the first sample, so the launch itself is the answer.
    if (found == samples.begin())
    {
        timeMs = 0.0f;
        point = start;
        return;
    }
    if (found == samples.end())
    {
        timeMs = static_cast<float>(n - 3) * SAMPLE_INTV;
        point = samples[n - 3];
        return;
    }
    const size_t i = static_cast<size_t>(found - samples.begin());
    const vector3df& before = samples[i - 1];
    const vector3df& after = samples[i];
    const float span = after.Y - before.Y;
    const float c = span != 0.0f ? (y - before.Y) / span : 0.0f;
    // Halfway between samples 4 and 5, i is 5 and c is 0.5, which gives (0.5 + 5 - 2) * 100 = 350
    // ms.
    timeMs = (c + static_cast<float>(i) - 2.0f) * SAMPLE_INTV;
    point = before + (after - before) * c;
}

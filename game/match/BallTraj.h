// The predicted flight of the last shot: its launch, its first two ground
// points and its positions every 0.1 s, from a simulated copy of the ball.
#pragma once

#include "vector3d.h"

#include <vector>

class PhysicActor;

class BallTraj
{
public:
    static constexpr float SAMPLE_INTV = 100.0f; // milliseconds
    enum SEARCH_AXIS
    {
        SEARCH_X = 0,
        SEARCH_Y = 1
    };

    BallTraj() : samples(2) {}

    // Predicts a new shot of `ball` launched from p with v.
    void update(const PhysicActor& ball, const irr::core::vector3df& p,
                const irr::core::vector3df& v);
    // When and where the prediction crosses y. Sample k stands for the time
    // (k - 1) x 100 ms: the answer runs 0.2 s ahead of the simulation. Fewer
    // than 3 samples write nothing.
    void search(SEARCH_AXIS axis, float y, float, float, float& timeMs,
                irr::core::vector3df& point) const;
    void clearSamples() { samples.clear(); }

    irr::core::vector3df start;
    irr::core::vector3df startVelocity;
    irr::core::vector3df firstGP;
    irr::core::vector3df firstGPVelocity;
    float firstGPTime = 0.0f;
    irr::core::vector3df secondGP;
    irr::core::vector3df secondGPVelocity;
    float secondGPTime = 0.0f;
    std::vector<irr::core::vector3df> samples;
};

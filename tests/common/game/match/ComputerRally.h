// Computer against computer without drawing: the physics, the strike rule,
// the traversal rule and the computer opponent stepped at the rule set's
// fixed step on bare players, with the bundle's clip table and court record.
#pragma once

#include "BehaviorFixtures.h"

#include "vector3d.h"

#include <vector>

class Ball;
class MPI;
class Player;

namespace behaviortest
{

class Rally
{
public:
    static constexpr float kStep = 0.0333f;

    struct Strike
    {
        int slot;
        float time;
        irr::core::vector3df position;
    };

    // Two computer players of the given level; the server's slot serves every point.
    Rally(int serverSlot, int level);
    ~Rally();
    Rally(const Rally&) = delete;
    Rally& operator=(const Rally&) = delete;

    // Steps until `seconds` of step time have passed, starting a new point
    // a second after each dead ball.
    void run(float seconds);

    Player* player(int slot) const { return players[slot]; }
    Ball* getBall() const { return ball; }

    std::vector<Strike> strikes;
    // Where each serve first bounced, and the service box it had to land in.
    std::vector<irr::core::vector3df> serveBounces;
    // Strikes of the longest point.
    int longestPoint = 0;
    int points = 0;
    float time = 0.0f;

private:
    void startPoint();
    void step();

    BundleClips clips;
    int server;
    Player* players[2] = {nullptr, nullptr};
    Ball* ball = nullptr;
    MPI* registry = nullptr;
    int lastHits = 0;
    int pointStrikes = 0;
    bool serveBounceSeen = false;
    float deadFor = 0.0f;
    float pointTime = 0.0f;
};

} // namespace behaviortest

// Where and when the ball will cross a player's line, and whether he can
// run there in time.
#pragma once

#include "vector3d.h"

class BallTraj;
class PhysicActor;
class Player;
struct PredictInfo;

// How a behaviour matches the ball's prediction to its player.
class PerfectMatchingStrategy
{
public:
    virtual ~PerfectMatchingStrategy() = default;
    // param: the behaviour's matching record (an action trigger), or null.
    virtual void computeMatch(Player* player, PhysicActor* ball, BallTraj* traj, PredictInfo& info,
                              void* param) = 0;
};

// Meets the ball where it crosses the player's y, offset by the stroke's reach.
class XYPlaneMatchingStrategy : public PerfectMatchingStrategy
{
public:
    void computeMatch(Player* player, PhysicActor* ball, BallTraj* traj, PredictInfo& info,
                      void* param) override;
};

// Leaves the record as it was.
class ZPlaneMatchingStrategy : public PerfectMatchingStrategy
{
public:
    void computeMatch(Player*, PhysicActor*, BallTraj*, PredictInfo&, void*) override {}
};

inline XYPlaneMatchingStrategy defaultXYPlaneMatchingStrategy;
inline ZPlaneMatchingStrategy defaultZPlaneMatchingStrategy;

struct PredictInfo
{
    Player* player = nullptr;
    PhysicActor* ball = nullptr;
    float timeMargin = 0.0f; // ms
    float runSpeed = 0.0f;
    float runDistance = 0.0f;
    float runTime = 0.0f;
    float ballSpeed = 0.0f;
    float ballDistance = 0.0f;
    float timeToBall = 0.0f;
    irr::core::vector3df meetPoint;
    irr::core::vector3df standPoint;
    float lateralOffset = 0.0f;

    // Refreshes the record through a strategy against the ball's own trajectory.
    void update(PerfectMatchingStrategy& strategy, BallTraj& traj, void* param);
};

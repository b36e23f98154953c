/*
 * Works out where the ball meets the player's stroke and whether he gets there first. update hands
 * the record's own player and ball to a strategy, which writes its results into the same record,
 * so both pointers must be set beforehand.
 */
#include "PredictInfo.h"

#include "ActionTrigger.h"
#include "BallTraj.h"
#include "BehaviorGraph.h"
#include "PhysicActor.h"
#include "Physics.h"
#include "Player.h"

#include "base/utils.h"

#include <cmath>

using irr::core::vector3df;

void PredictInfo::update(PerfectMatchingStrategy& strategy, BallTraj& traj, void* param)
{
    strategy.computeMatch(player, ball, &traj, *this, param);
}

void XYPlaneMatchingStrategy::computeMatch(Player* player, PhysicActor* ball, BallTraj* traj,
                                           PredictInfo& info, void* param)
{
    // The stroke's reach: the trigger's x and y; without a record, the
    // trigger the graph being solved holds for the behaviour it asks.
    const ActionTrigger* graphTrigger = BehaviorGraph::curContext != nullptr
                                            ? BehaviorGraph::curContext->getActionTrigger()
                                            : &ActionTrigger::DEF;
    const ActionTrigger& trigger =
        param != nullptr ? *static_cast<const ActionTrigger*>(param) : *graphTrigger;
    const float ox = trigger.x;
    const float oy = trigger.y;

    const vector3df playerPos = player->getRealPosition();
    const vector3df ballPos = ball->getPosition();
    info.runSpeed = player->getRunSpeed();
    info.ballSpeed = getLength2d(ball->getVelocity());

    float timeMs = 0.0f;
    traj->search(BallTraj::SEARCH_Y, playerPos.Y + oy, 0.0f, 0.0f, timeMs, info.meetPoint);

    const vector3df toMeet = info.meetPoint - ballPos;
    info.ballDistance = getLength2d(toMeet);
    const vector3df& v = ball->getVelocity();
    // The distance turns negative when the ball is at rest or not moving toward the meeting point.
    if (toMeet.X * v.X + toMeet.Y * v.Y <= 0.0f)
        info.ballDistance = -info.ballDistance;

    // The search time counts from the start of the flight, so the part already flown is taken off.
    // For 1200 ms with 0.5 s flown, 0.7 s remain at time scale 1 and 1.4 s at 0.5.
    info.timeToBall =
        (timeMs * 0.001f - ball->getFlightTime()) / Physics::getInstance().getTimeScale();
    info.standPoint = vector3df(info.meetPoint.X - ox, info.meetPoint.Y - oy, 0.0f);
    info.runDistance = getDist2d(playerPos, info.standPoint);
    // Closer than 1.5 counts as already there, which makes the run time zero.
    if (std::fabs(info.runDistance) < 1.5f)
        info.runDistance = 0.0f;
    info.runTime = info.runDistance / info.runSpeed;
    // Positive when the player arrives first: 0.7 s for the ball and 0.5 s for the run leave 200
    // ms.
    info.timeMargin = (info.timeToBall - info.runTime) * 1000.0f;
    info.lateralOffset = info.meetPoint.X - (ox + playerPos.X);
}

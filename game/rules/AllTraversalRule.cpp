/*
 * Runs the movement step for each occupied player slot. Players driven here first get a goal from
 * their wants, then advance their behaviour, then move; network players skip the choice of goal
 * and follow their network behaviour. Both paths end in updatePosition, which uses the velocity as
 * it stands by then and lets the ground limit the result.
 */
#include "AllTraversalRule.h"

#include "MatchRule.h"

#include "base/FastMath.h"
#include "match/Environment.h"
#include "match/Physics.h"
#include "match/Player.h"

using irr::f32;
using irr::core::vector3df;

AllTraversalRule& AllTraversalRule::getInstance()
{
    static AllTraversalRule instance;
    return instance;
}

void AllTraversalRule::applyWith(f32 dt)
{
    for (irr::s32 slot = 0; slot < Environment::kPlayerSlots; ++slot)
    {
        Player* player = Environment::getPlayer(slot);
        if (player == nullptr)
            continue;
        if (player->getType() == Player::PT_NETWORK)
            applyWithMultiPlayerRule(player, dt);
        else
            applyWithSinglePlayerRule(player, dt);
    }
}

// False while no match rule instance is at work, so the limit on the server's walking does not
// apply then.
static bool isServer(const Player* player)
{
    return matchmodel::workingMRInstance != nullptr &&
           matchmodel::getPlayerIDValue(matchmodel::workingMRInstance->getServerID()) ==
               player->getIndex();
}

// The goal the player's wants ask for.
static void chooseGoal(Player* player)
{
    const bool outsidePoint = Environment::MatchState == 0;
    player->beforePoint = outsidePoint;
    // An auto-run overrides the wants: until the target is reached or the run is stopped, stroke
    // and move wants are not looked at.
    if (player->isAutoRun())
    {
        if (player->hasReachedMoveTarget())
        {
            player->stopAutoRun();
            player->setGoal(BHV_STILL, false);
        }
        else
        {
            player->setGoal(BHV_MOVE, false);
        }
        return;
    }
    if (outsidePoint && (player->wants & Player::WANT_START) != 0)
        player->produceStrokeAction();
    const irr::u32 wants = player->wants;
    if ((wants & Player::WANT_ANY_STROKE) != 0)
    {
        // A local player's stroke becomes an action, which consumeStrokeAction takes up later in
        // the same step; other players get the stroke goal directly.
        if (player->getType() != Player::PT_LOCAL)
            player->setGoal(BHV_STROKE, false);
        else
            player->produceStrokeAction();
    }
    else if ((wants & Player::WANT_MOVE) != 0)
    {
        player->setGoal(BHV_MOVE, false);
        // Before the serve the server may only walk along the baseline.
        const f32 x = player->wantsToMove().X;
        // Only X is tested: a want of (0, 1) turns into standing still, while (0.5, 1) keeps the
        // move goal.
        if (outsidePoint && isServer(player) && x > -0.001f && x < 0.001f)
            player->setGoal(BHV_STILL, false);
    }
    else
    {
        player->setGoal(BHV_STILL, false);
    }
}

void AllTraversalRule::applyWithSinglePlayerRule(Player* player, f32 dt)
{
    if (player->animDriven)
        return;
    // A stroke under way is not interrupted: new wants count only once its goal is reached.
    if (player->getGoal() != BHV_STROKE || player->isGoalReached())
        chooseGoal(player);
    if (player->getType() == Player::PT_LOCAL)
        player->consumeStrokeAction();
    player->updateBehavior(dt * 1000.0f);
    updatePosition(player, dt);
}

void AllTraversalRule::applyWithMultiPlayerRule(Player* player, f32 dt)
{
    player->updateNetworkBehavior(dt * 1000.0f);
    if (player->isAutoRun())
    {
        const vector3df& v = player->getVelocity();
        const f32 lengthSq = v.getLengthSQ();
        // The length of v, as x / sqrt(x) = sqrt(x): for (3, 4, 0) it is 25 * 0.2 = 5. The test
        // keeps zero out of the inverse root.
        const f32 speed = lengthSq > 0.0f ? lengthSq * fastInvSqrt(lengthSq) : 0.0f;
        player->moveTowardsPoint2d(player->getMoveTarget(), dt, speed);
    }
    updatePosition(player, dt);
}

void AllTraversalRule::updatePosition(Player* player, f32 dt)
{
    // The flag skips the integration for one step and is used up by it.
    if (player->arrived)
    {
        player->arrived = false;
        return;
    }
    const vector3df from = player->getPosition();
    const vector3df& v = player->getVelocity();
    const bool local = player->getType() == Player::PT_LOCAL;
    bool stopped = false;
    const vector3df allowed = Physics::getInstance().getPlayerGround().confine(
        {from.X, from.Y}, {from.X + dt * v.X, from.Y + dt * v.Y}, local, &stopped);
    player->adjustPosition(allowed);
    // Blocked by the ground, the player might never reach the target that would otherwise end the
    // run.
    if (Environment::ControlType == 2 && local && stopped)
        player->stopAutoRun();
}

/*
 * Speeds the player up from rest to his run speed while a start clip for the wanted direction
 * plays. preCondition resets the ramp and notes the side of the ball in runBackRight, which
 * SlowDownBehavior later reads to choose its matching backward stop clip. config then sets
 * velocity and clip on each step and marks when the behaviour may end.
 */
#include "StartupBehavior.h"

#include "Ball.h"
#include "BehaviorMotion.h"
#include "Environment.h"
#include "Player.h"
#include "PlayerClipIds.h"
#include "RunBehavior.h"

#include <cmath>

using irr::core::vector3df;

StartupBehavior::StartupBehavior(Player* owner, const char* name, BHV_CATEGORY category,
                                 float maxTime)
    : Behavior(owner, name, category, maxTime)
{
}

void StartupBehavior::setClips(int left, int right, int forward, int backward)
{
    leftClip = left;
    rightClip = right;
    forwardClip = forward;
    backwardClip = backward;
}

int StartupBehavior::getStartupAnimation() const
{
    IRR_ASSERT(owner);
    switch (RunBehavior::getTowards(bhv::toLocalUnit(*owner, owner->wantsToMove())))
    {
    case RunBehavior::TOWARDS_FORWARD:
        return forwardClip;
    case RunBehavior::TOWARDS_BACKWARD:
        return backwardClip;
    case RunBehavior::TOWARDS_LEFT:
        return leftClip;
    case RunBehavior::TOWARDS_RIGHT:
        return rightClip;
    default:
        return clipid::STILL;
    }
}

void StartupBehavior::preCondition(Behavior*)
{
    curSpeed = 0.0f;
    owner->runDistance = 0.0f;
    if (Ball* ball = Environment::getBall())
    {
        // The ball's side in the player's frame picks the backward clip; without a ball the clip
        // set earlier stays.
        const bool right = owner->transToLocalPosition(ball->getPosition()).X > 0.0f;
        backwardClip = right ? clipid::START_BACKWARD_R : clipid::START_BACKWARD_L;
        owner->runBackRight = right;
    }
    speed = 3.0f;
}

void StartupBehavior::config(Player*, float step)
{
    if (owner->getGoal() == BHV_STROKE || owner->walkMode)
    {
        transitDue = true;
        return;
    }
    const float target = owner->getRunSpeed();
    if (std::fabs(curSpeed - target) > 0.001f)
    {
        // A linear ramp: with maxTime 900 and speed 3 the span is 300 ms, so a 30 ms step adds a
        // tenth of the target. A zero span jumps straight to the target.
        const float span = maxTime / speed;
        curSpeed += span > 0.0f ? step * target / span : target;
        if (curSpeed > target)
            curSpeed = target;
    }

    vector3df dir =
        owner->isAutoRun() ? owner->getMoveTarget() - owner->getPosition() : owner->wantsToMove();
    if (!owner->isAutoRun())
        dir.Z = 0.0f;
    if (dir.getLengthSQ() > 0.0f)
        dir.normalize();
    bhv::setVelocity(*owner, dir * curSpeed);

    owner->setOrientToMotion(false);
    clip = getStartupAnimation();
    configTimeRange(clip, 1.0f);
    writeTimelineStick(clip, 0.0f);
    owner->runDistance += step * speed * curSpeed * 0.001f;
    // Once the wish to move is gone the start still lasts maxStartTime: 0.2 s, compared as 200 ms.
    if ((owner->wants & Player::WANT_MOVE) == 0 && time > maxStartTime * 1000.0f)
        transitDue = true;
    bhv::writeClipAction(*owner, clip, 2);
}

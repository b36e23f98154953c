/*
 * Brakes the player along the direction he was running in. preCondition chooses the stop clip and
 * a constant deceleration, config applies it step by step down to minSpeed, and postCondition ends
 * the motion. The key offsets must be filled by configStopKeyframe, after setClips, before
 * stopAtKey can be used.
 */
#include "SlowDownBehavior.h"

#include "BehaviorMotion.h"
#include "Player.h"
#include "PlayerClipIds.h"
#include "RunBehavior.h"

using irr::core::vector3df;

SlowDownBehavior::SlowDownBehavior(Player* owner, const char* name, BHV_CATEGORY category,
                                   float maxTime)
    : Behavior(owner, name, category, maxTime)
{
}

void SlowDownBehavior::setClips(int right, int left, int forward, int backward)
{
    rightClip = right;
    leftClip = left;
    forwardClip = forward;
    backwardClip = backward;
}

void SlowDownBehavior::configStopKeyframe()
{
    leftKey = bhv::clipKeyOffset(leftClip);
    rightKey = bhv::clipKeyOffset(rightClip);
    forwardKey = bhv::clipKeyOffset(forwardClip);
    backwardKey = bhv::clipKeyOffset(backwardClip);
}

int SlowDownBehavior::getSlowdownAnimation()
{
    const vector3df prev = owner->getPrevVelocity();
    // A walking or nearly still player needs no stop clip; config then asks for the transition on
    // its first step.
    if (owner->walkMode || prev.getLengthSQ() <= 0.001f)
        return clipid::STILL;
    switch (RunBehavior::getTowards(bhv::toLocalUnit(*owner, prev)))
    {
    case RunBehavior::TOWARDS_FORWARD:
        clipKey = forwardKey;
        return forwardClip;
    case RunBehavior::TOWARDS_BACKWARD:
        clipKey = backwardKey;
        return backwardClip;
    case RunBehavior::TOWARDS_LEFT:
        clipKey = leftKey;
        return leftClip;
    case RunBehavior::TOWARDS_RIGHT:
        clipKey = rightKey;
        return rightClip;
    default:
        return clipid::STILL;
    }
}

void SlowDownBehavior::preCondition(Behavior*)
{
    backwardClip = owner->runBackRight ? clipid::STOP_BACKWARD_R : clipid::STOP_BACKWARD_L;
    speed = 2.0f;
    clip = getSlowdownAnimation();
    configTimeRange(clip, 2.0f);
    // Taken once, because config overwrites the velocity on each step.
    direction = owner->getPrevVelocity();
    if (direction.getLengthSQ() > 0.0f)
        direction.normalize();
    owner->runDistance = 0.0f;
    curSpeed = initialSpeed;
    // The clip plays at speed, so the braking time is span / speed: from 4.7 with a span of 1000
    // ms at speed 2 it is 500 ms, a deceleration of -9.4 per second.
    const float span = stopAtKey ? clipKey : maxTime;
    // A clip of no length stops at once rather than dividing by zero.
    deceleration = span > 0.0f ? initialSpeed * -1000.0f / (span / speed) : -initialSpeed * 1000.0f;
    if (holdOwner)
        owner->turning = true;
}

void SlowDownBehavior::config(Player*, float step)
{
    curSpeed += step * deceleration * 0.001f;
    if (curSpeed < minSpeed)
        curSpeed = minSpeed;
    bhv::setVelocity(*owner, direction * curSpeed);
    owner->setOrientToMotion(orientFlag);
    writeTimelineStick(clip, 0.0f);
    if (transitDue || clip == clipid::STILL || (endOnStrokeGoal && owner->getGoal() == BHV_STROKE))
        transitDue = true;
    bhv::writeClipAction(*owner, clip, 0);
}

void SlowDownBehavior::postCondition()
{
    Behavior::postCondition();
    // When braking only to the key, the remaining velocity is left for whatever follows.
    if (!stopAtKey)
        bhv::stop(*owner);
    if (holdOwner)
        owner->turning = false;
}

/*
 * Walks the player at a constant pace, toward the automatic run's target or sideways by his own
 * wish, and picks the clip from the side he moves to in his local frame. With neither a run nor a
 * wish, config returns without touching velocity or clip.
 */
#include "ServeWalkBehavior.h"

#include "BehaviorMotion.h"
#include "Player.h"
#include "PlayerClipIds.h"

using irr::core::vector3df;

namespace
{
constexpr float kWalkSpeed = 1.2f;
// The walk clips play at 12 of their 17 frames a step.
constexpr float kWalkClipSpeed = 0.70588237f;
} // namespace

ServeWalkBehavior::ServeWalkBehavior(Player* owner, const char* name, BHV_CATEGORY category,
                                     float maxTime, bool extra)
    : Behavior(owner, name, category, maxTime), extraFlag(extra)
{
}

bool ServeWalkBehavior::acceptTransition(Behavior*)
{
    return checkGoal();
}

void ServeWalkBehavior::preCondition(Behavior*)
{
    owner->setUseBlade(false);
}

void ServeWalkBehavior::postCondition()
{
    Behavior::postCondition();
}

void ServeWalkBehavior::config(Player*, float)
{
    vector3df v;
    if (owner->isAutoRun())
    {
        v = owner->getMoveTarget() - owner->getPosition();
        v.Y = 0.0f;
    }
    else if ((owner->wants & Player::WANT_MOVE) != 0)
    {
        // Only the sideways part of the wish counts, so the player cannot leave his line by his
        // own input.
        v = vector3df(owner->wantsToMove().X, 0.0f, 0.0f);
    }
    else
    {
        return;
    }
    // A zero vector is left alone; it gives zero velocity and so the neutral clip below.
    if (v.getLengthSQ() > 0.0f)
        v.normalize();
    bhv::setVelocity(*owner, v * kWalkSpeed);

    speed = kWalkClipSpeed;
    owner->setOrientToMotion(false);
    // Must follow setVelocity, since the clip is chosen from the velocity just set.
    const float localX = owner->transToLocalVert(owner->getVelocity()).X;
    const int walkClip = localX > 0.0f   ? clipid::PREPARE_FOR_SERVING_FOREHAND
                         : localX < 0.0f ? clipid::PREPARE_FOR_SERVING_BACKHAND
                                         : clipid::PREPARE_FOR_SERVING;
    configTimeRange(walkClip, speed);
    writeTimelineStick(walkClip, 0.0f);
    bhv::writeNetworkClipAction(*owner, walkClip, 2);
}

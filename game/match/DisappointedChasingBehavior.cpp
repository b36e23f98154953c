/*
 * Plays out a chase that has failed. preCondition has configAnimation choose a clip from how far
 * and on which side the ball passes, and config then writes that clip to the timeline and the
 * network. The choice travels between them in the member clip, so configAnimation must run before
 * config. postCondition undoes the turn and the goal block and leaves the player standing still.
 */
#include "DisappointedChasingBehavior.h"

#include "Ball.h"
#include "BehaviorMotion.h"
#include "Environment.h"
#include "Player.h"
#include "PlayerClipIds.h"
#include "PlayerInput.h"
#include "PredictInfo.h"

#include "irrMath.h"

#include <cmath>

using irr::core::vector3df;

DisappointedChasingBehavior::DisappointedChasingBehavior(Player* owner, const char* name,
                                                         BHV_CATEGORY category, float maxTime)
    : Behavior(owner, name, category, maxTime)
{
}

bool DisappointedChasingBehavior::acceptTransition(Behavior*)
{
    return owner->getGoal() == BHV_STROKE;
}

// Only a computer player gets in this way, when its predicted run is over 3 m and the ball is
// still live.
bool DisappointedChasingBehavior::acceptWait(Behavior*)
{
    if (owner->getType() != Player::PT_COMPUTER)
        return false;
    const PredictInfo* info = getPredictInfo();
    const Ball* ball = Environment::getBall();
    return info != nullptr && info->runDistance > 3.0f && ball != nullptr && !ball->isDead();
}

void DisappointedChasingBehavior::preCondition(Behavior*)
{
    // Goals stay rejected until postCondition clears them, so the player can't start something
    // else during the clip.
    owner->rejectGoal(-1);
    configAnimation();
    Ball* ball = Environment::getBall();
    IRR_ASSERT(ball);
    if (clip != clipid::FRONT_RETURN_IN_DIFFICULTY && appendReplay != nullptr)
        appendReplay(ball, owner, clip);
    owner->lookAroundSuppressed = true;
    owner->lookAround = false;
}

void DisappointedChasingBehavior::configAnimation()
{
    const PredictInfo* info = getPredictInfo();
    const vector3df pos = owner->getPosition();
    // Without a prediction the stand point is the player's own position, which makes the miss
    // zero.
    const vector3df stand = info != nullptr ? info->standPoint : pos;
    const float miss = std::fabs(pos.X - stand.X);
    // Negative picks the backhand or left clips. An offset of -1 with an orientation y of -1 gives
    // +1, a forehand. For the local player a noticeable push overrides this.
    float side = (info != nullptr ? info->lateralOffset : 0.0f) * owner->getOrient().Y;
    if (owner->getType() == Player::PT_LOCAL)
    {
        const vector3df push = bhv::isTiltControl()
                                   ? owner->transToLocalVert(owner->getRunningDirection())
                                   : owner->wantsToMove();
        if (std::fabs(push.X) >= 0.001f)
            side = push.X;
    }

    owner->setOrientToMotion(false);
    const Ball* ball = Environment::getBall();
    const vector3df g = ball != nullptr ? ball->getFirstGP() : pos;
    const vector3df local = owner->transToLocalPosition(g);
    const float a = tiltAngle(local.X, local.Y);

    if (!bhv::isNetworkMatch() && miss > 5.0f &&
        ((a > 45.0f && a < 135.0f) || (a > 225.0f && a < 315.0f)))
    {
        clip = clipid::FRONT_RETURN_IN_DIFFICULTY;
        // Half of 90 + a degrees in radians, as a quaternion about z needs: a = 90 is a turn of
        // 180 degrees and gives (0, 0, 1, 0).
        const float h = (90.0f + a) * irr::core::DEGTORAD * 0.5f;
        owner->setBaseRotation(irr::core::quaternion(0.0f, 0.0f, std::sin(h), std::cos(h)));
    }
    else if (std::fabs(g.X - pos.X) < 1.0f && g.Z >= 2.5f)
    {
        clip = clipid::SMASH_HIGH;
        // The player drifts with a tenth of the ball's speed along the court.
        const float vy = ball != nullptr ? ball->getVelocity().Y * 0.1f : 0.0f;
        if (side < 0.0f)
            bhv::setVelocity(*owner, vector3df(0.5f, vy, 0.0f));
        else if (side > 0.0f)
            bhv::setVelocity(*owner, vector3df(-0.5f, vy, 0.0f));
        else
            bhv::stop(*owner);
    }
    else if (miss > 3.0f)
        clip = side < 0.0f ? clipid::BACKHAND_DIVING : clipid::FOREHAND_DIVING;
    else if (miss > 2.0f)
        clip = side < 0.0f ? clipid::BACKHAND_RETURN_IN_DIFFICULTY
                           : clipid::FOREHAND_RETURN_IN_DIFFICULTY;
    else if (miss > 1.5f)
        clip = side < 0.0f ? clipid::HIT_FAIL_LEFT : clipid::HIT_FAIL_RIGHT;
    else if (std::fabs(pos.Y) < 5.0f)
        clip = side > 0.0f ? clipid::FOREHAND_VOLLEY_HIGH : clipid::BACKHAND_VOLLEY_HIGH;
    else
        clip = side < 0.0f ? clipid::BACKHAND_STROKE_FAIL : clipid::FOREHAND_STROKE_FAIL;
    // The tests above run from the widest miss down, so each catches what the earlier ones let
    // through: 2.4 m is a difficult return, 1.7 m a failed hit, and 1 m a volley within 5 m of the
    // net or else a failed stroke.
    configTimeRange(clip, 1.0f);
}

void DisappointedChasingBehavior::config(Player*, float)
{
    if (time < 0.0f)
        time = 0.0f;
    // The high smash keeps the drift that configAnimation gave it; stopping here would cancel it.
    if (clip != clipid::SMASH_HIGH)
        bhv::stop(*owner);
    writeTimelineStick(clip, 0.0f);
    bhv::writeNetworkClipAction(*owner, clip, 2);
}

void DisappointedChasingBehavior::postCondition()
{
    Behavior::postCondition();
    // The difficult front return turned the player's base rotation, which would otherwise outlast
    // the clip.
    owner->setBaseRotation(irr::core::quaternion());
    owner->clearRejectedGoals();
    owner->setGoal(BHV_STILL, false);
    writeTimelineLoop(clipid::STILL, 0.0f);
}

/*
 * Holds the player in place with a pose chosen by the match state, and on each step checks whether
 * the ball has passed behind him.
 */
#include "StillBehavior.h"

#include "Ball.h"
#include "BehaviorMotion.h"
#include "Environment.h"
#include "Player.h"
#include "PlayerClipIds.h"

#include "rules/MatchRule.h"

StillBehavior::StillBehavior(Player* owner, const char* name, BHV_CATEGORY category, float maxTime)
    : BlendableBehavior(owner, name, category, maxTime)
{
}

void StillBehavior::preCondition(Behavior*)
{
    owner->runDistance = 0.0f;
}

bool StillBehavior::acceptTransition(Behavior* from)
{
    // The base's answer is not used. After a stroke, standing is accepted outright and becomes the
    // goal; otherwise the goal decides.
    BlendableBehavior::acceptTransition(from);
    if (from != nullptr && _isStroke(from->getCategory()))
    {
        owner->setGoal(BHV_STILL, false);
        return true;
    }
    return checkGoal();
}

void StillBehavior::config(Player*, float)
{
    owner->setVelocity(irr::core::vector3df(0.0f, 0.0f, 0.0f));
    clip = Environment::MatchState != 0 ? clipid::STANDBY : clipid::PREPARE_FOR_RECEIVING;
    configTimeRange(clip, 1.0f);
    writeTimelineStick(clip, 0.0f);
    checkLookAround();
    bhv::writeNetworkClipAction(*owner, clip, 2);
}

void StillBehavior::checkLookAround()
{
    const matchmodel::MatchRule* rule = matchmodel::workingMRInstance;
    Ball* ball = Environment::getBall();
    if ((rule != nullptr && rule->isDoublePlay()) || ball == nullptr)
        return;
    // Negative when the ball lies against his facing: ball at 2, player at 10, facing +1 gives -8.
    const float behind = (ball->getPosition().Y - owner->getPosition().Y) * owner->getOrient().Y;
    if (behind < 0.0f)
    {
        // A suppression is used up by one check, so the next one can set lookAround.
        const bool suppressed = owner->lookAroundSuppressed;
        owner->lookAroundSuppressed = false;
        if (!suppressed)
            owner->lookAround = true;
    }
}

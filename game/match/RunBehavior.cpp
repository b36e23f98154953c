/*
 * Moves a player and picks the clip that fits his direction of travel relative to his body. On
 * each step config first settles the speed and steers, then derives the clip from the resulting
 * velocity, so that order matters. A sharp reversal passes the animation to the slowDown behaviour
 * instead, and the distance run so far decides which stop clips it gets.
 */
#include "RunBehavior.h"

#include "BehaviorMotion.h"
#include "Player.h"
#include "PlayerClipIds.h"
#include "PredictInfo.h"
#include "SlowDownBehavior.h"

using irr::core::vector3df;

namespace
{
// cos 45 degrees and cos 168.75 degrees.
constexpr float kForwardCos = 0.70710677f;
constexpr float kBackwardCos = -0.98078528f;
} // namespace

RunBehavior::RunBehavior(Player* owner, const char* name, BHV_CATEGORY category, float maxTime)
    : BlendableBehavior(owner, name, category, maxTime)
{
}

// Expects a unit vector in the player's own space with Y forward. Backward is a narrow cone: at
// 170 degrees from forward the cosine is -0.985 and counts as backward, while 160 degrees gives
// -0.94 and is still left or right.
int RunBehavior::getTowards(const vector3df& d)
{
    const float c = d.Y;
    if (c > kForwardCos)
        return TOWARDS_FORWARD;
    if (c > kBackwardCos)
    {
        if (d.X > 0.0f)
            return TOWARDS_RIGHT;
        if (d.X < 0.0f)
            return TOWARDS_LEFT;
        return TOWARDS_NONE;
    }
    return TOWARDS_BACKWARD;
}

int RunBehavior::getTowards(const Actor& actor)
{
    vector3df local = actor.transToLocalVert(actor.getVelocity());
    // A player at rest keeps the zero vector, which leads to TOWARDS_NONE and the still clip.
    if (local.getLengthSQ() > 0.0f)
        local.normalize();
    return getTowards(local);
}

void RunBehavior::setClips(int forward, int backward, int left, int right)
{
    forwardClip = forward;
    backwardClip = backward;
    leftClip = left;
    rightClip = right;
}

void RunBehavior::setRunMode()
{
    setClips(clipid::RUN_FORWARD,
             owner->runBackRight ? clipid::RUN_BACKWARD_R : clipid::RUN_BACKWARD_L,
             clipid::RUN_LEFT, clipid::RUN_RIGHT);
}

void RunBehavior::setStepMode()
{
    setClips(clipid::STEP_FORWARD, clipid::STEP_BACKWARD, clipid::STEP_LEFT, clipid::STEP_RIGHT);
}

int RunBehavior::getRunningAnimation() const
{
    IRR_ASSERT(owner);
    switch (getTowards(*owner))
    {
    case TOWARDS_FORWARD:
        return forwardClip;
    case TOWARDS_BACKWARD:
        return backwardClip;
    case TOWARDS_LEFT:
        return leftClip;
    case TOWARDS_RIGHT:
        return rightClip;
    default:
        return clipid::STILL;
    }
}

void RunBehavior::preCondition(Behavior*)
{
    if (owner->walkMode)
        setStepMode();
    else
        setRunMode();
    vector3df wish = owner->wantsToMove();
    // Vertical movement is dropped so that the wish moves him only along the court.
    wish.Z = 0.0f;
    bhv::setVelocity(*owner, wish * runSpeed);
    speed = 1.0f;
}

void RunBehavior::postCondition()
{
    BlendableBehavior::postCondition();
}

void RunBehavior::config(Player*, float step)
{
    const float dt = step * 0.001f;
    if (owner->getGoal() == BHV_STROKE)
    {
        const PredictInfo* info = getPredictInfo();
        // XYPlaneMatchingStrategy reports distances under 1.5 as zero, so with its records walking
        // already begins there: 1.2 away is read as 0. Without a record he runs.
        owner->walkMode = info != nullptr && info->runDistance < 1.0f;
        if (owner->walkMode)
        {
            runSpeed = owner->walkSpeed;
            setStepMode();
        }
        else
        {
            setRunMode();
            runSpeed = owner->getRunSpeed();
        }
        if (owner->getType() == Player::PT_LOCAL)
        {
            // The local player steps into his strokes at a walking pace.
            owner->walkMode = true;
            setStepMode();
            runSpeed = 1.0f;
        }
        if (info != nullptr)
            owner->moveTowardsPoint2d(info->standPoint, dt, runSpeed);
    }
    else
    {
        runSpeed = owner->walkMode ? owner->walkSpeed : owner->getRunSpeed();
        if (owner->isAutoRun())
        {
            owner->moveTowardsPoint2d(owner->getMoveTarget(), dt, runSpeed);
        }
        else if ((owner->wants & Player::WANT_MOVE) != 0)
        {
            vector3df wish = owner->wantsToMove();
            wish.Z = 0.0f;
            bhv::setVelocity(*owner, wish * runSpeed);
        }
    }

    // The call does more than test: it can load the stop clips into slowDown or reset the run
    // distance. During a blend the last running clip is kept.
    if (getInternalBlend() == nullptr)
    {
        clip = getRunningAnimation();
        configTimeRange(clip, speed);
        writeTimelineStick(clip, 0.0f);
    }
    // Only a forward run turns the body along the motion; sideways, backward and walking movement
    // keeps the facing, which the choice of clip depends on.
    owner->setOrientToMotion(!owner->walkMode && clip == forwardClip);
    // Milliseconds become seconds here: 20 ms at speed 5 with a clip speed of 1 adds 0.1.
    owner->runDistance += step * speed * runSpeed * 0.001f;
    bhv::writeClipAction(*owner, clip, clip == forwardClip ? 6 : 2);
}

Behavior* RunBehavior::getInternalBlend()
{
    if (owner->walkMode || slowDown == nullptr)
        return nullptr;
    // A negative product means the velocity turned by more than 90 degrees since the previous one.
    if (owner->getVelocity().dotProduct(owner->getPrevVelocity()) >= 0.0f)
        return nullptr;
    const bool computer = owner->getType() == Player::PT_COMPUTER;
    const float upper = computer ? 2.0f : 6.0f;
    const float lower = computer ? 1.0f : 3.0f;
    // For a human, a reversal after 7 takes the RUN_FAIL clips, after 4 the HARD_STOP clips, and
    // after 2 he runs on with the distance counted from zero. A computer player reaches the same
    // stages at 2 and 1.
    if (owner->runDistance >= upper)
    {
        slowDown->rightClip = clipid::RUN_FAIL_LEFT;
        slowDown->leftClip = clipid::RUN_FAIL_RIGHT;
        slowDown->configStopKeyframe();
        return slowDown;
    }
    if (owner->runDistance < lower)
    {
        owner->runDistance = 0.0f;
        return nullptr;
    }
    slowDown->rightClip = clipid::HARD_STOP_R;
    slowDown->leftClip = clipid::HARD_STOP_L;
    slowDown->configStopKeyframe();
    return slowDown;
}

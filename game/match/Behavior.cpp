/*
 * Runs one timed step of a player's behaviour graph. process advances the clock and calls config
 * on the owner, and reaching maxTime marks the behaviour as due for transition, after which
 * getNext names the successor. postCondition rewinds the clock for another run. Many hooks here
 * are plain defaults: transitions and self-repeats are accepted, waits are refused.
 */
#include "Behavior.h"

#include "BehaviorGraph.h"
#include "Environment.h"
#include "Player.h"
#include "VirtualTimeline.h"

#include "base/MyCLibraryAnimationClips.h"

#include "ISceneNode.h"

Behavior::Behavior(Player* behaviorOwner, const char* behaviorName, BHV_CATEGORY behaviorCategory,
                   irr::f32 initialMaxTime)
    : owner(behaviorOwner), name(behaviorName), category(behaviorCategory), maxTime(initialMaxTime)
{
    // During construction calls resolve to this class, where acceptSelf is true, so the owner's
    // clip is not reset.
    Behavior::postCondition();
}

bool Behavior::checkGoal()
{
    return BehaviorGraph::curContext != nullptr && BehaviorGraph::curContext->getGoal() == category;
}

void Behavior::configTimeRange(int clip, irr::f32 clipSpeed)
{
    speed = clipSpeed;
    // Negative numbers name virtual clips, from -1 down to minus their count. An unknown clip of
    // either kind leaves maxTime alone, though the speed has already changed.
    if (clip < 0)
    {
        if (-clip <= VirtualTimeline::getVirtualClipCount())
            maxTime = VirtualTimeline::getLength(clip);
        return;
    }
    const MyCLibraryAnimationClips* library = Environment::getPlayerAnimClipLibrary();
    if (library == nullptr || clip >= library->getClipCount())
        return;
    const MyCLibraryAnimationClips::Clip& c = library->getClip(clip);
    maxTime = static_cast<irr::f32>(static_cast<irr::u32>(c.end) - static_cast<irr::u32>(c.start));
}

bool Behavior::acceptTransition(Behavior*)
{
    return true;
}

bool Behavior::acceptWait(Behavior*)
{
    return false;
}

bool Behavior::acceptSelf()
{
    return true;
}

// Returns the time left over after the end. At time 9.5 of 10, a dt of 1 at speed 2 steps by 2,
// stops the clock at 10 and returns 1.5. Once a transition is due, the whole dt comes back and
// config is not called.
irr::f32 Behavior::process(irr::f32 dt)
{
    if (dt == 0.0f)
        return 0.0f;
    if (transitDue)
        return dt;
    const irr::f32 step = dt * speed;
    time += step;
    irr::f32 leftover = 0.0f;
    if (time >= maxTime)
    {
        leftover = time - maxTime;
        time = maxTime;
        transitDue = true;
    }
    // A clock set below zero delays the start; config still runs during that wait.
    if (time < 0.0f)
        doPause(step);
    config(owner, step);
    return leftover;
}

void Behavior::preCondition(Behavior*) {}

void Behavior::postCondition()
{
    time = 0.0f;
    transitDue = false;
    nextIndex = 0;
    // Any speed set by configTimeRange is lost here and must be configured again for the next run.
    speed = 1.0f;
    if (!acceptSelf() && owner != nullptr)
        owner->resetClip();
}

void Behavior::config(Player*, irr::f32) {}

void Behavior::writeTimelineStick(int clip, irr::f32 begin)
{
    owner->writeTimelineStick(clip, time, begin, adjustPosition);
}

void Behavior::writeTimelineLoop(int clip, irr::f32 begin)
{
    owner->writeTimelineLoop(clip, time, begin, adjustPosition);
}

void Behavior::writeTimelineStick(const BlendedAnim& anim, irr::f32 begin)
{
    owner->writeTimelineStick(anim, time, begin, adjustPosition);
}

void Behavior::writeTimelineLoop(const BlendedAnim& anim, irr::f32 begin)
{
    owner->writeTimelineLoop(anim, time, begin, adjustPosition);
}

void Behavior::setActionTrigger(const ActionTrigger& trigger)
{
    irr::core::vector3df p(trigger.x, trigger.y, trigger.z);
    if (owner != nullptr)
    {
        p *= owner->getOrient().Y;
        // The scale applies to each component, so the trigger point follows a resized model.
        if (const irr::scene::ISceneNode* node = owner->getSceneNode())
            p *= node->getScale();
    }
    actionTrigger.x = p.X;
    actionTrigger.y = p.Y;
    actionTrigger.z = p.Z;
}

PerfectMatchingStrategy* Behavior::getMatchingStrategy()
{
    return &defaultXYPlaneMatchingStrategy;
}

bool Behavior::getForceTransit(Behavior*)
{
    return false;
}

void Behavior::configInternalBlend(BhvBlend*) {}

void Behavior::doPause(irr::f32) {}

Behavior* Behavior::getNext() const
{
    // Null when there are no successors or the index is past the last one.
    return nextIndex < successors.size() ? successors[nextIndex] : nullptr;
}

PredictInfo* Behavior::getPredictInfo() const
{
    // The result belongs to the current graph context, so ask again after the context changes.
    return BehaviorGraph::curContext != nullptr ? &BehaviorGraph::curContext->getPrediction()
                                                : nullptr;
}

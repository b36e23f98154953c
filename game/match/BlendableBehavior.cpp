/*
 * Puts an optional blend behaviour in front of, or in the middle of, a behaviour's own run. While
 * activeBlend is set it receives the time steps; when it is due, this behaviour is entered again
 * from the blend and its own clock takes over.
 */
#include "BlendableBehavior.h"

BlendableBehavior::BlendableBehavior(Player* behaviorOwner, const char* behaviorName,
                                     BHV_CATEGORY behaviorCategory, irr::f32 initialMaxTime)
    : Behavior(behaviorOwner, behaviorName, behaviorCategory, initialMaxTime)
{
}

bool BlendableBehavior::isInterruptable()
{
    return activeBlend == nullptr && interruptable;
}

bool BlendableBehavior::acceptTransition(Behavior* from)
{
    // Accepting is more than a query: it replaces activeBlend and enters the blend before the
    // graph enters this behaviour.
    activeBlend = getBlend(from);
    if (activeBlend != nullptr)
        activeBlend->preCondition(from);
    return true;
}

irr::f32 BlendableBehavior::process(irr::f32 dt)
{
    if (activeBlend == nullptr)
    {
        if (Behavior* internal = getInternalBlend())
        {
            // This must come before the assignment, because postCondition clears activeBlend.
            postCondition();
            activeBlend = internal;
            activeBlend->preCondition(this);
        }
    }
    if (activeBlend == nullptr || transitDue)
        return Behavior::process(dt);
    activeBlend->process(dt);
    if (activeBlend->shouldTransit())
    {
        Behavior* blend = activeBlend;
        blend->postCondition();
        preCondition(blend);
        activeBlend = nullptr;
    }
    return 0.0f;
}

void BlendableBehavior::postCondition()
{
    Behavior::postCondition();
    if (activeBlend != nullptr)
        activeBlend->postCondition();
    activeBlend = nullptr;
}

Behavior* BlendableBehavior::getBlend(Behavior* from)
{
    // Indexing inserts a null entry for an unknown key, which reads as no blend.
    return blends[from];
}

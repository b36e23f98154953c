/*
 * Decides whether enough time is left to reach a key moment, and fires that moment as the clock
 * passes it. acceptTransition weighs the prediction's margin against acceptionTime; process then
 * advances the clock and calls keyFrameAction, an empty hook for subclasses.
 */
#include "KeyedBehavior.h"

#include "PredictInfo.h"

KeyedBehavior::KeyedBehavior(Player* behaviorOwner, const char* behaviorName,
                             BHV_CATEGORY behaviorCategory, irr::f32 initialMaxTime)
    : BlendableBehavior(behaviorOwner, behaviorName, behaviorCategory, initialMaxTime)
{
}

bool KeyedBehavior::acceptTransition(Behavior* from)
{
    activeBlend = getBlend(from);
    const PredictInfo* prediction = getPredictInfo();
    irr::f32 margin = prediction != nullptr ? prediction->timeMargin : 0.0f;
    // The blend uses up part of the margin: 500 less a blend of 100 offers 400.
    if (activeBlend != nullptr)
        margin -= activeBlend->getMaxTime();
    return acceptTransition(margin);
}

bool KeyedBehavior::acceptTransition(irr::f32 margin)
{
    offeredTime = margin;
    return acceptionTime < margin;
}

irr::f32 KeyedBehavior::process(irr::f32 dt)
{
    const irr::f32 leftover = BlendableBehavior::process(dt);
    if (!keyDone && time >= keytime)
        keyFrameAction(dt);
    // Recomputed every step, so a clock set back below keytime arms the action again.
    keyDone = time >= keytime;
    return leftover;
}

void KeyedBehavior::doPause(irr::f32) {}

bool KeyedBehavior::isKey(irr::f32 t)
{
    return acceptionTime < t && t < keytime;
}

bool KeyedBehavior::isKey()
{
    return isKey(time);
}

void KeyedBehavior::setAcceptionTimeByRatio(irr::f32 kmRatio)
{
    IRR_ASSERT(kmRatio > 0.f);
    setAcceptionTime(kmRatio * keytime);
}

void KeyedBehavior::keyFrameAction(irr::f32) {}

/*
 * Places a node at the offset or its negation, overwriting its position on each call and switching
 * sides by elapsed time.
 */
#include "ShakeAnimator.h"

#include "ISceneNode.h"

using namespace irr;

ShakeAnimator::ShakeAnimator(const core::vector3df& shakeOffset, u32 periodMs)
    : offset(shakeOffset), period(periodMs)
{
}

void ShakeAnimator::animateNode(scene::ISceneNode* node, u32 timeMs)
{
    elapsed += static_cast<s32>(timeMs - lastTime);
    lastTime = timeMs;
    // With a period of 100 and steps of 30 ms the switch comes at 120.
    if (elapsed > static_cast<s32>(period))
    {
        elapsed = 0;
        phase = !phase;
    }
    if (node != nullptr)
        node->setPosition(phase ? offset : -offset);
}

scene::ISceneNodeAnimator* ShakeAnimator::createClone()
{
    return new ShakeAnimator(offset, period);
}

/*
 * Passes clip selection on to a timeline controller, which has to be set first; the animator holds
 * one counted reference to it until replacement or destruction.
 */
#include "ISceneNodeAnimator.h"

#include "ITimelineController.h"

namespace irr::scene
{

ISceneNodeAnimator::~ISceneNodeAnimator()
{
    if (TimelineCtrl)
        TimelineCtrl->drop();
}

void ISceneNodeAnimator::setAnimationClip(s32 index)
{
    IRR_ASSERT(TimelineCtrl);
    TimelineCtrl->setClip(index);
}

void ISceneNodeAnimator::setAnimationClip(const c8* name)
{
    IRR_ASSERT(TimelineCtrl);
    TimelineCtrl->setClip(name);
}

s32 ISceneNodeAnimator::getAnimationClipIndex(const c8* name)
{
    IRR_ASSERT(TimelineCtrl);
    return TimelineCtrl->getClipIndex(name);
}

void ISceneNodeAnimator::setTimelineCtrl(ITimelineController* controller)
{
    // Taking the new reference before dropping the old one keeps the controller alive when the
    // same one is set again.
    if (controller)
        controller->grab();
    if (TimelineCtrl)
        TimelineCtrl->drop();
    TimelineCtrl = controller;
}

} // namespace irr::scene

// The base of everything attached to a scene node that changes it over time.
#pragma once

#include "ESceneNodeAnimatorTypes.h"
#include "IAttributeExchangingObject.h"
#include "IEventReceiver.h"

namespace irr::scene
{

class ISceneNode;
class ITimelineController;

// Counted: each node it is added to holds a reference, so the creator may
// drop its own after adding it.
class ISceneNodeAnimator : public io::IAttributeExchangingObject, public IEventReceiver
{
public:
    ISceneNodeAnimator() = default;
    ISceneNodeAnimator(const ISceneNodeAnimator&) = delete;
    ISceneNodeAnimator& operator=(const ISceneNodeAnimator&) = delete;

    ~ISceneNodeAnimator() override;

    // timeMs is the scene manager's accumulated time, not a step.
    virtual void animateNode(ISceneNode* node, u32 timeMs) = 0;

    // Advances the animator's clock to timeMs without touching the node.
    virtual void updateTime(u32 timeMs) { (void)timeMs; }

    // A copy holding one reference for the caller, or null.
    virtual ISceneNodeAnimator* createClone() = 0;

    virtual bool isEventReceiverEnabled() const { return false; }

    bool OnEvent(const SEvent& event) override
    {
        (void)event;
        return false;
    }

    virtual ESCENE_NODE_ANIMATOR_TYPE getType() const { return ESNAT_UNKNOWN; }

    virtual void onBind(ISceneNode* node) { (void)node; }

    // After this call the animator must keep no pointer into the node.
    virtual void onUnbind(ISceneNode* node) { (void)node; }

    // The clip operations need a timeline controller (asserted, not checked).
    virtual void setAnimationClip(s32 index);
    virtual void setAnimationClip(const c8* name);
    virtual s32 getAnimationClipIndex(const c8* name);

    // Grabs the new controller and drops the old one.
    virtual void setTimelineCtrl(ITimelineController* controller);
    virtual const ITimelineController* getTimelineCtrl() const { return TimelineCtrl; }
    virtual ITimelineController* getTimelineCtrl() { return TimelineCtrl; }

    // The animation's length in milliseconds; 0 when it has none.
    virtual s32 getLength() { return 0; }

private:
    ITimelineController* TimelineCtrl = nullptr;
};

} // namespace irr::scene

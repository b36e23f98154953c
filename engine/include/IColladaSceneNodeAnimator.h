// The base of every animator of the scene database: its animated values
// (targets) stay abstract, and it binds each track's target to the member
// of the scene that the track's channel names.
#pragma once

#include "ISceneNodeAnimator.h"
#include "colladaRecords.h"

namespace irr::collada
{

class CAnimationTrackEx;

class ISceneNodeAnimator : public scene::ISceneNodeAnimator
{
public:
    void serializeAttributes(io::IAttributes*, io::SAttributeReadWriteOptions*) const override {}
    void deserializeAttributes(io::IAttributes*, io::SAttributeReadWriteOptions*) override {}
    scene::ISceneNodeAnimator* createClone() override { return nullptr; }
    // Binds every target in the scene under the node (a built scene's root).
    void onBind(scene::ISceneNode* node) override;
    // Unbinds the targets whose id is the node's UID.
    void onUnbind(scene::ISceneNode* node) override;
    s32 getLength() override { return Length; }

    // The channel record of target i.
    virtual SChannel getAnimationTrack(s32 index) const = 0;
    // The shared track that knows the value type of target i.
    virtual const CAnimationTrackEx* getAnimationTrackEx(s32 index) const = 0;
    // Whether some target has the channel's id and type (for morph weights,
    // the same target index).
    virtual bool hasCompatibleTarget(const SChannel& channel) const;
    virtual bool setCompatibleTarget(const SChannel& channel, void* target);
    // The first target whose channel has that id.
    virtual void setTarget(const c8* id, void* target);
    virtual void setTarget(s32 index, void* target) = 0;
    virtual const c8* getBindURI(s32 index) const = 0;
    virtual s32 getTargetCount() const = 0;
    virtual s32 getTargetSize(s32 index) const = 0;
    virtual s32 getTargetsSize() const = 0;

    void forceBind();
    void forceUnbind(const c8* id);

    // 1: values of the keys at or before the time, no interpolation.
    s32 getKeyMode() const { return KeyMode; }
    void setKeyMode(s32 mode) { KeyMode = mode; }
    scene::ISceneNode* getBoundNode() const { return BoundNode; }

protected:
    // Where a channel writes in the scene under the bound node, or null.
    void* findTarget(const SChannel& channel);
    // The playing time a controller-less animator samples: the scene time
    // wrapped by the length.
    u32 wrapTime(u32 timeMs) const;

    s32 KeyMode = 0;
    scene::ISceneNode* BoundNode = nullptr;
    s32 Length = 0;
};

} // namespace irr::collada

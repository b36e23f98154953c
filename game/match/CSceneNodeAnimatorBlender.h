// Mixes several animators of one skeleton: each samples its tracks into its
// own slots of a value buffer, and the weighted blend of the slots is written
// into the skeleton's members.
#pragma once

#include "IColladaSceneNodeAnimator.h"
#include "irrArray.h"

namespace irr::collada
{

class CSceneNodeAnimatorBlender : public ISceneNodeAnimator
{
public:
    CSceneNodeAnimatorBlender() = default;
    ~CSceneNodeAnimatorBlender() override;

    // Samples the weighted animators, normalises the weights and blends.
    void animateNode(scene::ISceneNode* node, u32 timeMs) override;
    void onUnbind(scene::ISceneNode* node) override { (void)node; }
    s32 getLength() override;

    SChannel getAnimationTrack(s32 index) const override;
    const CAnimationTrackEx* getAnimationTrackEx(s32 index) const override;
    using ISceneNodeAnimator::setTarget;
    void setTarget(s32 index, void* target) override;
    const c8* getBindURI(s32 index) const override;
    s32 getTargetCount() const override;
    s32 getTargetSize(s32 index) const override;
    s32 getTargetsSize() const override;

    // Grabs the animator; compile must follow before the next animateNode.
    void addAnimator(ISceneNodeAnimator* animator);
    // Lays the value buffer out (the blender's own one when buffer is null:
    // per target, one value per animator in animator order), zeroes every
    // weight and binds to the node when bound.
    void compile(u8* buffer);

    u32 getAnimatorCount() const { return animators.size(); }
    ISceneNodeAnimator* getAnimator(u32 index) const { return animators[index]; }
    void setWeight(u32 index, f32 weight) { weights[index] = weight; }
    f32 getWeight(u32 index) const { return weights[index]; }
    bool isChanged() const { return changed; }
    // Where the scene member of target i lies, or null.
    void* getTarget(u32 index) const { return targets[index]; }

private:
    // One bound target with its track and values, gathered when the targets
    // change rather than every frame.
    struct SBlend
    {
        const CAnimationTrackEx* Track;
        const u8* Values;
        void* Target;
    };
    void gatherBlends();

    bool changed = false;
    core::array<ISceneNodeAnimator*> animators;
    core::array<f32> weights;
    core::array<u8> buffer;
    core::array<u8*> values;
    core::array<void*> targets;
    core::array<SBlend> blends;
    bool blendsChanged = true;
};

} // namespace irr::collada

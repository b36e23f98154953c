/*
 * Mixes several animators that drive the same targets. compile gives every animator its own value
 * slot for each target; animateNode lets the weighted animators fill their slots and then has each
 * track blend them into the bound target. The first animator describes tracks and sizes for all.
 * compile must run after the last addAnimator and before animateNode, which reads one weight per
 * animator.
 */
#include "CSceneNodeAnimatorBlender.h"

#include "IAnimationTrackEx.h"

#include <cstring>

namespace irr::collada
{

CSceneNodeAnimatorBlender::~CSceneNodeAnimatorBlender()
{
    for (u32 i = 0; i < animators.size(); ++i)
        animators[i]->drop();
}

void CSceneNodeAnimatorBlender::addAnimator(ISceneNodeAnimator* animator)
{
    animator->grab();
    animators.push_back(animator);
    changed = true;
}

// An external buffer must hold getTargetsSize() bytes for each animator. Slots are grouped by
// target: with two animators and targets of 12 and 16 bytes, the first target's slots start at 0
// and 12, the second's at 24 and 40.
void CSceneNodeAnimatorBlender::compile(u8* external)
{
    const u32 n = animators.size();
    const s32 targetCount = getTargetCount();
    const u32 t = targetCount > 0 ? static_cast<u32>(targetCount) : 0;
    u8* base = external;
    if (base == nullptr)
    {
        buffer.set_used(static_cast<u32>(getTargetsSize()) * n);
        base = buffer.pointer();
    }
    weights.set_used(n);
    for (u32 j = 0; j < n; ++j)
        weights[j] = 0.0f;
    values.set_used(t);
    if (base != nullptr)
        std::memset(base, 0, static_cast<size_t>(getTargetsSize()) * n);

    size_t offset = 0;
    for (u32 i = 0; i < t; ++i)
    {
        const size_t m = static_cast<size_t>(getTargetSize(static_cast<s32>(i)));
        values[i] = base + offset;
        animators[0]->setTarget(static_cast<s32>(i), values[i]);
        const SChannel channel = animators[0]->getAnimationTrack(static_cast<s32>(i));
        // The other animators are matched by channel and not by index, since their tracks need not
        // share the first one's order.
        for (u32 j = 1; j < n; ++j)
            animators[j]->setCompatibleTarget(channel, values[i] + j * m);
        offset += n * m;
    }
    targets.set_used(t);
    for (u32 i = 0; i < t; ++i)
        targets[i] = nullptr;
    blendsChanged = true;
    changed = false;
    // Binding comes after the target list has its new size, because setTarget ignores an index
    // outside it.
    if (n != 0)
        forceBind();
}

void CSceneNodeAnimatorBlender::animateNode(scene::ISceneNode* node, u32 timeMs)
{
    const u32 n = animators.size();
    for (u32 j = 0; j < n; ++j)
        if (weights[j] != 0.0f)
            animators[j]->animateNode(node, timeMs);
    if (n == 0)
        return;
    f32 sum = 0.0f;
    for (u32 j = 0; j < n; ++j)
        sum += weights[j];
    // Weights are scaled to a sum of 1 and stored back: 1 and 3 become 0.25 and 0.75, and a later
    // change to one weight is measured against these. If all are 0 the first layer takes over,
    // which avoids a division by zero.
    if (sum == 0.0f)
        weights[0] = 1.0f;
    else
        for (u32 j = 0; j < n; ++j)
            weights[j] /= sum;
    if (blendsChanged)
        gatherBlends();
    const s32 count = static_cast<s32>(n);
    const f32* w = weights.const_pointer();
    for (const SBlend& blend : blends)
        blend.Track->getBlendedValue(blend.Values, w, count, blend.Target);
}

void CSceneNodeAnimatorBlender::gatherBlends()
{
    blends.set_used(0);
    // Unbound targets are left out, so the blend loop needs no null test.
    for (u32 i = 0; i < targets.size(); ++i)
        if (targets[i] != nullptr)
            blends.push_back(
                {animators[0]->getAnimationTrackEx(static_cast<s32>(i)), values[i], targets[i]});
    blendsChanged = false;
}

s32 CSceneNodeAnimatorBlender::getLength()
{
    return animators.empty() ? 0 : animators[0]->getLength();
}

SChannel CSceneNodeAnimatorBlender::getAnimationTrack(s32 index) const
{
    // The queries by index need at least one animator, while the length, count and total size
    // answer 0 without any.
    return animators[0]->getAnimationTrack(index);
}

const CAnimationTrackEx* CSceneNodeAnimatorBlender::getAnimationTrackEx(s32 index) const
{
    return animators[0]->getAnimationTrackEx(index);
}

void CSceneNodeAnimatorBlender::setTarget(s32 index, void* target)
{
    // Binding before the first compile finds no slots to fill.
    if (index >= 0 && static_cast<u32>(index) < targets.size())
    {
        // A null target is accepted and takes the track out of the blending.
        targets[static_cast<u32>(index)] = target;
        blendsChanged = true;
    }
}

const c8* CSceneNodeAnimatorBlender::getBindURI(s32 index) const
{
    return animators[0]->getBindURI(index);
}

s32 CSceneNodeAnimatorBlender::getTargetCount() const
{
    return animators.empty() ? 0 : animators[0]->getTargetCount();
}

s32 CSceneNodeAnimatorBlender::getTargetSize(s32 index) const
{
    return animators[0]->getTargetSize(index);
}

s32 CSceneNodeAnimatorBlender::getTargetsSize() const
{
    return animators.empty() ? 0 : animators[0]->getTargetsSize();
}

} // namespace irr::collada

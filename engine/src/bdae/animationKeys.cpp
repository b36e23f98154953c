/*
 * Finds an animation's key times and values inside the loaded file image and returns pointers into
 * it, copying nothing, so the image must outlive them.
 */
#include "animationKeys.h"

namespace irr::collada
{

SAnimationKeys getAnimationKeys(const SAnimation& animation, u32 scalarBytes, u32 scalarsPerKey)
{
    const SSampler sampler = animation.getSampler(0);
    const res::Span times = sampler.getSource(1).getElements(4);
    const res::Span values = sampler.getSource(2).getElements(scalarBytes);
    // Ten keys of 3 scalars need 30 values; 29 give an empty result. The product is taken in 64
    // bits so it cannot wrap, and the limit keeps the count within s32.
    if (!times || !values || times.Count == 0 || times.Count > 0x7fffffffu ||
        u64(values.Count) < u64(times.Count) * scalarsPerKey)
        return {};
    const u8* image = animation.getFile()->getImage();
    return {image + times.Offset, image + values.Offset, static_cast<s32>(times.Count),
            sampler.getInterpolation()};
}

} // namespace irr::collada

#include "animationKeys.h"

namespace irr::collada
{

SAnimationKeys getAnimationKeys(const SAnimation& animation, u32 scalarBytes, u32 scalarsPerKey)
{
    const SSampler sampler = animation.getSampler(0);
    const res::Span times = sampler.getSource(1).getElements(4);
    const res::Span values = sampler.getSource(2).getElements(scalarBytes);
    if (!times || !values || times.Count == 0 || times.Count > 0x7fffffffu ||
        u64(values.Count) < u64(times.Count) * scalarsPerKey)
        return {};
    const u8* image = animation.getFile()->getImage();
    return {image + times.Offset, image + values.Offset, static_cast<s32>(times.Count),
            sampler.getInterpolation()};
}

s32 findKey(const SAnimationKeys& keys, s32 time)
{
    if (keys.Count <= 1)
        return 0;
    s32 lo = 1;
    s32 hi = keys.last();
    while (lo <= hi)
    {
        const s32 mid = (lo + hi) / 2;
        if (time < keys.time(mid))
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    return hi;
}

static s32 findFrom(const SAnimationKeys& keys, s32 time, s32 h)
{
    const s32 last = keys.last();
    if (time < keys.time(h))
        return h > 0 && keys.time(h - 1) <= time ? h - 1 : findKey(keys, time);
    if (h == last)
        return last;
    if (time <= keys.time(h + 1))
        return h;
    s32 c = h + 1;
    if (c < last && time > keys.time(h + 2))
        c = h + 2;
    if (c == last)
        return last;
    return time <= keys.time(c + 1) ? c : findKey(keys, time);
}

s32 findKey(const SAnimationKeys& keys, s32 time, s32& cache)
{
    const s32 last = keys.last();
    const s32 h = cache < 0 ? 0 : (cache > last ? last : cache);
    cache = findFrom(keys, time, h);
    return cache;
}

bool keyFraction(const SAnimationKeys& keys, s32 k, s32 time, bool interpolate, f32& u)
{
    if (!interpolate || keys.Interpolation == 0 || k == keys.last())
        return false;
    const s32 start = keys.time(k);
    if (time == start)
        return false;
    const s64 span = s64(keys.time(k + 1)) - start;
    // Keys out of order in a damaged file would divide by 0 or less.
    u = span > 0 ? static_cast<f32>(s64(time) - start) / static_cast<f32>(span) : 1.0f;
    if (u < 0.0f)
        u = 0.0f;
    else if (!(u < 1.0f))
        u = 1.0f;
    return true;
}

} // namespace irr::collada

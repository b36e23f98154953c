// The key times and values of one animation record, found once in the
// loaded image, and the key search that every track runs before it writes.
#pragma once

#include "colladaRecords.h"

#include <algorithm>
#include <cstring>

namespace irr::collada
{

struct SAnimationKeys
{
    const u8* Times = nullptr;  // Count int32 milliseconds, ascending
    const u8* Values = nullptr; // Count values in the layout of the channel type
    s32 Count = 0;
    s32 Interpolation = 0; // 0: step

    explicit operator bool() const { return Count > 0; }
    s32 time(s32 k) const
    {
        s32 value;
        std::memcpy(&value, Times + 4 * k, 4);
        return value;
    }
    s32 last() const { return Count - 1; }
};

// The keys of sampler 0 of the record. Empty (count 0) when the record has
// no key, or when its output source holds fewer than Count * scalarsPerKey
// scalars of scalarBytes each, so that no track reads past a source.
SAnimationKeys getAnimationKeys(const SAnimation& animation, u32 scalarBytes, u32 scalarsPerKey);

// The last key whose time is at most the given time; times[0] is never
// compared, so any time before times[1] gives key 0.
// The same, resumed from the key found last time (findKey with a cache):
// the cache is clamped to the keys and holds the key found afterwards.
// keyFraction: whether the value at the time lies between keys k and k + 1,
// and at which fraction u (clamped to [0, 1]).
// They run for every bound track every frame, so they are inline.
inline s32 findKey(const SAnimationKeys& keys, s32 time)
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

inline s32 findKeyFrom(const SAnimationKeys& keys, s32 time, s32 h)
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

inline s32 findKey(const SAnimationKeys& keys, s32 time, s32& cache)
{
    const s32 last = keys.last();
    const s32 h = cache < 0 ? 0 : (cache > last ? last : cache);
    // Playback mostly stays inside the cached key's interval.
    if (h < last && keys.time(h) <= time && time <= keys.time(h + 1))
        return cache = h;
    cache = findKeyFrom(keys, time, h);
    return cache;
}

inline bool keyFraction(const SAnimationKeys& keys, s32 k, s32 time, bool interpolate, f32& u)
{
    if (!interpolate || keys.Interpolation == 0 || k == keys.last())
        return false;
    const s32 start = keys.time(k);
    if (time == start)
        return false;
    const s64 span = s64(keys.time(k + 1)) - start;
    // Keys out of order in a damaged file would divide by 0 or less.
    u = span > 0 ? static_cast<f32>(s64(time) - start) / static_cast<f32>(span) : 1.0f;
    // Clamped to [0, 1] without branches: the fraction comes from a
    // division whose result every sample waits for.
    u = std::min(std::max(u, 0.0f), 1.0f);
    return true;
}

} // namespace irr::collada

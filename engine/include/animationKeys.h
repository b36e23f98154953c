// The key times and values of one animation record, found once in the
// loaded image, and the key search that every track runs before it writes.
#pragma once

#include "colladaRecords.h"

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
s32 findKey(const SAnimationKeys& keys, s32 time);
// The same, resumed from the key found last time; the cache is clamped to
// the keys and holds the key found afterwards.
s32 findKey(const SAnimationKeys& keys, s32 time, s32& cache);
// Whether the value at the time lies between keys k and k + 1, and at which
// fraction u (clamped to [0, 1]).
bool keyFraction(const SAnimationKeys& keys, s32 k, s32 time, bool interpolate, f32& u);

} // namespace irr::collada

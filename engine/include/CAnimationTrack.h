// The track of one animation record: it finds the keys around a time and
// writes the value at that time into the memory of the animated value.
#pragma once

#include "IReferenceCounted.h"
#include "animationKeys.h"

namespace irr::collada
{

class CAnimationTrackEx;

class CAnimationTrack : public virtual IReferenceCounted
{
public:
    virtual s32 getValueSize() const = 0;
    virtual void getBlendedValue(const void* values, const f32* weights, s32 count,
                                 void* out) const = 0;
    virtual void getKeyBasedValue(s32 k0, s32 k1, f32 u, void* out) const = 0;
    virtual void getKeyBasedValue(s32 k, void* out) const = 0;
    virtual void getBlendedValue(const void* values, const f32* weights, s32 count, void* out,
                                 f32 weight) const;
    virtual void getKeyBasedValue(s32 k0, s32 k1, f32 u, void* out, f32 weight) const;
    virtual void getKeyBasedValue(s32 k, void* out, f32 weight) const;
    // The shared track of the same value type, or null.
    virtual const CAnimationTrackEx* getAnimationTrackEx() const = 0;
    virtual void getValue(s32 time, void* out, bool interpolate) const = 0;
    virtual void getValue(s32 time, void* out, s32& keyCache, bool interpolate) const = 0;
    virtual void getValue(s32 time, void* out, f32 weight, bool interpolate) const = 0;
    virtual void getValue(s32 time, void* out, s32& keyCache, f32 weight,
                          bool interpolate) const = 0;
    ~CAnimationTrack() override = default;

    const SAnimation& getAnimation() const { return Animation; }
    // Empty when the record has no key or too few values for its keys.
    const SAnimationKeys& getKeys() const { return Keys; }

protected:
    CAnimationTrack(const SAnimation& animation, const SAnimationKeys& keys)
        : Animation(animation), Keys(keys)
    {
    }

    SAnimation Animation;
    SAnimationKeys Keys;
};

} // namespace irr::collada

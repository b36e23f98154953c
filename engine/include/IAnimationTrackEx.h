// The shared, stateless track of one value type: one instance per type
// serves every animation record of that type, which each call names.
#pragma once

#include "animationKeys.h"

namespace irr::collada
{

class IAnimationTrackEx
{
public:
    // Bytes of one value: the stride of the values that blending takes.
    virtual s32 getValueSize() const = 0;
    // Combines count weighted values into out.
    virtual void getBlendedValue(const void* values, const f32* weights, s32 count,
                                 void* out) const = 0;
    virtual void getKeyBasedValue(const SAnimation& animation, s32 k0, s32 k1, f32 u,
                                  void* out) const = 0;
    virtual void getKeyBasedValue(const SAnimation& animation, s32 k, void* out) const = 0;
    // The combined value mixed into out with one more weight.
    virtual void getBlendedValue(const void* values, const f32* weights, s32 count, void* out,
                                 f32 weight) const = 0;
    virtual void getKeyBasedValue(const SAnimation& animation, s32 k0, s32 k1, f32 u, void* out,
                                  f32 weight) const = 0;
    virtual void getKeyBasedValue(const SAnimation& animation, s32 k, void* out,
                                  f32 weight) const = 0;
    virtual void getValue(const SAnimation& animation, s32 time, void* out,
                          bool interpolate) const = 0;
    virtual void getValue(const SAnimation& animation, s32 time, void* out, s32& keyCache,
                          bool interpolate) const = 0;
    virtual void getValue(const SAnimation& animation, s32 time, void* out, f32 weight,
                          bool interpolate) const = 0;
    virtual void getValue(const SAnimation& animation, s32 time, void* out, s32& keyCache,
                          f32 weight, bool interpolate) const = 0;

    // The record's keys in this type's layout, found once so that a caller
    // sampling the record every frame need not find them again.
    virtual SAnimationKeys getKeys(const SAnimation& animation) const = 0;
    virtual void getValue(const SAnimationKeys& keys, s32 time, void* out, s32& keyCache,
                          bool interpolate) const = 0;
    // Samples a run of records of this value type, each into its own
    // target with its own key cache, as a plain function: callers that
    // sample many records every frame keep it beside the keys.
    struct SKeyedTarget
    {
        SAnimationKeys Keys;
        void* Target;
        s32* KeyCache;
    };
    using KeyRunSampler = void (*)(const SKeyedTarget* run, u32 count, s32 time, bool interpolate);
    virtual KeyRunSampler getKeyRunSampler() const = 0;

protected:
    ~IAnimationTrackEx() = default;
};

// Implements the key operations on top of the value operations; the weighted
// ones do nothing unless a value type mixes.
class CAnimationTrackEx : public IAnimationTrackEx
{
public:
    void getBlendedValue(const void* values, const f32* weights, s32 count, void* out,
                         f32 weight) const override;
    void getKeyBasedValue(const SAnimation& animation, s32 k0, s32 k1, f32 u, void* out,
                          f32 weight) const override;
    void getKeyBasedValue(const SAnimation& animation, s32 k, void* out, f32 weight) const override;
    using IAnimationTrackEx::getBlendedValue;
    using IAnimationTrackEx::getKeyBasedValue;

protected:
    constexpr CAnimationTrackEx() = default;
    ~CAnimationTrackEx() = default;
};

} // namespace irr::collada

// The track classes of every channel type: a classic track per record and
// one shared instance per value type, both built from the value types.
#pragma once

#include "CAnimationTrack.h"
#include "IAnimationTrackEx.h"
#include "trackValues.h"

namespace irr
{
namespace video
{
class ITexture;
} // namespace video

namespace collada
{

class CResFile;

// Samples keys through a value type: the key search, then the value of one
// key or the value between two.
template <class V>
void sampleKeys(const SAnimationKeys& keys, s32 time, void* out, s32* cache, bool interpolate)
{
    // Without keys the output keeps its old content, so callers must not count on a default value.
    if (!keys)
        return;
    // The cache is optional. When present, it is passed by reference to the search, so each
    // sampled target needs its own.
    const s32 k = cache ? findKey(keys, time, *cache) : findKey(keys, time);
    f32 u;
    // The fraction u has no initial value and may be read only where keyFraction returned true.
    // The index k + 1 is not checked here, so keyFraction must return true only when a next key
    // exists.
    if (keyFraction(keys, k, time, interpolate, u))
        V::between(keys.Values, k, k + 1, u, out);
    else
        V::key(keys.Values, k, out);
}

// Weighted twin of the function above: the same search, but the result goes through the value
// type's weighted functions. Only value types that have those functions can instantiate it, which
// is why its callers stand behind if constexpr.
template <class V>
void sampleKeys(const SAnimationKeys& keys, s32 time, void* out, s32* cache, f32 weight,
                bool interpolate)
{
    if (!keys)
        return;
    const s32 k = cache ? findKey(keys, time, *cache) : findKey(keys, time);
    f32 u;
    if (keyFraction(keys, k, time, interpolate, u))
        V::betweenWeighted(keys.Values, k, k + 1, u, out, weight);
    else
        V::keyWeighted(keys.Values, k, out, weight);
}

// One loop over a run of records of one value type, so that each
// sample is inlined and independent samples overlap.
template <class V>
void sampleRun(const IAnimationTrackEx::SKeyedTarget* run, u32 count, s32 time, bool interpolate)
{
    // Every record brings its own keys, target and cache, while time and interpolation are common
    // to the run. A record with a null KeyCache is searched without one.
    for (u32 i = 0; i < count; ++i)
        sampleKeys<V>(run[i].Keys, time, run[i].Target, run[i].KeyCache, interpolate);
}

// With 4 keys the indices 0 to 3 pass, while -1 and 4 do not. A count of 0 refuses every index,
// which covers records whose keys could not be read.
inline bool keyInRange(const SAnimationKeys& keys, s32 k)
{
    return k >= 0 && k < keys.Count;
}

// A track without state of its own: each call receives the record, or its keys, from the caller,
// so one instance can serve any number of records. V supplies the layout and the arithmetic. Base
// is a parameter so that a component track can derive from CPositionEx and still have every method
// built from its own V.
template <class V, class Base = CAnimationTrackEx> class TAnimationTrackEx : public Base
{
public:
    constexpr TAnimationTrackEx() = default;

    s32 getValueSize() const override { return V::Size; }
    // Mixes values that were sampled before; no keys are read, so no record is needed.
    void getBlendedValue(const void* values, const f32* weights, s32 count,
                         void* out) const override
    {
        V::blend(values, weights, count, out);
    }
    // Both indices must be valid, otherwise the output stays untouched. The keys are located anew
    // on each call.
    void getKeyBasedValue(const SAnimation& animation, s32 k0, s32 k1, f32 u,
                          void* out) const override
    {
        const SAnimationKeys keys = getKeys(animation);
        if (keyInRange(keys, k0) && keyInRange(keys, k1))
            V::between(keys.Values, k0, k1, u, out);
    }
    void getKeyBasedValue(const SAnimation& animation, s32 k, void* out) const override
    {
        const SAnimationKeys keys = getKeys(animation);
        if (keyInRange(keys, k))
            V::key(keys.Values, k, out);
    }
    // Where V::SharedMixes is false the body is dropped at compile time, so V need not define
    // blendWeighted, and the call leaves the output as it was. The classic tracks ask V::Mixes
    // instead, so a value type can set the two kinds separately.
    void getBlendedValue(const void* values, const f32* weights, s32 count, void* out,
                         f32 weight) const override
    {
        if constexpr (V::SharedMixes)
            V::blendWeighted(values, weights, count, out, weight);
    }
    void getKeyBasedValue(const SAnimation& animation, s32 k0, s32 k1, f32 u, void* out,
                          f32 weight) const override
    {
        if constexpr (V::SharedMixes)
        {
            const SAnimationKeys keys = getKeys(animation);
            if (keyInRange(keys, k0) && keyInRange(keys, k1))
                V::betweenWeighted(keys.Values, k0, k1, u, out, weight);
        }
    }
    void getKeyBasedValue(const SAnimation& animation, s32 k, void* out, f32 weight) const override
    {
        if constexpr (V::SharedMixes)
        {
            const SAnimationKeys keys = getKeys(animation);
            if (keyInRange(keys, k))
                V::keyWeighted(keys.Values, k, out, weight);
        }
    }
    // Finds the keys from the record on each call. A caller that samples the same record often can
    // fetch them once with getKeys and use the overload that takes SAnimationKeys.
    void getValue(const SAnimation& animation, s32 time, void* out, bool interpolate) const override
    {
        sampleKeys<V>(getKeys(animation), time, out, nullptr, interpolate);
    }
    void getValue(const SAnimation& animation, s32 time, void* out, s32& keyCache,
                  bool interpolate) const override
    {
        sampleKeys<V>(getKeys(animation), time, out, &keyCache, interpolate);
    }
    void getValue(const SAnimation& animation, s32 time, void* out, f32 weight,
                  bool interpolate) const override
    {
        if constexpr (V::SharedMixes)
            sampleKeys<V>(getKeys(animation), time, out, nullptr, weight, interpolate);
    }
    void getValue(const SAnimation& animation, s32 time, void* out, s32& keyCache, f32 weight,
                  bool interpolate) const override
    {
        if constexpr (V::SharedMixes)
            sampleKeys<V>(getKeys(animation), time, out, &keyCache, weight, interpolate);
    }
    // V's scalar size and count decide how many values the record must hold. A record that falls
    // short yields empty keys, which turns the sampling methods into no-ops.
    SAnimationKeys getKeys(const SAnimation& animation) const override
    {
        return getAnimationKeys(animation, V::ScalarBytes, V::Scalars);
    }
    // Skips the lookup in the record. The keys must come from a track with the same value layout,
    // because nothing here can check it.
    void getValue(const SAnimationKeys& keys, s32 time, void* out, s32& keyCache,
                  bool interpolate) const override
    {
        sampleKeys<V>(keys, time, out, &keyCache, interpolate);
    }
    // The returned function has V compiled in, so one indirect call samples a whole run, where
    // getValue would cost a virtual call for each sample.
    IAnimationTrackEx::KeyRunSampler getKeyRunSampler() const override { return &sampleRun<V>; }
};

// A track tied to one record. The keys are located once, at construction, and kept in Keys, so
// sampling needs neither the record nor a new lookup. Shared names the stateless class for the
// same values.
template <class V, class Shared, class Base = CAnimationTrack> class TAnimationTrack : public Base
{
public:
    // The keys may come out empty. The object is still valid and its sampling does nothing;
    // constructAnimation tests for this and returns null instead.
    explicit TAnimationTrack(const SAnimation& animation)
        : Base(animation, getAnimationKeys(animation, V::ScalarBytes, V::Scalars))
    {
    }

    s32 getValueSize() const override { return V::Size; }
    void getBlendedValue(const void* values, const f32* weights, s32 count,
                         void* out) const override
    {
        V::blend(values, weights, count, out);
    }
    void getKeyBasedValue(s32 k0, s32 k1, f32 u, void* out) const override
    {
        // Keys belongs to a base that depends on a template parameter, so it has to be reached
        // through this->.
        if (keyInRange(this->Keys, k0) && keyInRange(this->Keys, k1))
            V::between(this->Keys.Values, k0, k1, u, out);
    }
    void getKeyBasedValue(s32 k, void* out) const override
    {
        if (keyInRange(this->Keys, k))
            V::key(this->Keys.Values, k, out);
    }
    void getBlendedValue(const void* values, const f32* weights, s32 count, void* out,
                         f32 weight) const override
    {
        // As in the shared tracks, a value type that does not mix leaves the output alone, but the
        // switch read here is V::Mixes.
        if constexpr (V::Mixes)
            V::blendWeighted(values, weights, count, out, weight);
    }
    void getKeyBasedValue(s32 k0, s32 k1, f32 u, void* out, f32 weight) const override
    {
        if constexpr (V::Mixes)
            if (keyInRange(this->Keys, k0) && keyInRange(this->Keys, k1))
                V::betweenWeighted(this->Keys.Values, k0, k1, u, out, weight);
    }
    void getKeyBasedValue(s32 k, void* out, f32 weight) const override
    {
        if constexpr (V::Mixes)
            if (keyInRange(this->Keys, k))
                V::keyWeighted(this->Keys.Values, k, out, weight);
    }
    // Points to a static object that is not the caller's to release.
    const CAnimationTrackEx* getAnimationTrackEx() const override { return &Shared::s_Instance; }
    void getValue(s32 time, void* out, bool interpolate) const override
    {
        sampleKeys<V>(this->Keys, time, out, nullptr, interpolate);
    }
    // The caller owns the cache and should keep one for each track and target, since it is handed
    // to the key search as a hint for this track's keys.
    void getValue(s32 time, void* out, s32& keyCache, bool interpolate) const override
    {
        sampleKeys<V>(this->Keys, time, out, &keyCache, interpolate);
    }
    void getValue(s32 time, void* out, f32 weight, bool interpolate) const override
    {
        if constexpr (V::Mixes)
            sampleKeys<V>(this->Keys, time, out, nullptr, weight, interpolate);
    }
    void getValue(s32 time, void* out, s32& keyCache, f32 weight, bool interpolate) const override
    {
        if constexpr (V::Mixes)
            sampleKeys<V>(this->Keys, time, out, &keyCache, weight, interpolate);
    }

protected:
    // Lets a derived class pass in keys located with its own layout. CPositionX needs this: its
    // records hold one scalar per key, so 10 keys come with 10 values, and locating them with
    // CPosition's three scalars would ask for 30 and give nothing.
    TAnimationTrack(const SAnimation& animation, const SAnimationKeys& keys) : Base(animation, keys)
    {
    }
};

namespace animation_track
{

namespace v = values;

// Shared tracks: one instance each, constant from static initialisation on.
#define TENNIS_SHARED_TRACK(Name, Value, Base)                                                     \
    class Name : public TAnimationTrackEx<Value, Base>                                             \
    {                                                                                              \
    public:                                                                                        \
        constexpr Name() = default;                                                                \
        static const Name s_Instance;                                                              \
    }

TENNIS_SHARED_TRACK(CPositionEx, v::Vector, CAnimationTrackEx);
// The component tracks are CPositionEx by inheritance only. The template in between overrides the
// methods again with the single component as its value, so nothing is sampled as a full vector.
TENNIS_SHARED_TRACK(CPositionXEx, v::VectorComponent<0>, CPositionEx);
TENNIS_SHARED_TRACK(CPositionYEx, v::VectorComponent<1>, CPositionEx);
TENNIS_SHARED_TRACK(CPositionZEx, v::VectorComponent<2>, CPositionEx);
// Has the same value type as CPositionEx but is a class of its own, with its own instance, as
// CWeightEx is beside CFloatEx.
TENNIS_SHARED_TRACK(CVector3dEx, v::Vector, CAnimationTrackEx);
TENNIS_SHARED_TRACK(CQuaternionEx, v::Rotation, CAnimationTrackEx);
TENNIS_SHARED_TRACK(CQuaternionAngleEx, v::AngleRotation, CAnimationTrackEx);
TENNIS_SHARED_TRACK(CFloatEx, v::Scalar, CAnimationTrackEx);
TENNIS_SHARED_TRACK(CWeightEx, v::Scalar, CAnimationTrackEx);
// Both offsets are written into the same texture matrix, the one findTarget returns for types 15
// and 16; the template argument is all that tells them apart.
TENNIS_SHARED_TRACK(COffsetUEx, v::Offset<8>, CAnimationTrackEx);
TENNIS_SHARED_TRACK(COffsetVEx, v::Offset<9>, CAnimationTrackEx);
TENNIS_SHARED_TRACK(CLightColorEx, v::LightColour, CAnimationTrackEx);
TENNIS_SHARED_TRACK(CLightColor4Ex, v::Colour4, CAnimationTrackEx);
TENNIS_SHARED_TRACK(CVisibilityEx, v::Visibility, CAnimationTrackEx);
TENNIS_SHARED_TRACK(CTransparencyEx, v::Transparency, CAnimationTrackEx);
#undef TENNIS_SHARED_TRACK

// Classic tracks, one per record.
#define TENNIS_TRACK(Name, Value, Shared, Base)                                                    \
    class Name : public TAnimationTrack<Value, Shared, Base>                                       \
    {                                                                                              \
    public:                                                                                        \
        explicit Name(const SAnimation& animation) : TAnimationTrack(animation) {}                 \
                                                                                                   \
    protected:                                                                                     \
        Name(const SAnimation& animation, const SAnimationKeys& keys)                              \
            : TAnimationTrack(animation, keys)                                                     \
        {                                                                                          \
        }                                                                                          \
    }

TENNIS_TRACK(CPosition, v::Vector, CPositionEx, CAnimationTrack);
// The keys are located for one component and then passed up through CPosition's protected
// constructor, so they are not searched for again as vectors.
TENNIS_TRACK(CPositionX, v::VectorComponent<0>, CPositionXEx, CPosition);
TENNIS_TRACK(CPositionY, v::VectorComponent<1>, CPositionYEx, CPosition);
TENNIS_TRACK(CPositionZ, v::VectorComponent<2>, CPositionZEx, CPosition);
TENNIS_TRACK(CVector3d, v::Vector, CVector3dEx, CAnimationTrack);
TENNIS_TRACK(CQuaternion, v::Rotation, CQuaternionEx, CAnimationTrack);
TENNIS_TRACK(CQuaternionAngle, v::AngleRotation, CQuaternionAngleEx, CAnimationTrack);
TENNIS_TRACK(CFloat, v::Scalar, CFloatEx, CAnimationTrack);
TENNIS_TRACK(CWeight, v::Scalar, CWeightEx, CAnimationTrack);
TENNIS_TRACK(COffsetU, v::Offset<8>, COffsetUEx, CAnimationTrack);
TENNIS_TRACK(COffsetV, v::Offset<9>, COffsetVEx, CAnimationTrack);
TENNIS_TRACK(CLightColor, v::LightColour, CLightColorEx, CAnimationTrack);
// Serves types 24 and 46 alike; the target decides whether the diffuse or the ambient colour
// changes.
TENNIS_TRACK(CLightColor4, v::Colour4, CLightColor4Ex, CAnimationTrack);
TENNIS_TRACK(CVisibility, v::Visibility, CVisibilityEx, CAnimationTrack);
// Its target is the whole SMaterial, as findTarget returns for type 25, not a single colour.
TENNIS_TRACK(CTransparency, v::Transparency, CTransparencyEx, CAnimationTrack);
#undef TENNIS_TRACK

// An image sequence: each key switches the image's current texture to the
// texture the file cache loaded for that frame. The key values are the
// textures themselves, kept beside the image by the cache, so a value is a
// texture pointer.
class CImageFileList : public CAnimationTrack
{
public:
    // image: the index of the sequence's image record in file.
    CImageFileList(const SAnimation& animation, const CResFile* file, u32 image);
    using CAnimationTrack::getBlendedValue;
    using CAnimationTrack::getKeyBasedValue;

    // A buffer for one value must hold a pointer, 8 bytes on a 64-bit platform, although the keys
    // are read as 4-byte scalars.
    s32 getValueSize() const override { return sizeof(video::ITexture*); }
    // Pointers cannot be averaged, so blending leaves the output as it is.
    void getBlendedValue(const void*, const f32*, s32, void*) const override {}
    void getKeyBasedValue(s32 k0, s32 k1, f32 u, void* out) const override;
    void getKeyBasedValue(s32 k, void* out) const override;
    // There is no shared counterpart, because the textures depend on the File and Image kept in
    // each object. Callers must be ready for null.
    const CAnimationTrackEx* getAnimationTrackEx() const override { return nullptr; }
    void getValue(s32 time, void* out, bool interpolate) const override;
    void getValue(s32 time, void* out, s32& keyCache, bool interpolate) const override;
    // A weight has no meaning for a texture switch, so both weighted overloads do nothing.
    void getValue(s32, void*, f32, bool) const override {}
    void getValue(s32, void*, s32&, f32, bool) const override {}
    // The time wrapped by the sequence's length, without interpolation.
    virtual void getValue(s32 time, void* out) const;
    // Gives the same result as the overload above and does not touch the cache.
    virtual void getValue(s32 time, void* out, s32& keyCache) const;

    // The time of the last key, or 0 when the sequence has none or ends at 0; in that case the
    // time is not wrapped.
    s32 getLoopLength() const { return LoopLength; }

private:
    // Stored without taking a reference, so the file must outlive the track. It may be null, and
    // then each valid key writes a null texture.
    const CResFile* File;
    u32 Image;
    s32 LoopLength = 0;
};

} // namespace animation_track

// How one key's value of the channel type is stored: scalars of
// scalarBytes each; false for a type that no track reads.
bool getKeyLayout(s32 type, u32& scalarBytes, u32& scalars);

// Installs the shared tracks in the database's table of channel types.
void registerSharedTracks();

} // namespace collada
} // namespace irr

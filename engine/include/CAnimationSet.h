// Clip libraries that animate one skeleton, gathered into one channel list
// that all of them share, and the animator that plays one library of such a
// set at a time.
#pragma once

#include "CColladaDatabase.h"
#include "IAnimationTrackEx.h"
#include "IColladaSceneNodeAnimator.h"
#include "IReferenceCounted.h"
#include "animationKeys.h"
#include "irrArray.h"

namespace irr::collada
{

// Built by adding libraries, then compiled once; the animators that play it
// hold references on it. Indices are not checked.
class CAnimationSet : public virtual IReferenceCounted
{
public:
    struct SBinding
    {
        enum EKind : s32
        {
            DefaultOnly = 1,
            Animated = 2
        };
        s32 Kind;
        // The value bytes in the library's file, or null.
        const void* DefaultValue;
        SAnimation Animation;
        // The animation's keys and its shared track, found once.
        SAnimationKeys Keys;
        const IAnimationTrackEx* Track;
    };

    virtual SChannel getAnimationTrack(s32 index) const
    {
        return Channels[static_cast<u32>(index)];
    }
    virtual const CAnimationTrackEx* getAnimationTrackEx(s32 index) const
    {
        return Tracks[static_cast<u32>(index)];
    }
    ~CAnimationSet() override = default;

    // The library's index; the set keeps a counted copy of its handle.
    s32 addAnimationLibrary(const CColladaDatabase& library);
    // The index of the animation's channel, appended when new.
    s32 addAnimation(const SAnimation& animation);
    // Lists every channel some library animates, keeps those every library
    // animates or gives a default for, and binds each library to them.
    void compile();

    // In milliseconds, from the keys of the library's first animation; 0
    // without keys.
    s32 getAnimationStart(s32 library) const;
    s32 getAnimationEnd(s32 library) const;
    s32 getAnimationLength(s32 library) const;

    u32 getChannelCount() const { return ChannelCount; }
    u32 getLibraryCount() const { return Libraries.size(); }
    const CColladaDatabase& getLibrary(s32 index) const
    {
        return Libraries[static_cast<u32>(index)];
    }
    const SBinding& getBinding(s32 library, s32 channel) const
    {
        return Bindings[static_cast<u32>(library) * ChannelCount + static_cast<u32>(channel)];
    }
    // The list being built: valid before compile too.
    u32 getListedChannelCount() const { return Channels.size(); }

private:
    core::array<SChannel> Channels;
    core::array<const CAnimationTrackEx*> Tracks;
    core::array<CColladaDatabase> Libraries;
    core::array<SBinding> Bindings;
    u32 ChannelCount = 0;
};

class CSceneNodeAnimatorSet : public ISceneNodeAnimator
{
public:
    // Holds one reference on the compiled set.
    explicit CSceneNodeAnimatorSet(CAnimationSet* set);
    ~CSceneNodeAnimatorSet() override;

    void animateNode(scene::ISceneNode* node, u32 timeMs) override;
    SChannel getAnimationTrack(s32 index) const override;
    const CAnimationTrackEx* getAnimationTrackEx(s32 index) const override;
    using ISceneNodeAnimator::setTarget;
    void setTarget(s32 index, void* target) override;
    const c8* getBindURI(s32 index) const override;
    s32 getTargetCount() const override;
    s32 getTargetSize(s32 index) const override;
    s32 getTargetsSize() const override;

    // Plays that library from now on; an index out of range is ignored.
    void setCurrentAnimation(s32 library);
    s32 getCurrentAnimation() const { return CurrentLibrary; }
    CAnimationSet* getAnimationSet() const { return Set; }
    void* getTarget(s32 index) const { return Targets[static_cast<u32>(index)]; }

private:
    // What the bound channels of the current library do each frame, found
    // when a target or the library changes rather than every frame: runs
    // of stored defaults to copy and of records of one value type to
    // sample, in the order they run.
    struct SDefault
    {
        void* Target;
        const void* Value;
        size_t Bytes;
    };
    struct SRun
    {
        u32 FirstDefault, DefaultCount;
        IAnimationTrackEx::KeyRunSampler Sample; // null when Count is 0
        u32 First, Count;
    };
    void updateRuns();

    CAnimationSet* Set;
    core::array<void*> Targets;
    core::array<s32> KeyCaches;
    core::array<size_t> DefaultBytes;
    core::array<SDefault> Defaults;
    core::array<IAnimationTrackEx::SKeyedTarget> Keyed;
    core::array<SRun> Runs;
    bool RunsChanged = true;
    u32 BindingOffset = 0;
    s32 CurrentLibrary = 0;
};

} // namespace irr::collada

/*
 * Merges the animation channels of several libraries into one table, then plays one library at a
 * time by writing its values straight into target memory. Libraries are added first; compile then
 * settles the channel list and fills one binding for each pair of library and channel. An animator
 * built on the compiled set takes one target address per channel. Changing a target or the library
 * only marks its run list stale, and the next animateNode rebuilds it. Each frame then copies
 * default values and samples keys run by run, at the time the timeline controller gives.
 */
#include "CAnimationSet.h"

#include "CTimelineController.h"
#include "IAnimationTrackEx.h"
#include "animationTracks.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace irr::collada
{

// The returned index is the library number that the range getters and setCurrentAnimation take.
s32 CAnimationSet::addAnimationLibrary(const CColladaDatabase& library)
{
    Libraries.push_back(library);
    return static_cast<s32>(Libraries.size()) - 1;
}

// Two animations drive the same channel when type, target index and target id all agree; ids are
// compared by text, since each library may hold its own copy of the string.
static bool sameChannel(const SChannel& a, const SChannel& b)
{
    return a.getType() == b.getType() && a.getTargetIndex() == b.getTargetIndex() &&
           std::strcmp(a.getTargetId(), b.getTargetId()) == 0;
}

// The shared tracks derive from the implementation base; the table keeps
// interface pointers.
static const CAnimationTrackEx* implementationOf(const IAnimationTrackEx* track)
{
    return static_cast<const CAnimationTrackEx*>(track);
}

// Returns the index of the existing channel when another animation already drives it, so
// animations from different libraries share one slot. Channels and Tracks grow together and must
// keep equal indices.
s32 CAnimationSet::addAnimation(const SAnimation& animation)
{
    const SChannel channel = animation.getChannel();
    for (u32 i = 0; i < Channels.size(); ++i)
        if (sameChannel(Channels[i], channel))
            return static_cast<s32>(i);
    Channels.push_back(channel);
    Tracks.push_back(implementationOf(CColladaDatabase::getAnimationTrackEx(animation)));
    return static_cast<s32>(Channels.size()) - 1;
}

// Collects the channels of all libraries, removes those that some library can't supply, then
// builds the binding table. Libraries added later have no row in the table until this runs again.
void CAnimationSet::compile()
{
    for (u32 l = 0; l < Libraries.size(); ++l)
    {
        const SCollada root = Libraries[l].getRoot();
        for (u32 i = 0; i < root.count<SAnimation>(); ++i)
        {
            const SAnimation animation = root.get<SAnimation>(i);
            // A channel without a shared track could never be sampled.
            if (animation.getChannel() && CColladaDatabase::getAnimationTrackEx(animation))
                addAnimation(animation);
        }
    }
    for (u32 l = 0; l < Libraries.size(); ++l)
    {
        // A channel stays only if every library has an animation or a default for it. One animated
        // in library 0 but unknown to library 1 is removed, as switching to library 1 would leave
        // its target at a stale value. After an erase k stays put, because the next channel has
        // moved into that slot.
        for (u32 k = 0; k < Channels.size();)
        {
            const void* value = nullptr;
            if (Libraries[l].getBlendableAnimation(Channels[k]) ||
                Libraries[l].getDefaultValue(Channels[k], &value))
            {
                ++k;
                continue;
            }
            Channels.erase(k);
            Tracks.erase(k);
        }
    }
    ChannelCount = Channels.size();
    // One row per library: with 3 channels, channel 2 of library 1 is at 1 * 3 + 2 = 5.
    Bindings.set_used(Libraries.size() * ChannelCount);
    for (u32 l = 0; l < Libraries.size(); ++l)
    {
        for (u32 j = 0; j < ChannelCount; ++j)
        {
            SBinding& binding = Bindings[l * ChannelCount + j];
            const SAnimation animation = Libraries[l].getBlendableAnimation(Channels[j]);
            const void* value = nullptr;
            binding.DefaultValue =
                Libraries[l].getDefaultValue(Channels[j], &value) ? value : nullptr;
            binding.Animation = animation;
            binding.Track = animation ? CColladaDatabase::getAnimationTrackEx(animation) : nullptr;
            binding.Keys = binding.Track ? binding.Track->getKeys(animation) : SAnimationKeys();
            // An animation without keys falls back to its default, which may be null; updateRuns
            // then leaves the channel out.
            binding.Kind =
                binding.Track && binding.Keys ? SBinding::Animated : SBinding::DefaultOnly;
        }
    }
}

// The first animation alone stands for the time range of the whole library; longer animations
// after it don't extend the range.
static const SAnimationKeys firstAnimationKeys(const CColladaDatabase& library)
{
    return getAnimationKeys(library.getAnimation(0), 4, 0);
}

s32 CAnimationSet::getAnimationStart(s32 library) const
{
    const SAnimationKeys keys = firstAnimationKeys(getLibrary(library));
    return keys ? keys.time(0) : 0;
}

s32 CAnimationSet::getAnimationEnd(s32 library) const
{
    const SAnimationKeys keys = firstAnimationKeys(getLibrary(library));
    return keys ? keys.time(keys.last()) : 0;
}

// Keys from 100 to 900 give 800; a library without keys, or with a single one, gives 0.
s32 CAnimationSet::getAnimationLength(s32 library) const
{
    return getAnimationEnd(library) - getAnimationStart(library);
}

// The bytes of a stored default that are a value of the channel's target.
// Offsets, light colours and transparency store their default as a key
// (one float, or colour bytes), not as the target's value: copied whole,
// it would be read past its field and written over the wrong members.
static size_t defaultValueBytes(s32 type, const CAnimationTrackEx* track)
{
    if (!track || type == 15 || type == 16 || type == 19 || type == 25)
        return 0;
    return static_cast<size_t>(track->getValueSize());
}

// The per-channel arrays get their size only here, so the set must be compiled beforehand and keep
// its channels while the animator lives.
CSceneNodeAnimatorSet::CSceneNodeAnimatorSet(CAnimationSet* set) : Set(set)
{
    Set->grab();
    const u32 channels = Set->getChannelCount();
    Targets.set_used(channels);
    KeyCaches.set_used(channels);
    DefaultBytes.set_used(channels);
    for (u32 i = 0; i < channels; ++i)
    {
        Targets[i] = nullptr;
        KeyCaches[i] = 0;
        DefaultBytes[i] = defaultValueBytes(Set->getAnimationTrack(static_cast<s32>(i)).getType(),
                                            Set->getAnimationTrackEx(static_cast<s32>(i)));
    }
    CTimelineController* controller = new CTimelineController();
    setTimelineCtrl(controller);
    // Releases the creating reference; the animator keeps the controller through setTimelineCtrl.
    controller->drop();
    setCurrentAnimation(0);
}

CSceneNodeAnimatorSet::~CSceneNodeAnimatorSet()
{
    Set->drop();
}

// An index out of range leaves the current library playing. The library switches even when the
// controller is of another kind, but such a controller receives no clips or range.
void CSceneNodeAnimatorSet::setCurrentAnimation(s32 library)
{
    if (library < 0 || static_cast<u32>(library) >= Set->getLibraryCount())
        return;
    Length = Set->getAnimationLength(library);
    CurrentLibrary = library;
    BindingOffset = static_cast<u32>(library) * Set->getChannelCount();
    RunsChanged = true;
    CTimelineController* controller = dynamic_cast<CTimelineController*>(getTimelineCtrl());
    if (!controller)
        return;
    const SLibraryAnimationClips clips = Set->getLibrary(library).getAnimationClipLibrary();
    controller->setClipLibrary(clips);
    // Without clips the controller runs over the range of the library's first animation; otherwise
    // it starts on clip 0.
    if (controller->getClipCount() == 0)
    {
        controller->setClipLibrary(SLibraryAnimationClips());
        controller->setRange(Set->getAnimationStart(library), Set->getAnimationEnd(library));
    }
    else
        controller->setClip(0);
}

// Channel types whose track writes every byte of the stored default from
// its keys alone, so that the default written before it would never show.
static bool trackCoversDefault(s32 type)
{
    switch (type)
    {
    case 1:
    case 5:
    case 10:
    case 17:
    case 23:
    case 24:
    case 32:
    case 38:
        return true;
    default:
        return type >= 27 && type <= 45;
    }
}

// Flattens the channels that have a target into Defaults, Keyed and Runs, so that animateNode
// needs no lookups per channel.
void CSceneNodeAnimatorSet::updateRuns()
{
    RunsChanged = false;
    Defaults.set_used(0);
    Keyed.set_used(0);
    Runs.set_used(0);
    struct Channel
    {
        u32 Index;
        // Target is set even when Bytes stays 0, because the sampler writes to the same address.
        SDefault Default;
        const CAnimationSet::SBinding* Binding; // null: the default alone
    };
    std::vector<Channel> channels;
    for (u32 i = 0; i < Targets.size(); ++i)
    {
        if (!Targets[i])
            continue;
        const CAnimationSet::SBinding& binding =
            Set->getBinding(CurrentLibrary, static_cast<s32>(i));
        const bool animated = binding.Kind == CAnimationSet::SBinding::Animated;
        Channel channel{i, {Targets[i], binding.DefaultValue, 0}, animated ? &binding : nullptr};
        if (binding.DefaultValue &&
            !(animated &&
              trackCoversDefault(Set->getAnimationTrack(static_cast<s32>(i)).getType())))
            channel.Default.Bytes = DefaultBytes[i];
        if (channel.Default.Bytes != 0 || channel.Binding)
            channels.push_back(channel);
    }
    // With a shared cache each sampler meets what the previous one left in KeyCaches[0], so the
    // channel order must be kept. Keyed stores addresses into KeyCaches, which therefore must not
    // be resized while runs exist.
    const bool shared = Set->getLibraryCount() != 0 &&
                        Set->getLibrary(CurrentLibrary).getRoot().hasSharedKeyCache();
    auto keyed = [&](const Channel& c)
    {
        Keyed.push_back(
            {c.Binding->Keys, c.Default.Target, shared ? &KeyCaches[0] : &KeyCaches[c.Index]});
    };

    // Channels may be gathered by value type only when no two of them
    // write the same bytes and no key cache passes from one to the next.
    bool ordered = shared;
    std::vector<std::pair<const u8*, const u8*>> spans;
    for (const Channel& c : channels)
    {
        const u8* at = static_cast<const u8*>(c.Default.Target);
        spans.push_back({at, at + getTargetSize(static_cast<s32>(c.Index))});
    }
    // Once sorted by start, any overlap shows up between neighbours. Spans 100 to 112 and 108 to
    // 120 overlap, since 108 < 112; one starting at 112 only touches the first and is allowed.
    std::sort(spans.begin(), spans.end());
    for (size_t i = 1; i < spans.size() && !ordered; ++i)
        ordered = spans[i].first < spans[i - 1].second;

    if (ordered)
    {
        // One run per channel, in channel order, with its default directly before its keys: where
        // targets overlap, the later channel wins.
        for (const Channel& c : channels)
        {
            SRun run{Defaults.size(), 0, nullptr, Keyed.size(), 0};
            if (c.Default.Bytes != 0)
            {
                Defaults.push_back(c.Default);
                run.DefaultCount = 1;
            }
            if (c.Binding)
            {
                keyed(c);
                run.Sample = c.Binding->Track->getKeyRunSampler();
                run.Count = 1;
            }
            Runs.push_back(run);
        }
        return;
    }
    for (const Channel& c : channels)
        if (c.Default.Bytes != 0)
            Defaults.push_back(c.Default);
    // The first run copies all defaults and samples nothing; its null sampler makes the first
    // keyed channel open a run of its own.
    Runs.push_back({0, Defaults.size(), nullptr, 0, 0});
    std::vector<const Channel*> sampled;
    for (const Channel& c : channels)
        if (c.Binding)
            sampled.push_back(&c);
    // Brings channels of one track together so that a single sampler call serves them: tracks A,
    // B, A become A, A, B, giving runs of 2 and 1 when the samplers differ.
    std::stable_sort(sampled.begin(), sampled.end(),
                     [](const Channel* a, const Channel* b)
                     { return a->Binding->Track < b->Binding->Track; });
    for (const Channel* c : sampled)
    {
        const IAnimationTrackEx::KeyRunSampler sample = c->Binding->Track->getKeyRunSampler();
        if (Runs.getLast().Sample != sample)
            Runs.push_back({0, 0, sample, Keyed.size(), 0});
        keyed(*c);
        ++Runs.getLast().Count;
    }
}

// Writes through the targets and ignores the node. The controller must be updated before its time
// is read.
void CSceneNodeAnimatorSet::animateNode(scene::ISceneNode*, u32 timeMs)
{
    if (Targets.size() == 0)
        return;
    s32 t;
    if (ITimelineController* controller = getTimelineCtrl())
    {
        controller->update(static_cast<s32>(timeMs));
        t = controller->getCurrentTime();
    }
    else
        t = static_cast<s32>(wrapTime(timeMs));
    if (RunsChanged)
        updateRuns();
    const bool interpolate = KeyMode != 1;
    for (const SRun& run : Runs)
    {
        // Defaults go first, so that sampled keys overwrite them and bytes the track doesn't write
        // keep the default.
        for (u32 d = run.FirstDefault; d < run.FirstDefault + run.DefaultCount; ++d)
            std::memcpy(Defaults[d].Target, Defaults[d].Value, Defaults[d].Bytes);
        if (run.Count != 0)
            run.Sample(&Keyed[run.First], run.Count, t, interpolate);
    }
}

SChannel CSceneNodeAnimatorSet::getAnimationTrack(s32 index) const
{
    return Set->getAnimationTrack(index);
}

const CAnimationTrackEx* CSceneNodeAnimatorSet::getAnimationTrackEx(s32 index) const
{
    return Set->getAnimationTrackEx(index);
}

// The index isn't checked. The address must stay valid for getTargetSize bytes until it is
// replaced, and null takes the channel out of playback. Setting many targets in a row costs a
// single rebuild, at the next animateNode.
void CSceneNodeAnimatorSet::setTarget(s32 index, void* target)
{
    Targets[static_cast<u32>(index)] = target;
    RunsChanged = true;
}

const c8* CSceneNodeAnimatorSet::getBindURI(s32 index) const
{
    return Set->getAnimationTrack(index).getTargetId();
}

s32 CSceneNodeAnimatorSet::getTargetCount() const
{
    return static_cast<s32>(Targets.size());
}

// Relies on the channel having a track, which compile ensures by skipping animations without one.
s32 CSceneNodeAnimatorSet::getTargetSize(s32 index) const
{
    return Set->getAnimationTrackEx(index)->getValueSize();
}

// Counts every channel, with or without a target: values of 12 and 16 bytes give 28.
s32 CSceneNodeAnimatorSet::getTargetsSize() const
{
    s32 total = 0;
    for (s32 i = 0; i < getTargetCount(); ++i)
        total += getTargetSize(i);
    return total;
}

} // namespace irr::collada

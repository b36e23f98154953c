/*
 * Plays animation tracks into their targets and reports timed events along the way. Each added
 * track becomes a binding with a target pointer and a key cache. Per frame, animateNode advances
 * the timeline controller once, samples the tracks that have a target at the new time, then
 * reports the events passed since the previous time; updateTime does the same without sampling.
 * The time span is the first clip if the library has clips, otherwise it is derived from the
 * tracks as they are added.
 */
#include "CSceneNodeAnimator.h"

#include "CAnimationTrack.h"
#include "CTimelineController.h"
#include "os.h"

namespace irr::collada
{

void FxEchoNotHandledEvents(const STriggeredEvent& event, void*)
{
    os::Printer::log(
        "Warning - Event not handled : See collada::CSceneNodeAnimator::setEventsCallback",
        ELL_INFORMATION);
    os::Printer::log(event.Name ? event.Name : "", ELL_INFORMATION);
}

CEventsManager::CEventsManager(const res::File* file, u32 table) : File(file)
{
    // The table was checked when the file was loaded; a table that does not
    // hold its arrays reads as empty.
    const s32 count = file ? file->int32(table + 4) : 0;
    u32 times, names;
    // Each event takes 4 bytes in both arrays, so 3 events need 12 bytes at each address. The
    // members are set only after both arrays pass.
    if (count <= 0 || !file->pointer(table + 8, times) || !file->pointer(table + 20, names) ||
        !file->fits(times, 4 * u32(count)) || !file->fits(names, 4 * u32(count)))
        return;
    Times = times;
    Names = names;
    Count = count;
}

// The index is not checked here; callers must keep it from 0 to Count - 1.
s32 CEventsManager::getTime(s32 i) const
{
    return File->int32(Times + 4 * static_cast<u32>(i));
}

const c8* CEventsManager::getName(s32 i) const
{
    return File->text(Names + 4 * static_cast<u32>(i));
}

// Relies on the events being sorted by time, since the scan stops at the first later one. With
// times 0, 500 and 900, a time of 600 gives index 1 and a time of -1 gives -1. The parameter is
// 64-bit so that callers can pass a time minus one without overflow.
s32 CEventsManager::lastAtOrBefore(s64 time) const
{
    s32 last = -1;
    for (s32 i = 0; i < Count && getTime(i) <= time; ++i)
        last = i;
    return last;
}

CSceneNodeAnimator::CSceneNodeAnimator(const SLibraryAnimationClips& clips, bool sharedKeyCache)
    : SharedKeyCache(sharedKeyCache), Clips(clips)
{
    CTimelineController* controller = new CTimelineController();
    setTimelineCtrl(controller);
    // Gives up the reference from new; from here on the animator's own reference keeps the
    // controller alive.
    controller->drop();
    controller->setClipLibrary(clips);
    if (controller->getClipCount() > 0)
    {
        controller->setClip(0);
        return;
    }
    // The library must be emptied before setRange, because the controller takes a new range only
    // when it has no library.
    controller->setClipLibrary(SLibraryAnimationClips());
    controller->setRange(Start, End);
}

CSceneNodeAnimator::~CSceneNodeAnimator()
{
    for (u32 i = 0; i < Bindings.size(); ++i)
        Bindings[i].Track->drop();
    setEventsManager(nullptr);
}

// Key times come from the file: a time past what an s32 holds (a forged
// key of billions of milliseconds) is held at a billion instead of
// overflowing the conversion.
static s32 toTime(f32 milliseconds)
{
    // Written as a negated comparison so that a NaN also ends up here rather than in the
    // conversion below.
    if (!(milliseconds > -1.0e9f))
        return -1000000000;
    return milliseconds < 1.0e9f ? static_cast<s32>(milliseconds) : 1000000000;
}

void CSceneNodeAnimator::addAnimationTrack(CAnimationTrack* track)
{
    if (!track)
        return;
    track->grab();
    Bindings.push_back({track, nullptr, 0});
    const SAnimationKeys& keys = track->getKeys();
    // A track without keys counts as running from 0 to 0.
    const f32 first = keys ? static_cast<f32>(keys.time(0)) : 0.0f;
    const f32 last = keys ? static_cast<f32>(keys.time(keys.last())) : 0.0f;
    // The first track sets the span outright; merging it with the initial members would mix in
    // values that are not key times.
    if (Bindings.size() == 1)
    {
        Start = toTime(first);
        End = toTime(last);
        Length = toTime(last - first);
    }
    else
    {
        Start = toTime(first < static_cast<f32>(Start) ? first : static_cast<f32>(Start));
        End = toTime(last < static_cast<f32>(End) ? last : static_cast<f32>(End));
        const f32 length = last - first;
        if (length > static_cast<f32>(Length))
            Length = toTime(length);
    }
    // This also rewinds the controller to its start, so adding a track during playback restarts
    // it. A controller with a clip library keeps its clip's span.
    if (ITimelineController* controller = getTimelineCtrl())
        controller->setRange(Start, End);
}

void CSceneNodeAnimator::setEventsManager(CEventsManager* events)
{
    // Grabbed before the old manager is dropped, so that passing the current one again does not
    // destroy it.
    if (events)
        events->grab();
    if (Events)
        Events->drop();
    Events = events;
}

void CSceneNodeAnimator::setEventsCallback(EventsCallback callback, void* userData)
{
    // The callback is stored in the events manager, so the manager has to be set first; without
    // one the call has no effect, and a new manager does not inherit the callback.
    if (!Events)
        return;
    Events->Callback = callback;
    Events->UserData = userData;
}

// Advances the controller and gives the times before and after. Without a controller both are the
// same wrapped time, and false tells the caller to report no events.
bool CSceneNodeAnimator::stepTime(u32 timeMs, s32& prev, s32& now)
{
    ITimelineController* controller = getTimelineCtrl();
    if (!controller)
    {
        prev = now = static_cast<s32>(wrapTime(timeMs));
        return false;
    }
    prev = controller->getCurrentTime();
    controller->update(static_cast<s32>(timeMs));
    now = controller->getCurrentTime();
    return true;
}

void CSceneNodeAnimator::updateTime(u32 timeMs)
{
    if (Bindings.size() == 0)
        return;
    s32 prev, now;
    if (stepTime(timeMs, prev, now))
        reportEvents(prev, now);
}

void CSceneNodeAnimator::animateNode(scene::ISceneNode*, u32 timeMs)
{
    if (Bindings.size() == 0 && !Events)
        return;
    s32 prev, now;
    const bool timed = stepTime(timeMs, prev, now);
    const bool interpolate = KeyMode != 1;
    for (u32 i = 0; i < Bindings.size(); ++i)
    {
        SBinding& binding = Bindings[i];
        if (!binding.Target)
            continue;
        // With a shared key cache the tracks all use the first binding's slot, so each receives
        // what the track before it left there.
        s32& cache = SharedKeyCache ? Bindings[0].KeyCache : binding.KeyCache;
        if (Weight == 1.0f)
            binding.Track->getValue(now, binding.Target, cache, interpolate);
        else
            binding.Track->getValue(now, binding.Target, cache, Weight, interpolate);
    }
    // Events go out after the targets are written, so a callback already sees the values of the
    // new time.
    if (timed)
        reportEvents(prev, now);
}

// Reports events later than prev and up to now. With events at 0, 500 and 900, a step from 400 to
// 900 reports the last two, with delays of 400 and 0 ms.
void CSceneNodeAnimator::reportEvents(s32 prev, s32 now)
{
    const ITimelineController* controller = getTimelineCtrl();
    if (!Events || !controller || !Events->Callback)
        return;
    auto report = [this](s32 from, s32 to, s64 reference)
    {
        for (s32 i = from; i <= to; ++i)
        {
            const s64 delay = reference - Events->getTime(i);
            Events->Callback({static_cast<s32>(delay), Events->getName(i)}, Events->UserData);
        }
    };
    if (prev <= now)
    {
        report(Events->lastAtOrBefore(prev) + 1, Events->lastAtOrBefore(now), now);
        return;
    }
    const s64 start = controller->getCurrentClipStart();
    const s64 end = controller->getCurrentClipEnd();
    // Time ran backwards, so the clip wrapped: first comes its tail, measured as if time had run
    // on past the end. In a clip from 0 to 1000, a step from 900 to 100 uses 1100 as reference, so
    // an event at 950 is 150 ms late.
    report(Events->lastAtOrBefore(s64(prev) - 1) + 1, Events->lastAtOrBefore(end),
           end + (now - start));
    // Then the part from the clip's start up to now; searching from start - 1 includes an event
    // that lies exactly on the start.
    report(Events->lastAtOrBefore(start - 1) + 1, Events->lastAtOrBefore(now), now);
}

SChannel CSceneNodeAnimator::getAnimationTrack(s32 index) const
{
    return Bindings[static_cast<u32>(index)].Track->getAnimation().getChannel();
}

const CAnimationTrackEx* CSceneNodeAnimator::getAnimationTrackEx(s32 index) const
{
    return Bindings[static_cast<u32>(index)].Track->getAnimationTrackEx();
}

// The index is the order in which the tracks were added and is not checked. The animator writes
// through this pointer at each animateNode, so it must stay valid while set; null makes the
// binding be skipped.
void CSceneNodeAnimator::setTarget(s32 index, void* target)
{
    Bindings[static_cast<u32>(index)].Target = target;
}

const c8* CSceneNodeAnimator::getBindURI(s32 index) const
{
    return getAnimationTrack(index).getTargetId();
}

s32 CSceneNodeAnimator::getTargetSize(s32 index) const
{
    return Bindings[static_cast<u32>(index)].Track->getValueSize();
}

s32 CSceneNodeAnimator::getTargetsSize() const
{
    s32 total = 0;
    for (s32 i = 0; i < getTargetCount(); ++i)
        total += getTargetSize(i);
    return total;
}

} // namespace irr::collada

// The animator of one binary scene file: it owns the file's tracks, plays
// them under a timeline controller over the file's clips, and reports the
// named events that the playing time crosses.
#pragma once

#include "CColladaDatabase.h"
#include "IColladaSceneNodeAnimator.h"
#include "irrArray.h"

namespace irr::collada
{

class CAnimationTrack;
class CTimelineController;

struct STriggeredEvent
{
    // How long ago, in playing time, the event's time was passed.
    s32 Delay;
    const c8* Name;
};

using EventsCallback = void (*)(const STriggeredEvent& event, void* userData);

// Logs an event that no callback handles.
void FxEchoNotHandledEvents(const STriggeredEvent& event, void* userData);

// The events table of a file: N ascending times and N names.
class CEventsManager : public virtual IReferenceCounted
{
public:
    // table: the record the root's events pointer names, in file.
    CEventsManager(const res::File* file, u32 table);

    s32 getCount() const { return Count; }
    s32 getTime(s32 i) const;
    const c8* getName(s32 i) const;
    // The last event whose time is at most the time, or -1.
    s32 lastAtOrBefore(s64 time) const;

    EventsCallback Callback = FxEchoNotHandledEvents;
    void* UserData = nullptr;

private:
    const res::File* File;
    u32 Times = 0;
    u32 Names = 0;
    s32 Count = 0;
};

class CSceneNodeAnimator : public ISceneNodeAnimator
{
public:
    struct SBinding
    {
        CAnimationTrack* Track;
        void* Target;
        s32 KeyCache;
    };

    CSceneNodeAnimator(const SLibraryAnimationClips& clips, bool sharedKeyCache);
    ~CSceneNodeAnimator() override;

    void animateNode(scene::ISceneNode* node, u32 timeMs) override;
    void updateTime(u32 timeMs) override;

    SChannel getAnimationTrack(s32 index) const override;
    const CAnimationTrackEx* getAnimationTrackEx(s32 index) const override;
    using ISceneNodeAnimator::setTarget;
    void setTarget(s32 index, void* target) override;
    const c8* getBindURI(s32 index) const override;
    s32 getTargetCount() const override { return static_cast<s32>(Bindings.size()); }
    s32 getTargetSize(s32 index) const override;
    s32 getTargetsSize() const override;

    // Holds one reference on the track.
    void addAnimationTrack(CAnimationTrack* track);
    // Holds one reference on the manager; null removes it.
    void setEventsManager(CEventsManager* events);
    CEventsManager* getEventsManager() const { return Events; }
    void setEventsCallback(EventsCallback callback, void* userData);
    // Keeps the file the tracks read loaded while the animator lives.
    void setDatabase(const CColladaDatabase& database) { Database = database; }

    s32 getStart() const { return Start; }
    s32 getEnd() const { return End; }
    f32 getWeight() const { return Weight; }
    const SBinding& getBinding(s32 index) const { return Bindings[static_cast<u32>(index)]; }

private:
    // prev and now from the controller around its update, or the wrapped time.
    bool stepTime(u32 timeMs, s32& prev, s32& now);
    void reportEvents(s32 prev, s32 now);

    f32 Weight = 1.0f;
    bool SharedKeyCache;
    s32 Start = 0;
    s32 End = 0;
    SLibraryAnimationClips Clips;
    core::array<SBinding> Bindings;
    CEventsManager* Events = nullptr;
    CColladaDatabase Database;
};

} // namespace irr::collada

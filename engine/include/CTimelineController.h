// The playing time of an animation: the scene clock scaled and confined to
// one clip of the file's clip library, or to a span set directly; at the
// end it wraps (loop) or holds.
#pragma once

#include "ITimelineController.h"
#include "colladaRecords.h"

namespace irr::collada
{

class CTimelineController : public ITimelineController
{
public:
    // Takes the scene clock (milliseconds): the time since the last update,
    // times the scale, advances the playing time; past the clip's end it wraps
    // or holds and the end callback is called.
    void update(s32 timeMs) override;
    void jumpTo(s32 timeMs) override;
    void setClip(s32 index) override;
    s32 setClip(const c8* name) override;
    s32 getClipIndex(const c8* name) const override;
    s32 getClipCount() const override;
    s32 getClipStart(s32 index) const override;
    s32 getClipEnd(s32 index) const override;
    s32 getClipLength(s32 index) const override;
    s32 getCurrentClipStart() const override;
    s32 getCurrentClipEnd() const override;
    s32 getCurrentClipLength() const override;
    s32 getCurrentClipIndex() const override { return CurrentClip; }
    const c8* getClipName(s32 index) const override;
    void setLoop(bool loop) override { Loop = loop; }
    bool getLoop() const override { return Loop; }
    void setScale(f32 scale) override { Scale = scale; }
    f32 getScale() const override { return Scale; }
    void setRange(s32 startMs, s32 endMs) override;

    // Not owned: the library belongs to the loaded file. An invalid view
    // detaches it.
    void setClipLibrary(const SLibraryAnimationClips& library) { Library = library; }
    const SLibraryAnimationClips& getClipLibrary() const { return Library; }
    // Seconds of the animation.
    f32 getPlayingTime() const { return PlayingTime; }

private:
    // Clip record i: name at 0, start at 4, end at 8.
    bool clipRecord(s32 index, u32& offset) const;

    s32 ClipStart = 0;
    s32 ClipEnd = 0;
    bool Loop = false;
    f32 StartSeconds = 0.0f;
    f32 LengthSeconds = 0.0f;
    f32 LastClock = 0.0f;
    f32 PlayingTime = 0.0f;
    f32 Scale = 1.0f;
    SLibraryAnimationClips Library;
    s32 CurrentClip = 0;
    bool EndReached = false;
    bool Started = false;
};

} // namespace irr::collada

/*
 * Turns a running clock into a position within a clip or a plain range. Each update adds the
 * scaled clock difference to a playing time in seconds, wraps or stops it at the end, and
 * publishes it in milliseconds. The span comes from a clip record when a library is set and from
 * setRange otherwise. Clip records are read through one bounds check, so a bad index yields 0 or
 * null.
 */
#include "CTimelineController.h"

#include <cmath>
#include <strings.h>

namespace irr::collada
{

// A record holds the name reference at offset 0, the start at 4 and the end at 8, both times in
// milliseconds.
static constexpr u32 ClipRecordSize = 12;

bool CTimelineController::clipRecord(s32 index, u32& offset) const
{
    const res::Span clips = Library.array(0, ClipRecordSize);
    if (!clips || index < 0 || static_cast<u32>(index) >= clips.Count)
        return false;
    offset = clips.element(static_cast<u32>(index), ClipRecordSize);
    return true;
}

void CTimelineController::update(s32 timeMs)
{
    const f32 now = static_cast<f32>(timeMs) / 1000.0f;
    f32 dt = 0.0f;
    // The first update after a jumpTo only notes the clock, so the time that passed before it is
    // not played.
    if (Started)
        dt = (now - LastClock) * Scale;
    Started = true;
    LastClock = now;
    PlayingTime += dt;
    const f32 end = static_cast<f32>(ClipEnd) / 1000.0f;
    if (PlayingTime > end)
    {
        if (Loop)
        {
            // Carries the overshoot into the next round: in a clip from 1 s to 3 s, 3.5 becomes
            // 1.5. The remainder also handles a step over several rounds, so 7.5 becomes 1.5 too.
            // A length of 0 is kept away from fmod, which would return NaN.
            PlayingTime =
                StartSeconds +
                (LengthSeconds == 0.0f ? 0.0f : std::fmod(PlayingTime - end, LengthSeconds));
            if (Callback)
                Callback(this, CallbackUserData);
        }
        else
        {
            PlayingTime = end;
            // Without looping, the callback runs once on reaching the end; setClip and jumpTo arm
            // it again.
            if (!EndReached)
            {
                EndReached = true;
                if (Callback)
                    Callback(this, CallbackUserData);
            }
        }
    }
    // Times beyond what the millisecond member holds are clamped rather than
    // converted with an undefined result.
    const f32 ms = PlayingTime * 1000.0f;
    // The upper limit is the largest f32 below 2^31 and equals 0x7fffff80. The comparison of ms
    // with itself fails only for NaN, which becomes 0.
    CurrentTime = ms >= 2147483520.0f    ? 0x7fffff80
                  : ms <= -2147483648.0f ? static_cast<s32>(0x80000000u)
                  : ms == ms             ? static_cast<s32>(ms)
                                         : 0;
}

void CTimelineController::jumpTo(s32 timeMs)
{
    CurrentTime = timeMs;
    PlayingTime = static_cast<f32>(timeMs) / 1000.0f;
    EndReached = false;
    Started = false;
}

void CTimelineController::setClip(s32 index)
{
    // Set first, because the two span getters below read the record of the current clip.
    CurrentClip = index;
    EndReached = false;
    ClipStart = getCurrentClipStart();
    ClipEnd = getCurrentClipEnd();
    CurrentTime = ClipStart;
    StartSeconds = PlayingTime = static_cast<f32>(ClipStart) / 1000.0f;
    // Subtracted in 64 bits, as the distance between two s32 times may not fit an s32.
    LengthSeconds = static_cast<f32>(s64(ClipEnd) - ClipStart) / 1000.0f;
}

// An unknown name returns -1 and leaves the current clip playing.
s32 CTimelineController::setClip(const c8* name)
{
    const s32 index = getClipIndex(name);
    if (index >= 0)
        setClip(index);
    return index;
}

// Ignores case and returns the first match; a null name gives -1.
s32 CTimelineController::getClipIndex(const c8* name) const
{
    const s32 count = getClipCount();
    for (s32 i = 0; name && i < count; ++i)
    {
        const c8* clip = getClipName(i);
        if (clip && strcasecmp(clip, name) == 0)
            return i;
    }
    return -1;
}

s32 CTimelineController::getClipCount() const
{
    const res::Span clips = Library.array(0, ClipRecordSize);
    return clips ? static_cast<s32>(clips.Count) : 0;
}

s32 CTimelineController::getClipStart(s32 index) const
{
    u32 at;
    return clipRecord(index, at) ? Library.getFile()->int32(at + 4) : 0;
}

s32 CTimelineController::getClipEnd(s32 index) const
{
    u32 at;
    return clipRecord(index, at) ? Library.getFile()->int32(at + 8) : 0;
}

s32 CTimelineController::getClipLength(s32 index) const
{
    // Unsigned subtraction wraps on extreme times from the file, where signed subtraction would be
    // undefined.
    return static_cast<s32>(static_cast<u32>(getClipEnd(index)) -
                            static_cast<u32>(getClipStart(index)));
}

// Without a library the current span is the range: read from the absent
// library it would be 0, and events past a wrap would be reported against it.
s32 CTimelineController::getCurrentClipStart() const
{
    return Library ? getClipStart(CurrentClip) : ClipStart;
}

s32 CTimelineController::getCurrentClipEnd() const
{
    return Library ? getClipEnd(CurrentClip) : ClipEnd;
}

s32 CTimelineController::getCurrentClipLength() const
{
    return getClipLength(CurrentClip);
}

const c8* CTimelineController::getClipName(s32 index) const
{
    u32 at;
    return clipRecord(index, at) ? Library.getFile()->text(at) : nullptr;
}

// With a library the arguments are ignored and the current clip is just rewound; the range is
// taken over only without one.
void CTimelineController::setRange(s32 startMs, s32 endMs)
{
    if (!Library)
    {
        ClipStart = startMs;
        ClipEnd = endMs;
        StartSeconds = static_cast<f32>(startMs) / 1000.0f;
        LengthSeconds = static_cast<f32>(s64(endMs) - startMs) / 1000.0f;
    }
    jumpTo(ClipStart);
}

} // namespace irr::collada

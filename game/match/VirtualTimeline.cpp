/*
 * Turns a time within a virtual clip into a time on the animation timeline by walking the clip's
 * spans in the order they were added and taking each passed span's length off the time. A clip is
 * first created, then filled span by span, then read through its negative id; the spans sit in one
 * static table shared by all callers. The stroke clips are built on top of this, each from two
 * clips of the library.
 */
#include "VirtualTimeline.h"

#include "base/MyCLibraryAnimationClips.h"

#include <cmath>

TimelineMapping::TimelineMapping(irr::f32 spanStart, irr::f32 spanEnd, irr::f32 key,
                                 bool adjustAfter)
    : start(spanStart), end(spanEnd), keyTime(key), adjust(adjustAfter)
{
    IRR_ASSERT(start < end);
}

int VirtualTimeline::createVirtualClip()
{
    vclips.emplace_back();
    return -static_cast<int>(vclips.size());
}

void VirtualTimeline::addClip(int id, irr::f32 start, irr::f32 end, irr::f32 keyTime, bool adjust)
{
    // Id -1 is index 0, -2 is index 1. The index is unchecked, so the id must come from
    // createVirtualClip; 0 would wrap to a huge index.
    vclips[static_cast<std::size_t>(-id - 1)].emplace_back(start, end, keyTime, adjust);
}

irr::f32 VirtualTimeline::getLength(int id)
{
    irr::f32 length = 0.0f;
    for (const TimelineMapping& mapping : clip(id))
        length += mapping.length();
    return length;
}

irr::f32 VirtualTimeline::getKeytime(int id)
{
    irr::f32 before = 0.0f;
    for (const TimelineMapping& mapping : clip(id))
    {
        // The key is an offset within its own span, so the earlier lengths are added: a 20 long
        // span without a key, then a key at 8, gives 28.
        if (mapping.keyTime != -1.0f)
            return before + mapping.keyTime;
        before += mapping.length();
    }
    return -1.0f;
}

irr::f32 VirtualTimeline::getStickTimelineTime(irr::f32 t, int id, int& segment)
{
    const std::vector<TimelineMapping>& mappings = clip(id);
    for (std::size_t i = 0; i < mappings.size(); ++i)
    {
        // A time equal to the length still belongs to this span. With spans 100-110 and 200-230, t
        // = 10 gives 110 in segment 0 and t = 15 gives 205 in segment 1.
        if (t <= mappings[i].length())
        {
            segment = static_cast<int>(i);
            return mappings[i].start + t;
        }
        t -= mappings[i].length();
    }
    return mappings.empty() ? 0.0f : mappings.back().end;
}

bool VirtualTimeline::shouldAdjustPosition(irr::f32 t, int id)
{
    bool adjust = false;
    for (const TimelineMapping& mapping : clip(id))
    {
        // The same boundary test as in getStickTimelineTime, so the flag changes exactly where the
        // segment does.
        if (t <= mapping.length())
            break;
        adjust = mapping.adjust;
        t -= mapping.length();
    }
    return adjust;
}

irr::f32 VirtualTimeline::getLoopTimelineTime(irr::f32 now, irr::f32 begin, irr::f32 start,
                                              irr::f32 end)
{
    const irr::f32 length = end - start;
    const irr::f32 elapsed = now - begin;
    // Drops the whole rounds: start 100, end 120 and 50 elapsed leave 50 - 2 * 20 = 10, so 110.
    // end must differ from start.
    return start + (elapsed - std::trunc(elapsed / length) * length);
}

irr::f32 VirtualTimeline::getStickTimelineTime(irr::f32 now, irr::f32 begin, irr::f32 start,
                                               irr::f32 end)
{
    const irr::f32 time = start + (now - begin);
    // Holds the end once it is reached; a now before begin is not clamped and gives a time below
    // start.
    return time < end ? time : end;
}

int VClipData::build2(const MyCLibraryAnimationClips& library, int ready, int hit, bool adjust)
{
    const MyCLibraryAnimationClips::Clip& r = library.getClip(ready);
    const MyCLibraryAnimationClips::Clip& h = library.getClip(hit);
    const int id = VirtualTimeline::createVirtualClip();
    VirtualTimeline::addClip(id, static_cast<irr::f32>(r.start), static_cast<irr::f32>(r.end),
                             -1.0f, adjust);
    // The library's key is a timeline time, made an offset here. It must not lie below the start,
    // as the unsigned difference would wrap.
    const irr::u32 keyOffset = static_cast<irr::u32>(h.key) - static_cast<irr::u32>(h.start);
    VirtualTimeline::addClip(id, static_cast<irr::f32>(h.start), static_cast<irr::f32>(h.end),
                             static_cast<irr::f32>(keyOffset), true);
    return id;
}

void VClipData::buildAll(const MyCLibraryAnimationClips& library)
{
    struct Row
    {
        int VClipData::*field;
        int ready, hit;
        bool adjust;
    };
    // With false, a smash reports no adjustment until its hit span has passed too; the other
    // strokes report it as soon as the ready span is over.
    static constexpr Row rows[] = {
        {&VClipData::smash, 6, 7, false},
        {&VClipData::smashHigh, 8, 9, false},
        {&VClipData::forehandLow, 10, 11, true},
        {&VClipData::forehandMiddle, 12, 13, true},
        {&VClipData::forehandHigh, 14, 15, true},
        {&VClipData::forehandSliceLow, 22, 23, true},
        {&VClipData::forehandSliceMiddle, 24, 25, true},
        {&VClipData::forehandSliceHigh, 26, 27, true},
        {&VClipData::backhandLow, 16, 17, true},
        {&VClipData::backhandMiddle, 18, 19, true},
        {&VClipData::backhandHigh, 20, 21, true},
        {&VClipData::backhandSliceLow, 28, 29, true},
        {&VClipData::backhandSliceMiddle, 30, 31, true},
        {&VClipData::backhandSliceHigh, 32, 33, true},
    };
    for (const Row& row : rows)
        this->*row.field = build2(library, row.ready, row.hit, row.adjust);
    // The flag is only set here, not tested: a second call would append fourteen more clips.
    built = true;
}

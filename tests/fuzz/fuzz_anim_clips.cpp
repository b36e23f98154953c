// links: game_shell game_match engine platform
// A clip table of arbitrary bytes through the reader; every clip it keeps
// must make a valid timeline span and give in-span stick times, and a whole
// table must build the stroke clips.
#include "base/AnimClipNames.h"
#include "base/MyCLibraryAnimationClips.h"
#include "match/VirtualTimeline.h"

#include "fuzzQuietOutput.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    MyCLibraryAnimationClips library;
    if (!library.read(data, size))
        return 0;
    for (irr::s32 i = 0; i < library.getClipCount(); ++i)
    {
        const MyCLibraryAnimationClips::Clip& clip = library.getClip(i);
        const TimelineMapping span(static_cast<irr::f32>(clip.start),
                                   static_cast<irr::f32>(clip.end),
                                   static_cast<irr::f32>(clip.key - clip.start), true);
        const irr::f32 t = VirtualTimeline::getStickTimelineTime(1e9f, 0.0f, span.start, span.end);
        if (t != span.end || clip.key < clip.start || clip.key > clip.end)
            std::abort();
    }
    if (library.getClipCount() < ANIM_CLIP_COUNT)
        return 0;
    VClipData strokes;
    strokes.buildAll(library);
    if (VirtualTimeline::getLength(strokes.forehandMiddle) <= 0.0f)
        std::abort();
    VirtualTimeline::clearVirtualClips();
    return 0;
}

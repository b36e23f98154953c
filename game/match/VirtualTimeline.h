// Virtual clips: spans of the players' animation timeline joined into one
// clip with a time of its own (a stroke's ready span followed by its hitting
// span), named by negative ids, and the fourteen stroke clips built from the
// clip library.
#pragma once

#include "irrTypes.h"

#include <vector>

class MyCLibraryAnimationClips;

struct TimelineMapping
{
    // start must be below end.
    TimelineMapping(irr::f32 start, irr::f32 end, irr::f32 keyTime, bool adjust);

    irr::f32 length() const { return end - start; }

    irr::f32 start;
    irr::f32 end;
    // The key moment as an offset from start, or -1.
    irr::f32 keyTime;
    // What shouldAdjustPosition reports once a time has passed this span.
    bool adjust;
};

class VirtualTimeline
{
public:
    // A new empty virtual clip: -1 for the first, -2 for the second, ...
    static int createVirtualClip();
    static void addClip(int id, irr::f32 start, irr::f32 end, irr::f32 keyTime, bool adjust);
    static irr::f32 getLength(int id);
    // The first key time, counted from the clip's beginning, or -1.
    static irr::f32 getKeytime(int id);
    // The timeline time of virtual time t; segment becomes the span's
    // position. Past the last span: the last span's end, segment unchanged.
    static irr::f32 getStickTimelineTime(irr::f32 t, int id, int& segment);
    // The adjust flag of the last span that t passed completely; false
    // within the first span.
    static bool shouldAdjustPosition(irr::f32 t, int id);

    static irr::f32 getLoopTimelineTime(irr::f32 now, irr::f32 begin, irr::f32 start, irr::f32 end);
    static irr::f32 getStickTimelineTime(irr::f32 now, irr::f32 begin, irr::f32 start,
                                         irr::f32 end);

    static int getVirtualClipCount() { return static_cast<int>(vclips.size()); }
    // Forgets every virtual clip (a test that built them leaves none behind).
    static void clearVirtualClips() { vclips.clear(); }

private:
    static const std::vector<TimelineMapping>& clip(int id)
    {
        return vclips[static_cast<std::size_t>(-id - 1)];
    }

    static inline std::vector<std::vector<TimelineMapping>> vclips;
};

// The stroke virtual clips, built once per run.
struct VClipData
{
    // Builds the fourteen clips in field order and sets built.
    void buildAll(const MyCLibraryAnimationClips& library);
    // A clip of the ready clip's span (adjust = the flag) and the hit clip's
    // span with its key offset (adjust true); its id.
    static int build2(const MyCLibraryAnimationClips& library, int ready, int hit, bool adjust);

    bool built = false;
    int smash = 0;
    int smashHigh = 0;
    int forehandLow = 0;
    int forehandMiddle = 0;
    int forehandHigh = 0;
    int forehandSliceLow = 0;
    int forehandSliceMiddle = 0;
    int forehandSliceHigh = 0;
    int backhandLow = 0;
    int backhandMiddle = 0;
    int backhandHigh = 0;
    int backhandSliceLow = 0;
    int backhandSliceMiddle = 0;
    int backhandSliceHigh = 0;
};

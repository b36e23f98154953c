/*
 * Turns a strike height into weighted clips and applies such a choice to the character animator. A
 * selector finds the two table heights around the strike and fills a BlendedAnim through
 * addAnimator; setupBlender later converts each entry to a timeline time and hands it to one
 * animator layer. Library clips run from begin and stop at their end, while negative clip ids are
 * resolved by VirtualTimeline.
 */
#include "BlendedAnim.h"

#include "CCharacterAnimator.h"
#include "Environment.h"
#include "ITimelineController.h"
#include "VirtualTimeline.h"

#include "base/MyCLibraryAnimationClips.h"

#include <algorithm>

void BlendedAnim::addAnimator(GROUP group, int clip, irr::f32 weight, irr::f32 ownTime,
                              bool useOwnTime)
{
    std::vector<animSt>& entries = group == PRIMARY ? primary : secondary;
    IRR_ASSERT(entries.size() < MAX_GROUP_ANIMS && "max 4 animators in one group");
    // Adding weight 0.75 to a group holding a single entry of 1 leaves 0.25 and 0.75. The order of
    // calls therefore matters: each new entry shrinks the ones before it.
    for (animSt& entry : entries)
        entry.weight *= 1.0f - weight;
    entries.push_back({clip, weight, ownTime, useOwnTime});
}

// The timeline time of a clip at time t, begin being when the clip started.
static irr::f32 clipTime(int clip, irr::f32 t, irr::f32 begin, int& segment)
{
    if (clip < 0)
        return VirtualTimeline::getStickTimelineTime(t, clip, segment);
    const MyCLibraryAnimationClips* library = Environment::getPlayerAnimClipLibrary();
    IRR_ASSERT(library != nullptr && clip < library->getClipCount());
    const MyCLibraryAnimationClips::Clip& entry = library->getClip(clip);
    const auto start = static_cast<irr::f32>(static_cast<irr::u32>(entry.start));
    const auto end = static_cast<irr::f32>(static_cast<irr::u32>(entry.end));
    // With start 1000, end 1800 and begin 200, t 500 gives 1300, and t 1200 is held at 1800.
    return std::min(end, start + (t - begin));
}

void BlendedAnim::setupBlender(CCharacterAnimator* animator, irr::f32 now, irr::f32 begin,
                               int* segment, bool* adjust) const
{
    int scratchSegment = 0;
    bool scratchAdjust = false;
    if (segment == nullptr)
        segment = &scratchSegment;
    if (adjust == nullptr)
        adjust = &scratchAdjust;

    // The array has room for two full groups, but both together may fill only MAX_ANIMS layers.
    // Secondary entries take the lower layers.
    animSt blendResult[MAX_GROUP_ANIMS * 2];
    std::size_t count = 0;
    for (const animSt& entry : secondary)
    {
        blendResult[count] = entry;
        blendResult[count++].weight *= secondaryWeight;
    }
    for (const animSt& entry : primary)
    {
        blendResult[count] = entry;
        blendResult[count++].weight *= primaryWeight;
    }
    IRR_ASSERT(count <= BlendedAnim::MAX_ANIMS && "blendResult.size() <= BlendedAnim::MAX_ANIMS");

    for (std::size_t k = 0; k < count; ++k)
    {
        const animSt& entry = blendResult[k];
        const irr::f32 t = entry.useOwnTime ? entry.ownTime : now;
        // Only virtual clips write segment and adjust; with several of them the last one wins, and
        // with none the caller's values stay.
        const irr::f32 time = clipTime(entry.clip, t, begin, *segment);
        if (entry.clip < 0)
            *adjust = VirtualTimeline::shouldAdjustPosition(t, entry.clip);
        animator->jumpTo(static_cast<int>(k), static_cast<int>(time));
        animator->setWeight(static_cast<int>(k), entry.weight);
    }
    for (std::size_t k = count; k < MAX_ANIMS; ++k)
        animator->setWeight(static_cast<int>(k), 0.0f);

    // The main clip follows now even if its entry has its own time, and uses a separate segment so
    // that the caller's is not overwritten.
    int mainSegment = 0;
    const irr::f32 mainTime = clipTime(mainClip, now, begin, mainSegment);
    if (irr::scene::ITimelineController* own = animator->getTimelineCtrl())
        own->jumpTo(static_cast<int>(mainTime));
}

bool StrokeAnimSelector::heightCheck(irr::f32 h) const
{
    IRR_ASSERT(!StrokeHeightAnims.empty());
    return h >= StrokeHeightAnims.front().first && h <= StrokeHeightAnims.back().first;
}

int StrokeAnimSelector::getDefault()
{
    return StrokeHeightAnims.front().second;
}

BlendedAnim StrokeAnimSelector::doSelect(Player*, Ball*, void* param)
{
    BlendedAnim answer;
    // param must point to a valid float. A height outside the table gives an answer without
    // entries, for which setupBlender silences every layer.
    const irr::f32 h = *static_cast<const irr::f32*>(param);
    if (!heightCheck(h))
        return answer;
    std::size_t upper = 0;
    while (upper < StrokeHeightAnims.size() && StrokeHeightAnims[upper].first <= h)
        ++upper;
    // The search runs off the end when h equals the last height; stepping back makes that height
    // the upper neighbour, with u at 1.
    if (upper >= StrokeHeightAnims.size())
        upper = StrokeHeightAnims.size() - 1;
    // A table of one height has no neighbour: the clip plays alone.
    const std::size_t lower = upper == 0 ? 0 : upper - 1;
    const irr::f32 span = StrokeHeightAnims[upper].first - StrokeHeightAnims[lower].first;
    irr::f32 u = span > 0.0f ? (h - StrokeHeightAnims[lower].first) / span : 0.0f;
    u = std::clamp(u, 0.0f, 1.0f);
    const int lowClip = StrokeHeightAnims[lower].second;
    const int highClip = StrokeHeightAnims[upper].second;
    // Both branches give the higher clip weight u and the lower 1 - u; they differ in layer order
    // and main clip. For heights 0, 1.2 and 2.4, h 0.9 gives u 0.75: the low clip enters with 1
    // and is scaled to 0.25 when the middle one is added.
    if (u > 0.5f)
    {
        answer.addAnimator(BlendedAnim::PRIMARY, lowClip, 1.0f, 0.0f, false);
        answer.addAnimator(BlendedAnim::PRIMARY, highClip, u, 0.0f, false);
        answer.mainClip = lowClip;
    }
    else
    {
        answer.addAnimator(BlendedAnim::PRIMARY, highClip, 1.0f, 0.0f, false);
        answer.addAnimator(BlendedAnim::PRIMARY, lowClip, 1.0f - u, 0.0f, false);
        answer.mainClip = highClip;
    }
    return answer;
}

SimpleStrokeAnimSelector::SimpleStrokeAnimSelector(int low, int middle, int high)
{
    StrokeHeightAnims = {{0.0f, low}, {1.2f, middle}, {2.4f, high}};
    syncMark = 100000.0f;
}

SingleClipStrokeAnimSelector::SingleClipStrokeAnimSelector(int clip, irr::f32 sync)
{
    // The same clip at both ends means each height between them selects it twice, with weights
    // that sum to 1.
    StrokeHeightAnims = {{0.0f, clip}, {3.0f, clip}};
    syncMark = sync;
}

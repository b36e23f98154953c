// Edits the screens make to the clips their builders bound.
#pragma once

#include "ui/CAnimation2D.h"
#include "ui/UIAnimator.h"

#include <algorithm>
#include <cstddef>
#include <memory>

namespace menuclip
{

// Child channel `index` of the clip, or null.
inline Anim2DChanle* childChannel(CAnimation2D* clip, int index)
{
    if (clip == nullptr || index < 0 ||
        static_cast<std::size_t>(index) >= clip->m_data->ChildChanles.size())
        return nullptr;
    return clip->m_data->ChildChanles[static_cast<std::size_t>(index)].get();
}

// change(state, clip) for every clip the animator has.
template <class Change> void forEachClip(UIWidgetAnimator* animator, Change change)
{
    if (animator == nullptr)
        return;
    for (auto& [state, clip] : animator->m_clips)
        if (clip != nullptr)
            change(state, *clip);
}

// A panel's picture is drawn by a later channel than its heading: the
// heading goes last so that the picture does not cover it.
inline void moveChannelLast(CAnimation2D& clip, int index)
{
    auto& channels = clip.m_data->ChildChanles;
    if (index < 0 || static_cast<std::size_t>(index) >= channels.size())
        return;
    std::unique_ptr<Anim2DChanle> moved = std::move(channels[static_cast<std::size_t>(index)]);
    channels.erase(channels.begin() + index);
    channels.push_back(std::move(moved));
}

// A copy of the clip's channel `index` whose keys show nothing: no frame, no
// text and no painter; a bare key when the clip has no such channel.
inline std::unique_ptr<Anim2DChanle> blankCopy(const CAnimation2D& clip, int index)
{
    const auto& channels = clip.m_data->ChildChanles;
    std::unique_ptr<Anim2DChanle> copy;
    if (index >= 0 && static_cast<std::size_t>(index) < channels.size())
        copy.reset(channels[static_cast<std::size_t>(index)]->Clone());
    else
        copy = std::make_unique<Anim2DChanle>();
    if (copy->Keys.empty())
        copy->Keys.push_back(std::make_unique<Anim2DKey>());
    for (auto& key : copy->Keys)
    {
        key->AFrameIndex = -1;
        key->TextIndex = -1;
        key->ISelfPainterIndex = -1;
    }
    return copy;
}

// Child channel `index`; the channels the clip lacks up to it are added
// blank, so that a screen always has the channel it changes.
inline Anim2DChanle& ensureChannel(CAnimation2D& clip, int index)
{
    while (static_cast<int>(clip.m_data->ChildChanles.size()) <= index)
        clip.m_data->ChildChanles.push_back(blankCopy(clip, -1));
    return *clip.m_data->ChildChanles[static_cast<std::size_t>(index)];
}

// Appends copies of the pattern channel drawing painters 1 to `last`, so
// that a panel's placing channels draw one painter each.
inline void appendPainterCopies(CAnimation2D& clip, const Anim2DChanle& pattern, int last)
{
    std::unique_ptr<Anim2DChanle> source(pattern.Clone());
    for (int n = 1; n <= last; ++n)
    {
        std::unique_ptr<Anim2DChanle> copy(source->Clone());
        for (auto& key : copy->Keys)
            key->ISelfPainterIndex = n;
        clip.m_data->ChildChanles.push_back(std::move(copy));
    }
}

// Puts the channel in as child `index` (at the end when past it).
inline Anim2DChanle& insertChannel(CAnimation2D& clip, int index,
                                   std::unique_ptr<Anim2DChanle> channel)
{
    auto& channels = clip.m_data->ChildChanles;
    const std::size_t at = std::min(static_cast<std::size_t>(std::max(index, 0)), channels.size());
    return **channels.insert(channels.begin() + static_cast<std::ptrdiff_t>(at),
                             std::move(channel));
}

// A text in font `font` appended to every clip's text list (a button's
// label, drawn by the clip's label channel).
inline void addText(UIWidgetAnimator* animator, int font, int text)
{
    forEachClip(animator, [=](int, CAnimation2D& clip) { clip.m_texts.emplace_back(font, text); });
}

} // namespace menuclip

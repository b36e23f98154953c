// Edits the screens make to the clips their builders bound.
#pragma once

#include "ui/CAnimation2D.h"
#include "ui/UIAnimator.h"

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

} // namespace menuclip

/*
 * Keeps a list of video modes in the order they were added, duplicates included, with the
 * desktop's own mode beside it. Both lookups by index go through isListed, so an index outside the
 * list gives a default-built dimension or depth 0 instead of an out-of-range read.
 */
#include "CVideoModeList.h"

namespace irr::video
{

s32 CVideoModeList::getVideoModeCount() const
{
    return static_cast<s32>(VideoModes.size());
}

bool CVideoModeList::isListed(s32 index) const
{
    return index >= 0 && static_cast<u32>(index) < VideoModes.size();
}

core::dimension2d<s32> CVideoModeList::getVideoModeResolution(s32 index) const
{
    return isListed(index) ? VideoModes[static_cast<u32>(index)].size : core::dimension2d<s32>();
}

s32 CVideoModeList::getVideoModeDepth(s32 index) const
{
    return isListed(index) ? VideoModes[static_cast<u32>(index)].depth : 0;
}

const core::dimension2d<s32>& CVideoModeList::getDesktopResolution() const
{
    return Desktop;
}

s32 CVideoModeList::getDesktopDepth() const
{
    return DesktopDepth;
}

void CVideoModeList::addMode(const core::dimension2d<s32>& resolution, s32 depth)
{
    VideoModes.push_back({resolution, depth});
}

void CVideoModeList::setDesktop(s32 depth, const core::dimension2d<s32>& resolution)
{
    DesktopDepth = depth;
    Desktop = resolution;
}

} // namespace irr::video

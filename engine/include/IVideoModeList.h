// The list of video modes a device offers.
#pragma once

#include "IReferenceCounted.h"
#include "dimension2d.h"

namespace irr::video
{

class IVideoModeList : public virtual IReferenceCounted
{
public:
    virtual s32 getVideoModeCount() const = 0;
    // 0 by 0 for an index outside the list.
    virtual core::dimension2d<s32> getVideoModeResolution(s32 index) const = 0;
    // 0 for an index outside the list.
    virtual s32 getVideoModeDepth(s32 index) const = 0;
    virtual const core::dimension2d<s32>& getDesktopResolution() const = 0;
    virtual s32 getDesktopDepth() const = 0;

    virtual ~IVideoModeList() = default;
};

} // namespace irr::video

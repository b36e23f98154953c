// A video mode list held by value; the device never adds a mode to it.
#pragma once

#include "IVideoModeList.h"
#include "irrArray.h"

namespace irr::video
{

class CVideoModeList : public IVideoModeList
{
public:
    s32 getVideoModeCount() const override;
    core::dimension2d<s32> getVideoModeResolution(s32 index) const override;
    s32 getVideoModeDepth(s32 index) const override;
    const core::dimension2d<s32>& getDesktopResolution() const override;
    s32 getDesktopDepth() const override;

    void addMode(const core::dimension2d<s32>& resolution, s32 depth);
    void setDesktop(s32 depth, const core::dimension2d<s32>& resolution);

private:
    struct SVideoMode
    {
        core::dimension2d<s32> size;
        s32 depth;
    };

    bool isListed(s32 index) const;

    core::array<SVideoMode> VideoModes;
    core::dimension2d<s32> Desktop;
    s32 DesktopDepth = 0;
};

} // namespace irr::video

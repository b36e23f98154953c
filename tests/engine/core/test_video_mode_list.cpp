/*
 * Checks that a video mode list answers with zero depth and zero size where it has no entry,
 * instead of failing. The desktop mode is stored apart from the listed modes, so setting it leaves
 * the count alone.
 */
#include "CVideoModeList.h"

#include <gtest/gtest.h>

using namespace irr;

namespace
{

TEST(VideoModeList, EmptyListAnswersZeroForEveryIndex)
{
    const video::CVideoModeList modes;
    EXPECT_EQ(modes.getVideoModeCount(), 0);
    // Covers a negative index, the first slot of an empty list and indices far past its end.
    for (s32 index : {-1, 0, 1, 100})
    {
        EXPECT_EQ(modes.getVideoModeDepth(index), 0) << index;
        EXPECT_EQ(modes.getVideoModeResolution(index), core::dimension2d<s32>(0, 0)) << index;
    }
    EXPECT_EQ(modes.getDesktopResolution(), core::dimension2d<s32>(0, 0));
    EXPECT_EQ(modes.getDesktopDepth(), 0);
}

TEST(VideoModeList, ListedModesAndDesktop)
{
    video::CVideoModeList modes;
    modes.addMode(core::dimension2d<s32>(480, 320), 16);
    modes.setDesktop(32, core::dimension2d<s32>(960, 640));
    EXPECT_EQ(modes.getVideoModeCount(), 1);
    EXPECT_EQ(modes.getVideoModeDepth(0), 16);
    EXPECT_EQ(modes.getVideoModeResolution(0), core::dimension2d<s32>(480, 320));
    // Index 1 equals the count and is already out of range.
    EXPECT_EQ(modes.getVideoModeDepth(1), 0);
    EXPECT_EQ(modes.getDesktopDepth(), 32);
    EXPECT_EQ(modes.getDesktopResolution(), core::dimension2d<s32>(960, 640));
}

} // namespace

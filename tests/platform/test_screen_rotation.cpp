/*
 * Checks the map from window points to the portrait view's points, and the turn that shows the
 * framebuffer in a landscape window. A table gives worked points, edges included; two sweeps then
 * compare the map with the game's own landscape map and with the framebuffer pixel shown at each
 * place. View points count down from the top, framebuffer rows up from the bottom.
 */
#include "platform/ScreenRotation.h"

#include <gtest/gtest.h>

#include <cmath>

using platform::ScreenRotation;
using platform::viewFromWindow;
using platform::ViewPoint;

namespace
{

struct TouchCase
{
    ScreenRotation rotation;
    irr::s32 scale;
    irr::f32 windowX, windowY;
    ViewPoint view;
};

constexpr ScreenRotation r90 = ScreenRotation::Rotation90;
constexpr ScreenRotation r270 = ScreenRotation::Rotation270;

// At rotation 90 the view point is (320 - y / scale, x / scale): window (40, 20) at scale 2 gives
// (310, 20). At 270 it is (y / scale, 480 - x / scale): (920, 20) at scale 2 gives (10, 20).
// Points outside are held to the edge first, so (-30, 700) counts as (0, 640) and gives (0, 0).
constexpr TouchCase touchCases[] = {
    {r90, 1, 0, 0, {320, 0}},
    {r90, 1, 479, 319, {1, 479}},
    {r90, 1, 20, 10, {310, 20}},
    {r90, 1, 240, 160, {160, 240}},
    {r90, 2, 0, 0, {320, 0}},
    {r90, 2, 40, 20, {310, 20}},
    {r90, 2, 959, 639, {0.5f, 479.5f}},
    {r90, 2, 480, 320, {160, 240}},
    {r270, 1, 0, 0, {0, 480}},
    {r270, 1, 460, 10, {10, 20}},
    {r270, 1, 479, 319, {319, 1}},
    {r270, 2, 920, 20, {10, 20}},
    {r270, 2, 480, 320, {160, 240}},
    // Off the window (a drag that left it) stays on the screen's edge.
    {r90, 2, -30, 700, {0, 0}},
    {r90, 1, 600, -5, {320, 480}},
    {r270, 2, 2000, -1, {0, 0}},
    // Portrait: the window shows the view itself.
    {ScreenRotation::Portrait, 1, 10, 20, {10, 20}},
    {ScreenRotation::Portrait, 2, 639, 959, {319.5f, 479.5f}},
    {ScreenRotation::Portrait, 2, 700, -4, {320, 0}},
};

// The game's own map from view points to its 480 x 320 landscape points.
ViewPoint gamePoint(ScreenRotation rotation, ViewPoint view)
{
    // Undoes the turn: at 270 the view point (10, 20) comes back as (460, 10).
    if (rotation == r270)
        return {480 - view.y, view.x};
    return {view.y, 320 - view.x};
}

} // namespace

TEST(ScreenRotation, WindowPointsMapToViewPointsAtScaleOneAndTwo)
{
    for (const TouchCase& c : touchCases)
    {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.rotation) << " scale " << c.scale
                                        << " window (" << c.windowX << ", " << c.windowY << ")");
        ViewPoint view = viewFromWindow(c.rotation, c.scale, c.windowX, c.windowY);
        EXPECT_FLOAT_EQ(view.x, c.view.x);
        EXPECT_FLOAT_EQ(view.y, c.view.y);
    }
}

TEST(ScreenRotation, GameSeesTheWindowPointDividedByTheScale)
{
    // Portrait is left out, as gamePoint() knows the two landscape turns alone.
    for (ScreenRotation rotation : {r90, r270})
        for (irr::s32 scale : {1, 2, 3})
            for (irr::f32 x = 0; x < 480.0f * scale; x += 37)
                for (irr::f32 y = 0; y < 320.0f * scale; y += 29)
                {
                    ViewPoint game = gamePoint(rotation, viewFromWindow(rotation, scale, x, y));
                    ASSERT_NEAR(game.x, x / scale, 1e-3);
                    ASSERT_NEAR(game.y, y / scale, 1e-3);
                }
}

TEST(ScreenRotation, TouchOnAShownPixelLandsOnThatFramebufferPixel)
{
    for (ScreenRotation rotation : {r90, r270})
        for (irr::s32 scale : {1, 2})
            for (irr::s32 x = 0; x < 480; x += 7)
                for (irr::s32 y = 0; y < 320; y += 5)
                {
                    platform::PixelPosition shown = platform::framebufferPixelAt(rotation, x, y);
                    // The centre of that pixel's block in the window.
                    ViewPoint view = viewFromWindow(rotation, scale, x * scale + scale / 2.0f,
                                                    y * scale + scale / 2.0f);
                    // The pixel's centre is used because a corner can map to 320, one past the
                    // last column. At rotation 90 and scale 1, pixel (0, 0) has its centre at view
                    // (319.5, 0.5), which floors to column 319 and row 479 - 0.
                    platform::PixelPosition touched{static_cast<irr::s32>(std::floor(view.x)),
                                                    479 -
                                                        static_cast<irr::s32>(std::floor(view.y))};
                    ASSERT_EQ(touched, shown) << x << ", " << y;
                }
}

TEST(ScreenRotation, OnlyTwoSeventyTurnsTheOtherWay)
{
    EXPECT_EQ(platform::rotationFromDegrees(270.0f), r270);
    EXPECT_EQ(platform::rotationFromDegrees(90.0f), r90);
    EXPECT_EQ(platform::rotationFromDegrees(0.0f), r90);
    // NaN equals nothing, itself included, so it has to end in the same default as 0.
    EXPECT_EQ(platform::rotationFromDegrees(NAN), r90);
}

#include "EventPrinting.h"

#include "platform/WindowLayout.h"

#include <gtest/gtest.h>

using platform::PictureArea;
using platform::ScaleChoice;
using platform::ScreenRotation;
using platform::ViewPoint;

TEST(WindowLayout, ScaleIsTheLargestThatFitsTheUsableBounds)
{
    struct Case
    {
        irr::s32 width, height, requested;
        ScaleChoice expected;
    };
    const Case cases[] = {
        // The default: the largest that fits, at least 1.
        {1920, 1040, 0, {3, false}}, // full HD less a panel: 1440 x 960
        {1920, 960, 0, {3, false}},  // exactly 320 x 3 high
        {1920, 959, 0, {2, false}},  // one pixel short
        {1366, 728, 0, {2, false}},  // a small laptop
        {1440, 2000, 0, {3, false}}, // the width decides
        {3840, 2100, 0, {6, false}}, // 4K
        {7680, 4320, 0, {8, false}}, // never beyond the largest scale
        {400, 300, 0, {1, false}},   // smaller than the picture: 1 all the same
        {0, 0, 0, {1, false}},       // bounds SDL could not give
        // Asked for: kept when it fits, lowered when it does not.
        {1920, 1040, 2, {2, false}},
        {1920, 1040, 3, {3, false}},
        {1920, 1040, 5, {3, true}},
        {1366, 728, 8, {2, true}},
        {400, 300, 2, {1, true}},
        {400, 300, 1, {1, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::chooseWindowScale(c.width, c.height, c.requested), c.expected)
            << c.width << " x " << c.height << ", asked " << c.requested;
}

TEST(WindowLayout, APortraitWindowKeepsItsScaleOnlyWhereItFits)
{
    struct Case
    {
        ScreenRotation rotation;
        irr::s32 width, height, landscape, expected;
    };
    const Case cases[] = {
        // 1280 x 800: landscape 960 x 640 fits, portrait 640 x 960 would not.
        {ScreenRotation::Portrait, 1280, 800, 2, 1},
        {ScreenRotation::Rotation90, 1280, 800, 2, 2},
        {ScreenRotation::Rotation270, 1280, 800, 2, 2},
        // Full HD less a panel: 1440 x 960 landscape, 640 x 960 portrait.
        {ScreenRotation::Portrait, 1920, 1040, 3, 2},
        {ScreenRotation::Portrait, 1920, 1040, 2, 2},
        {ScreenRotation::Portrait, 1920, 1040, 1, 1},
        // A tall screen keeps the landscape scale, never more.
        {ScreenRotation::Portrait, 1200, 1920, 3, 3},
        {ScreenRotation::Portrait, 3840, 2100, 6, 4},
        // Too small for either: 1 all the same.
        {ScreenRotation::Portrait, 400, 300, 1, 1},
        {ScreenRotation::Rotation90, 400, 300, 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::windowScaleFor(c.rotation, c.width, c.height, c.landscape), c.expected)
            << c.width << " x " << c.height << ", landscape " << c.landscape << ", rotation "
            << static_cast<int>(c.rotation);
}

TEST(WindowLayout, PictureIsCentredAtTheLargestWholeScale)
{
    struct Case
    {
        irr::s32 width, height;
        PictureArea expected;
    };
    const Case cases[] = {
        {960, 640, {0, 0, 2}},      // the scale 2 window itself
        {480, 320, {0, 0, 1}},      // the scale 1 window
        {1920, 1080, {240, 60, 3}}, // fullscreen, bars on all sides
        {1280, 800, {160, 80, 2}},  // bars at the sides and top and bottom
        {1440, 960, {0, 0, 3}},     // wide and high enough exactly
        {1440, 900, {240, 130, 2}}, // the height decides
        {1000, 1000, {20, 180, 2}}, // a square window: bars above and below
        {300, 200, {-90, -60, 1}},  // too small: the middle shows
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::pictureAreaFor(c.width, c.height), c.expected)
            << c.width << " x " << c.height;
    // The portrait picture of 320 x 480.
    const Case portrait[] = {
        {640, 960, {0, 0, 2}},      // the scale 2 portrait window
        {960, 640, {320, 80, 1}},   // a landscape window: bars on all sides
        {1920, 1080, {640, 60, 2}}, // fullscreen
    };
    for (const Case& c : portrait)
        EXPECT_EQ(platform::pictureAreaFor(c.width, c.height, platform::ScreenRotation::Portrait),
                  c.expected)
            << "portrait " << c.width << " x " << c.height;
}

TEST(WindowLayout, WindowPointsReachTheViewThroughTheLetterbox)
{
    struct Case
    {
        irr::s32 width, height;
        irr::f32 x, y;
        ViewPoint expected; // at rotation 90
    };
    const Case cases[] = {
        // The picture's centre is the view's centre at any size.
        {960, 640, 480, 320, {160, 240}},
        {1920, 1080, 960, 540, {160, 240}},
        // The picture's top left corner: view x 320 (the portrait's right), y 0.
        {1920, 1080, 240, 60, {320, 0}},
        {1280, 800, 160, 80, {320, 0}},
        // One picture point right and down of the corner, at scale 3.
        {1920, 1080, 243, 63, {319, 1}},
        // The bars: the nearest edge of the view.
        {1920, 1080, 10, 540, {160, 0}},
        {1920, 1080, 1900, 540, {160, 480}},
        {1920, 1080, 960, 5, {320, 240}},
    };
    for (const Case& c : cases)
    {
        PictureArea area = platform::pictureAreaFor(c.width, c.height);
        EXPECT_EQ(platform::viewFromWindow(ScreenRotation::Rotation90, area, c.x, c.y), c.expected)
            << c.width << " x " << c.height << " at " << c.x << ", " << c.y;
    }
}

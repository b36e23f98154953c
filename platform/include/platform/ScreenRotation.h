// The phone's screen is a portrait view of 320 x 480 points (one pixel per
// point in the screen framebuffer); the game is played on it turned to
// landscape, 480 x 320. These maps are the one place that knows how the two
// are turned into each other: the presenter, the screenshot and the touch
// input all use them.
#pragma once

#include <irrTypes.h>

namespace platform
{

constexpr irr::s32 ViewWidth = 320;
constexpr irr::s32 ViewHeight = 480;
constexpr irr::s32 LandscapeWidth = ViewHeight;
constexpr irr::s32 LandscapeHeight = ViewWidth;

// The landscape rotation of the game's screen: 90 (the default) or 270 degrees.
// Portrait: the view shown unrotated in a portrait window, while a screen
// drawn for the portrait view (the promotion module) is up.
enum class ScreenRotation
{
    Rotation90,
    Rotation270,
    Portrait
};

// The picture as the window shows it: 480 x 320 turned to landscape, or
// 320 x 480 in portrait.
struct PictureSize
{
    irr::s32 width;
    irr::s32 height;
    bool operator==(const PictureSize&) const = default;
};
PictureSize pictureSize(ScreenRotation rotation);

// 270 stays 270; every other value is treated as 90.
ScreenRotation rotationFromDegrees(irr::f32 degrees);

struct ViewPoint
{
    irr::f32 x;
    irr::f32 y;
    bool operator==(const ViewPoint&) const = default;
};

struct PixelPosition
{
    irr::s32 x;
    irr::s32 y;
    bool operator==(const PixelPosition&) const = default;
};

// A landscape point (origin top left, as the player sees the screen) to the
// portrait view point shown there (origin top left of the portrait view); in
// portrait the point itself.
ViewPoint viewFromLandscape(ScreenRotation rotation, irr::f32 x, irr::f32 y);

// A window point of a landscape window drawn at an integer scale to the view
// point under it, clamped to the view: a touch never lies off the screen.
ViewPoint viewFromWindow(ScreenRotation rotation, irr::s32 scale, irr::f32 x, irr::f32 y);

// The screen framebuffer pixel (GL's origin, bottom left) shown at a landscape
// pixel (origin top left).
PixelPosition framebufferPixelAt(ScreenRotation rotation, irr::s32 x, irr::s32 y);

} // namespace platform

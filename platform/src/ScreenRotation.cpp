/*
 * Converts points between the landscape picture, the window and the upright portrait view, which
 * is the space touches use.
 */
#include "platform/ScreenRotation.h"

#include <algorithm>
#include <cmath>

namespace platform
{

ScreenRotation rotationFromDegrees(irr::f32 degrees)
{
    // Anything but exactly 270, even 0, gives Rotation90; Portrait is never returned.
    return degrees == 270.0f ? ScreenRotation::Rotation270 : ScreenRotation::Rotation90;
}

PictureSize pictureSize(ScreenRotation rotation)
{
    if (rotation == ScreenRotation::Portrait)
        return {ViewWidth, ViewHeight};
    return {LandscapeWidth, LandscapeHeight};
}

ViewPoint viewFromLandscape(ScreenRotation rotation, irr::f32 x, irr::f32 y)
{
    if (rotation == ScreenRotation::Portrait)
        return {x, y};
    if (rotation == ScreenRotation::Rotation270)
        return {y, ViewHeight - x};
    // In a 320 by 480 view, landscape 100,50 becomes 270,100 here and 50,380 under Rotation270.
    return {ViewWidth - y, x};
}

ViewPoint viewFromWindow(ScreenRotation rotation, irr::s32 scale, irr::f32 x, irr::f32 y)
{
    irr::f32 divisor = scale > 0 ? static_cast<irr::f32>(scale) : 1.0f;
    ViewPoint point = viewFromLandscape(rotation, x / divisor, y / divisor);
    // clamp() would let a NaN through, so such points become the origin.
    if (!std::isfinite(point.x) || !std::isfinite(point.y))
        return {0.0f, 0.0f};
    point.x = std::clamp(point.x, 0.0f, static_cast<irr::f32>(ViewWidth));
    point.y = std::clamp(point.y, 0.0f, static_cast<irr::f32>(ViewHeight));
    return point;
}

PixelPosition framebufferPixelAt(ScreenRotation rotation, irr::s32 x, irr::s32 y)
{
    // The pixel's centre is turned, not its corner: for y = 0 that gives column 319 (319.5 rounded
    // down), not 320. GL counts rows from the bottom, hence the flip below.
    ViewPoint centre = viewFromLandscape(rotation, x + 0.5f, y + 0.5f);
    auto column = static_cast<irr::s32>(std::floor(centre.x));
    auto row = static_cast<irr::s32>(std::floor(centre.y));
    return {column, ViewHeight - 1 - row};
}

} // namespace platform

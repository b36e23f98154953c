/*
 * Whole-number window arithmetic: how many times a picture fits into a space, and where it then
 * sits. largestFit is the base for both the scale choices and the centred picture areas.
 * shownPicture bundles size, rotation, area and pixel density, and the view conversions read that
 * bundle to turn a window point back into a view point.
 */
#include "platform/WindowLayout.h"

#include <algorithm>

namespace platform
{

static irr::s32 largestFit(irr::s32 width, irr::s32 height,
                           PictureSize picture = {LandscapeWidth, LandscapeHeight})
{
    // Integer division drops the remainder, and the tighter side decides. A 480 by 320 picture in
    // 1000 by 700 gives min(2, 2) = 2.
    irr::s32 fit = std::min(width / picture.width, height / picture.height);
    // A space smaller than the picture divides to 0; the lower bound keeps the scale usable as a
    // factor.
    return std::clamp(fit, 1, MaximumScale);
}

ScaleChoice chooseWindowScale(irr::s32 usableWidth, irr::s32 usableHeight, irr::s32 requested)
{
    irr::s32 fit = largestFit(usableWidth, usableHeight);
    // Zero or a negative request means no preference, so taking the largest fit is not flagged as
    // a reduction.
    if (requested <= 0)
        return {fit, false};
    if (requested > fit)
        return {fit, true};
    return {requested, false};
}

irr::s32 windowScaleFor(ScreenRotation rotation, irr::s32 usableWidth, irr::s32 usableHeight,
                        irr::s32 landscapeScale)
{
    return std::min(std::max(landscapeScale, 1),
                    largestFit(usableWidth, usableHeight, pictureSize(rotation)));
}

PictureArea pictureAreaFor(irr::s32 windowWidth, irr::s32 windowHeight)
{
    irr::s32 scale = largestFit(windowWidth, windowHeight);
    return {(windowWidth - LandscapeWidth * scale) / 2,
            (windowHeight - LandscapeHeight * scale) / 2, scale};
}

PictureArea pictureAreaFor(irr::s32 windowWidth, irr::s32 windowHeight, ScreenRotation rotation)
{
    const PictureSize picture = pictureSize(rotation);
    irr::s32 scale = largestFit(windowWidth, windowHeight, picture);
    // Halving the leftover centres the picture. When the window is smaller than the picture the
    // offset goes negative: width 400 for a 480 picture at scale 1 gives -40.
    return {(windowWidth - picture.width * scale) / 2, (windowHeight - picture.height * scale) / 2,
            scale};
}

ViewPoint viewFromWindow(ScreenRotation rotation, const PictureArea& area, irr::f32 x, irr::f32 y)
{
    return viewFromWindow(rotation, area.scale, x - static_cast<irr::f32>(area.x),
                          y - static_cast<irr::f32>(area.y));
}

ShownPicture shownPicture(irr::s32 width, irr::s32 height, ScreenRotation rotation,
                          irr::f32 pixelsPerPoint)
{
    return {width, height, rotation, pictureAreaFor(width, height, rotation),
            pixelsPerPoint > 0.0f ? pixelsPerPoint : 1.0f};
}

ShownPicture openingPicture(irr::s32 scale)
{
    const irr::s32 whole = std::clamp(scale, 1, MaximumScale);
    return shownPicture(LandscapeWidth * whole, LandscapeHeight * whole,
                        ScreenRotation::Rotation90);
}

ViewPoint viewFromDrawable(const ShownPicture& shown, irr::f32 x, irr::f32 y)
{
    return viewFromWindow(shown.rotation, shown.area, x, y);
}

ViewPoint viewFromWindow(const ShownPicture& shown, irr::f32 x, irr::f32 y)
{
    // Window points become drawable pixels first, because the area is measured in pixels: 10
    // points at density 2 are pixel 20.
    return viewFromDrawable(shown, x * shown.pixelsPerPoint, y * shown.pixelsPerPoint);
}

} // namespace platform

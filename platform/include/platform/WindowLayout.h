// Where the 480 x 320 picture goes on the desktop: the window's integer scale
// for a display, and the letterbox that centres the picture, scaled by the
// largest integer that fits, in a window of any size (a fullscreen one, or a
// window a tiling desktop resized). Pure functions of the sizes, so that the
// presenter and the touch input cannot disagree.
#pragma once

#include "platform/ScreenRotation.h"

#include <irrTypes.h>

namespace platform
{

constexpr irr::s32 MaximumScale = 8;

struct ScaleChoice
{
    irr::s32 scale;
    bool lowered; // the scale asked for did not fit
    bool operator==(const ScaleChoice&) const = default;
};

// The largest scale up to MaximumScale whose window fits the usable bounds,
// at least 1; `requested` 0 asks for that largest scale, any other value is
// kept when it fits and lowered to the largest that does when it does not.
ScaleChoice chooseWindowScale(irr::s32 usableWidth, irr::s32 usableHeight, irr::s32 requested);

// The window's scale for the picture of a rotation: the landscape scale, or
// a smaller one where that picture would not fit the usable bounds (a
// portrait window is half again as high as a landscape one is wide).
// Turning back to landscape gives the landscape scale again.
irr::s32 windowScaleFor(ScreenRotation rotation, irr::s32 usableWidth, irr::s32 usableHeight,
                        irr::s32 landscapeScale);

// The picture's place in a window, in window pixels: its top left corner and
// its scale. Outside it the window is black.
struct PictureArea
{
    irr::s32 x;
    irr::s32 y;
    irr::s32 scale;
    bool operator==(const PictureArea&) const = default;
};

// Centred at the largest integer scale that fits, at least 1 (a window
// smaller than 480 x 320 shows the picture's middle).
PictureArea pictureAreaFor(irr::s32 windowWidth, irr::s32 windowHeight);
// The same for the picture of a rotation (320 x 480 in portrait).
PictureArea pictureAreaFor(irr::s32 windowWidth, irr::s32 windowHeight, ScreenRotation rotation);

// A window point to the view point under it, through the letterbox and the
// rotation; points on the black bars go to the nearest edge of the view.
ViewPoint viewFromWindow(ScreenRotation rotation, const PictureArea& area, irr::f32 x, irr::f32 y);

// The picture a window shows: its drawable's size in pixels as the window
// system really made it (which can differ from the size SDL asked for or
// reports, as when no window manager answers a fullscreen request), the
// rotation, the picture's place in those pixels, and how many pixels make
// one window point (SDL gives mouse positions in points). The presenter
// draws by it and the clicks map through the one last shown, so that each
// lands where the player sees it.
struct ShownPicture
{
    irr::s32 width;
    irr::s32 height;
    ScreenRotation rotation;
    PictureArea area;
    irr::f32 pixelsPerPoint;
    bool operator==(const ShownPicture&) const = default;
};

// The picture centred at the largest whole scale that fits the drawable.
ShownPicture shownPicture(irr::s32 width, irr::s32 height, ScreenRotation rotation,
                          irr::f32 pixelsPerPoint = 1.0f);
// The opening window's picture: landscape, filling 480 x 320 times `scale`.
ShownPicture openingPicture(irr::s32 scale);

// A point of the drawable, in pixels, to the view point shown under it.
ViewPoint viewFromDrawable(const ShownPicture& shown, irr::f32 x, irr::f32 y);
// A window point, in points (SDL's mouse positions), to the view point shown under it.
ViewPoint viewFromWindow(const ShownPicture& shown, irr::f32 x, irr::f32 y);

} // namespace platform

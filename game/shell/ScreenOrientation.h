// How the driver's own 2D drawing is turned for the landscape screen.
#pragma once

#include "EOrthoOrientation.h"

namespace irr::video
{
class IVideoDriver;
}

// The orientation under which the driver's 2D drawing (GUI text, images,
// rectangles) lands where the sprite pass and the touches put the same game
// point: +90 degrees for a screen turned by 90, -90 for one turned by 270.
// Turning the picture by -90 at 90 degrees, as the phone's start-up did, shows
// that drawing upside down against everything else on the screen.
irr::video::E_ORTHO_ORIENTATION orthoOrientationFor(float screenRotation);

// Gives the driver the orientation for the current SCREEN_ROT; nothing
// without a driver.
void applyScreenOrientation(irr::video::IVideoDriver* driver);

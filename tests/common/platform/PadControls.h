// The match's on-screen controls of the first court's layout as the desktop's
// thumbs get them, for either hand (0: the pad on the left).
#pragma once

#include "platform/DesktopThumbs.h"

inline platform::MatchControls padControls(int handType = 0)
{
    platform::MatchControls controls;
    controls.scheme = platform::MatchControls::Scheme::Pad;
    controls.padCentre =
        handType == 0 ? platform::ViewPoint{65, 245} : platform::ViewPoint{415, 245};
    controls.padReach = 44;
    controls.strokeCentre =
        handType == 0 ? platform::ViewPoint{360, 205} : platform::ViewPoint{120, 205};
    controls.swipeLength = 40;
    controls.pauseButton = {460, 20};
    return controls;
}

// Where the match's on-screen controls are, for the platform's desktop thumbs
// (keys and a gamepad held on them as a phone's fingers).
#pragma once

#include "platform/DesktopThumbs.h"

class VisualKeyboard;

// The drawn pad's rim, from its centre: a thumb at the rim pulls it all the way.
constexpr float kDesktopPadReach = 44.0f;
// Far enough for one move to count as a swipe, short enough to stay on the
// stroke area.
constexpr float kDesktopSwipeLength = 40.0f;

// No scheme while the controls take no touches (disabled, hidden); otherwise
// the pad's centre for the current hand type (the centre of the layout's pad
// rectangle), the stroke area's centre and the pause button, in screen pixels.
platform::MatchControls desktopMatchControls(const VisualKeyboard& controls);

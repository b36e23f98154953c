// The system's activity indicator over the game's own view: the one the
// platform state puts on screen (the title screen while it loads, the
// social link while it waits), drawn at its frame in the view's portrait
// points, started, over whatever the frame holds. The window's user
// interaction, also kept in the platform state, says whether the window's
// touches and keys reach anything at all.
#pragma once

#include "platform/toolkit/Geometry.h"

namespace gameindicator
{

// Shows, moves or removes the indicator as the platform state says; once a
// frame.
void follow();
bool shown();
// The frame the indicator is drawn at, in portrait view points.
toolkit::Rect frame();
// Over the frame just drawn; the video driver's record of GL state is made
// true again afterwards.
void draw(double time);
// False while the window takes no touch and no key.
bool windowTakesInput();
// Gone at once, with no trace in the platform state.
void drop();

} // namespace gameindicator

// The system's alert over the game's own view: the one the platform state
// holds while the promotion module is closed (the social link's failure).
// It is drawn the way up the game is, in landscape, over the game's frame;
// while it shows it takes the touches that begin and the keys, and its
// button dismisses it.
#pragma once

#include "platform/toolkit/Touch.h"

namespace platform
{
struct MenuKeys;
} // namespace platform

namespace gamealert
{

// Shows or drops the alert as the platform state says; once a frame.
void follow();
bool shown();
// Over the frame just drawn; the video driver's record of GL state is made
// true again afterwards.
void draw(double time);
// A touch at the view's portrait point: false when no alert shows, or for
// the later phases of a touch that did not begin on it.
bool touch(toolkit::TouchPhase phase, float x, float y, int tapCount);
// Enter and Escape tap its button.
void listKeys(platform::MenuKeys& keys);
// Gone at once, with no trace in the platform state.
void drop();

} // namespace gamealert

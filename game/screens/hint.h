// The loading screen's hints: a title, a text and a picture of the match
// controls, one of four chosen at random each time a loading screen starts.
#pragma once

namespace hint
{

// Fills the hint's text id, title id (both of "STR_Menu_FULL") and its
// picture frame of the help sheet; returns the hint's index, 0 to 3.
int getLoadingHint(int& text, int& title, int& frame);

} // namespace hint

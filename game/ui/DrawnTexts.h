// What the sprite fonts drew in the frame drawn last, for a test to read
// beside the screenshot (shell/DrawnTextsFile writes it): where each text's
// glyphs stand on the screen, its colour and its words. Nothing is kept
// unless a run asks for it.
#pragma once

#include "UTF16String.h"

#include "platform/FrameRecord.h"

namespace drawntexts
{

struct DrawnText
{
    // The glyphs' cells in screen points, inside the clip they were drawn
    // with (x1, y1 past the last pixel).
    int x0, y0, x1, y1;
    // The font's sprite index and the ARGB colour its glyphs were tinted by.
    int font;
    unsigned colour;
    UTF16String words;
};

// The sprite fonts' texts of the frame drawn last.
platform::FrameRecord<DrawnText>& record();

} // namespace drawntexts

// What the toolkit's text engine drew in the frame drawn last, for a test to
// read beside the screenshot, as the sprite fonts' texts are: where each
// line's glyphs stand in the window's points, its colour and its words.
// Nothing is kept unless a run asks for it.
#pragma once

#include "platform/FrameRecord.h"
#include "platform/toolkit/Geometry.h"

#include <string>

namespace toolkit::textrecord
{

struct RecordedText
{
    // The glyphs' quads inside the clip they were drawn with, in the
    // window's points (the drawing's translation applied).
    Rect box;
    // The colour the glyphs were drawn in, the drawing's alpha applied.
    Color color;
    float size = 0;
    std::string utf8;
};

// The toolkit's texts of the frame drawn last.
platform::FrameRecord<RecordedText>& record();

} // namespace toolkit::textrecord

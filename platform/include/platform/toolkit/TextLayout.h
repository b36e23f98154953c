// Text measured and laid out in a box, as the pages size their labels and
// text views: the text wraps at words into lines no wider than the box (a
// line break always breaks; a word wider than the box is cut), and as many
// lines as the box's height holds are kept, at least one. With tail
// truncation the last kept line ends in an ellipsis when text was left out;
// with word wrapping or clipping what does not fit is dropped. The size is
// the widest kept line by the lines' height, rounded up to whole points.
#pragma once

#include "platform/toolkit/Font.h"
#include "platform/toolkit/Geometry.h"
#include "platform/toolkit/Label.h"

#include <string>
#include <string_view>
#include <vector>

namespace toolkit
{

struct TextBlock
{
    std::vector<std::u32string> lines;
    Size size;
    float lineHeight = 0;
};

TextBlock layoutText(std::string_view utf8, const Font& font, Size box, LineBreak mode);
Size measureText(std::string_view utf8, const Font& font, Size box, LineBreak mode);

// The longest start of the line that, followed by an ellipsis, fits the
// width, with the ellipsis; the line itself when it fits whole (the text
// engine's truncateTail).
std::u32string truncateTail(std::u32string_view line, const Font& font, float width);

} // namespace toolkit

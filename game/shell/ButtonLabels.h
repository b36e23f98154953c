// What a run's last frame shows of its buttons' words, for a test to read
// beside the screenshot: each shown button's rectangle (where a tap presses
// it) and the texts its animator draws there.
#pragma once

#include <string>

namespace buttonlabels
{

// One line per shown text of a shown button: "x0 y0 x1 y1 font text
// characters red green blue name", the rectangle in screen points (x1, y1
// past its last pixel), the text as a (sprite font, "STR_Menu_FULL" id) pair
// and its length in characters, the channel's colour from 0 to 1. False, after a log line, when the
// file cannot be written.
bool write(const std::string& path);

} // namespace buttonlabels

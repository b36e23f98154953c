// The texts a run's last frame drew, written for a test to read beside the
// screenshot.
#pragma once

#include <string>

namespace drawntextsfile
{

// From now on every frame's texts are kept.
void keep();

// One line per text: "x0 y0 x1 y1 font AARRGGBB words", the box in screen
// points (x1, y1 past its last pixel), the font's sprite index, the colour
// its glyphs were tinted by and the words in UTF-8, line breaks as "|". A
// highlighted run is a text of its own, its words marked "^H", after its
// shadow. The view toolkit's texts (the promotion pages, the alerts) follow,
// in font -1, their boxes in the points of the picture they are drawn on
// (the promotion pages' portrait one). False, after a log line, when the file cannot be written.
bool write(const std::string& path);

} // namespace drawntextsfile

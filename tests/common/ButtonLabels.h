// The buttons of a run's last frame, as the game writes them with
// --button-labels: where a tap presses each, and one text its animator
// draws there (a line per text).
#pragma once

#include "irrTypes.h"

#include <string>
#include <vector>

namespace testsupport
{

struct ShownLabel
{
    int x0, y0, x1, y1;
    int font, text, characters;
    // The text's tint, 0 to 1 a channel.
    float red, green, blue;
    std::string name;
};

// Every line of the file; a line that does not read is a test failure.
std::vector<ShownLabel> readLabels(const std::string& path);

// A darker copy of a text drawn under it, one or two pixels off: its shadow.
bool isShadow(const std::vector<ShownLabel>& labels, const ShownLabel& label);

// How well the label's words, in their tint, read against the face under
// them in an RGBA picture `width` pixels wide (a contrast ratio, 1 to 21).
float wordsContrast(const std::vector<irr::u8>& rgba, int width, const ShownLabel& label);

} // namespace testsupport

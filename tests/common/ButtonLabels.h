// The buttons of a run's last frame, as the game writes them with
// --button-labels: where a tap presses each, and one text its animator
// draws there (a line per text).
#pragma once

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

} // namespace testsupport

/*
 * Turns the label lines a run writes into records, tells a text from its darker copy, and measures
 * how a label's tint stands out in the picture.
 */
#include "ButtonLabels.h"

#include "TestSupport.h"
#include "TextContrast.h"

#include <gtest/gtest.h>

#include <sstream>

namespace testsupport
{

std::vector<ShownLabel> readLabels(const std::string& path)
{
    std::vector<ShownLabel> labels;
    std::istringstream lines(readTextFile(path));
    for (std::string line; std::getline(lines, line);)
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        ShownLabel label;
        // Columns are read in this fixed order; the name comes last and ends at the first
        // whitespace.
        fields >> label.x0 >> label.y0 >> label.x1 >> label.y1 >> label.font >> label.text >>
            label.characters >> label.red >> label.green >> label.blue >> label.name;
        // The expectation doesn't stop the loop: a bad line is reported and left out, and later
        // lines are still read.
        EXPECT_FALSE(fields.fail()) << path << ": " << line;
        if (!fields.fail())
            labels.push_back(label);
    }
    return labels;
}

bool isShadow(const std::vector<ShownLabel>& labels, const ShownLabel& label)
{
    const auto lightness = [](const ShownLabel& l) { return l.red + l.green + l.blue; };
    // Strictly lighter, so a label never matches itself and equally light copies are not shadows.
    for (const ShownLabel& other : labels)
        if (other.name == label.name && other.text == label.text &&
            lightness(other) > lightness(label))
            return true;
    return false;
}

float wordsContrast(const std::vector<irr::u8>& rgba, int width, const ShownLabel& label)
{
    // Adding a half rounds to nearest: 0.5 gives 127.5, then 128.
    const auto channel = [](float tint) { return static_cast<irr::u8>(tint * 255.0f + 0.5f); };
    const Ink ink = {channel(label.red), channel(label.green), channel(label.blue)};
    // The fonts' glyphs shade from white to a pale blue top to bottom.
    constexpr int tolerance = 45;
    return labelContrastNearInk(rgba, width, label.x0, label.y0, label.x1, label.y1, ink,
                                tolerance);
}

} // namespace testsupport

/*
 * Turns RGBA pixels into luminances and compares a light with a dark level as a contrast ratio.
 * One measure takes both levels from the ends of the whole box; the label measures first split the
 * box into ink and ground by colour, and the last one shrinks the box round the ink before handing
 * over to the second. Boxes may overhang the picture, and a box with nothing to measure gives 1,
 * the lowest ratio.
 */
#include "TextContrast.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace testsupport
{

static float linear(irr::u8 value)
{
    // Undoes the sRGB curve, because luminance adds up only in linear light. Values up to 10 take
    // the straight branch, 11 and above the power.
    const float c = static_cast<float>(value) / 255.0f;
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float relativeLuminance(irr::u8 r, irr::u8 g, irr::u8 b)
{
    return 0.2126f * linear(r) + 0.7152f * linear(g) + 0.0722f * linear(b);
}

static float ratio(float a, float b)
{
    // Order does not matter; white and black give 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f);
}

// Taken by value, since nth_element reorders it. The list must not be empty; of four values the
// third smallest is returned.
static float median(std::vector<float> values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

float textContrast(const std::vector<irr::u8>& rgba, int width, int x0, int y0, int x1, int y1)
{
    std::vector<float> luminance;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4u;
            if (x < 0 || y < 0 || x >= width || i + 2 >= rgba.size())
                continue;
            luminance.push_back(relativeLuminance(rgba[i], rgba[i + 1], rgba[i + 2]));
        }
    if (luminance.empty())
        return 1.0f;
    std::sort(luminance.begin(), luminance.end());
    const auto at = [&](double q)
    {
        // With 150 pixels the ends are the sorted entries 145 and 4.
        return luminance[std::min(luminance.size() - 1,
                                  static_cast<std::size_t>(q * luminance.size()))];
    };
    return (at(0.97) + 0.05f) / (at(0.03) + 0.05f);
}

// Pixels of the text and pixels of the ground around it, as luminances.
struct Split
{
    // Pixels close to the text but not of its colour are in neither list.
    std::vector<float> text;
    std::vector<float> ground;
};

static Split splitByInk(const std::vector<irr::u8>& rgba, int width, int x0, int y0, int x1, int y1,
                        Ink ink, int tolerance)
{
    constexpr int kReach = 2;
    // The height follows from the buffer's size; the max avoids dividing by a zero width.
    const int height = static_cast<int>(rgba.size() / 4u) / std::max(width, 1);
    // Clipped before any pixel is read, as the lookups below have no bounds checks.
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width);
    y1 = std::min(y1, height);
    const auto at = [&](int x, int y) { return (static_cast<std::size_t>(y) * width + x) * 4u; };
    const auto inked = [&](int x, int y)
    {
        const std::size_t i = at(x, y);
        return std::abs(rgba[i] - ink.r) <= tolerance &&
               std::abs(rgba[i + 1] - ink.g) <= tolerance &&
               std::abs(rgba[i + 2] - ink.b) <= tolerance;
    };
    const int boxWidth = std::max(x1 - x0, 0);
    // The mask is filled completely first, because the distance test looks at pixels on every
    // side. It is indexed from the box's corner: in a box 30 wide at (10, 20), pixel (12, 21) is
    // entry 32.
    std::vector<char> text(static_cast<std::size_t>(boxWidth) * std::max(y1 - y0, 0), 0);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            text[static_cast<std::size_t>(y - y0) * boxWidth + (x - x0)] = inked(x, y) ? 1 : 0;
    const auto nearText = [&](int x, int y)
    {
        // Searches a 5 x 5 square, so a pixel two away from the ink, even diagonally, is dropped
        // and one three away is ground. Ink beyond the box is not seen.
        for (int dy = -kReach; dy <= kReach; ++dy)
            for (int dx = -kReach; dx <= kReach; ++dx)
            {
                const int nx = x + dx, ny = y + dy;
                if (nx >= x0 && ny >= y0 && nx < x1 && ny < y1 &&
                    text[static_cast<std::size_t>(ny - y0) * boxWidth + (nx - x0)] != 0)
                    return true;
            }
        return false;
    };
    Split split;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const std::size_t i = at(x, y);
            const float luminance = relativeLuminance(rgba[i], rgba[i + 1], rgba[i + 2]);
            if (text[static_cast<std::size_t>(y - y0) * boxWidth + (x - x0)] != 0)
                split.text.push_back(luminance);
            else if (!nearText(x, y))
                split.ground.push_back(luminance);
        }
    return split;
}

float labelContrast(const std::vector<irr::u8>& rgba, int width, int x0, int y0, int x1, int y1,
                    Ink ink, int tolerance, int fewest)
{
    const Split split = splitByInk(rgba, width, x0, y0, x1, y1, ink, tolerance);
    // With `fewest` at least 1, this also guarantees an entry for the indexing below.
    if (static_cast<int>(split.text.size()) < fewest || split.ground.empty())
        return 1.0f;
    // The strokes' cores, not their softened edges: the text pixels at the
    // far end from the ground.
    std::vector<float> text = split.text;
    std::sort(text.begin(), text.end());
    const float ground = median(split.ground);
    // Text darker than the ground is sampled near its dark end, other text near its light end: of
    // 50 sorted pixels, entry 5 or entry 45.
    const std::size_t core =
        text[text.size() / 2] < ground ? text.size() / 10 : text.size() * 9 / 10;
    return ratio(text[core], ground);
}

float labelContrastNearInk(const std::vector<irr::u8>& rgba, int width, int x0, int y0, int x1,
                           int y1, Ink ink, int tolerance, int margin)
{
    const int height = static_cast<int>(rgba.size() / 4u) / std::max(width, 1);
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width);
    y1 = std::min(y1, height);
    // Starts inside out, so that the first match sets all four edges and a box without ink is
    // caught by left >= right.
    int left = x1, top = y1, right = x0, bottom = y0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4u;
            if (std::abs(rgba[i] - ink.r) <= tolerance &&
                std::abs(rgba[i + 1] - ink.g) <= tolerance &&
                std::abs(rgba[i + 2] - ink.b) <= tolerance)
            {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x + 1);
                bottom = std::max(bottom, y + 1);
            }
        }
    if (left >= right)
        return 1.0f;
    // The margin stays within the given box. Ink in columns 100 to 139 gives the range [96, 144)
    // with a margin of 4, as right is exclusive.
    return labelContrast(rgba, width, std::max(left - margin, x0), std::max(top - margin, y0),
                         std::min(right + margin, x1), std::min(bottom + margin, y1), ink,
                         tolerance);
}

} // namespace testsupport

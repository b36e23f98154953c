/*
 * Reads the texts recorded for a frame and measures in the picture whether each stands out from
 * its background. The vector keeps the order of the file's lines, and the shadow test depends both
 * on that order and on being handed an element of that same vector. For each text left to check,
 * the pixels in a box round it are sorted into fill, other ink and ground, and the medians of fill
 * and ground give the ratio. A text that cannot be measured keeps the ratio 1, which fails any
 * limit above 1.
 */
#include "DrawnTexts.h"

#include "TestSupport.h"
#include "TextContrast.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <sstream>

namespace testsupport
{

std::vector<DrawnText> readDrawnTexts(const std::string& path)
{
    std::vector<DrawnText> texts;
    std::istringstream lines(readTextFile(path));
    for (std::string line; std::getline(lines, line);)
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        DrawnText text;
        std::string colour;
        fields >> text.x0 >> text.y0 >> text.x1 >> text.y1 >> text.font >> colour;
        EXPECT_FALSE(fields.fail()) << path << ": " << line;
        if (fields.fail())
            continue;
        // A colour that is not hexadecimal becomes 0, so its alpha is 0 and the contrast check
        // passes over the text.
        text.colour = static_cast<unsigned>(std::strtoul(colour.c_str(), nullptr, 16));
        std::getline(fields, text.words);
        // Only the one separator after the colour goes; further leading spaces belong to the
        // words.
        if (!text.words.empty() && text.words[0] == ' ')
            text.words.erase(0, 1);
        texts.push_back(text);
    }
    return texts;
}

// Texts are told apart by address, so a copy of an element would never set drawnLater and the
// answer would be false. With the same words at (10, 20) and later at (12, 21), the first is the
// shadow and the second is not.
bool isShadowOf(const DrawnText& text, const std::vector<DrawnText>& all)
{
    constexpr int kOffset = 3;
    bool drawnLater = false;
    for (const DrawnText& other : all)
    {
        if (&other == &text)
        {
            drawnLater = true;
            continue;
        }
        const int dx = std::abs(other.x0 - text.x0), dy = std::abs(other.y0 - text.y0);
        if (drawnLater && other.words == text.words && dx <= kOffset && dy <= kOffset)
            return true;
    }
    return false;
}

namespace
{

// The fonts shade their glyphs from white at the top to about three
// quarters of it at the bottom; the tint multiplies that.
constexpr float kDarkestShade = 0.74f;
constexpr int kTolerance = 24;
// How far from its tint a thin stroke's core may stand.
constexpr int kThinReach = 96;

// The range each colour channel may take in a text's fill. A tint channel of 255 gives 164 to 279
// (188 - 24 and 255 + 24), and one of 0 gives -24 to 24, so the bounds need ints rather than
// bytes.
struct Band
{
    int low[3], high[3];
    explicit Band(const DrawnText& text)
    {
        for (int c = 0; c < 3; ++c)
        {
            // Shifts 16, 8 and 0 pick red, green and blue out of ARGB, in the order of the
            // picture's bytes.
            const float tint = static_cast<float>(text.channel(16 - 8 * c));
            low[c] = static_cast<int>(tint * kDarkestShade) - kTolerance;
            high[c] = static_cast<int>(tint) + kTolerance;
        }
    }
    bool holds(const irr::u8* pixel) const
    {
        for (int c = 0; c < 3; ++c)
            if (pixel[c] < low[c] || pixel[c] > high[c])
                return false;
        return true;
    }
};

// The far edges are exclusive, so cells that merely touch do not overlap.
bool overlaps(const DrawnText& a, const DrawnText& b)
{
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// Reorders the values and needs at least one. An even count gives the upper of the two middle
// values: 1, 2, 3, 4 gives 3.
float median(std::vector<float>& values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// The fallback fill: marks the pixels it takes in `ink` (as 1).
std::vector<float> farthestOnTheTintsSide(const std::vector<irr::u8>& rgba, int width,
                                          const DrawnText& text, int x0, int y0, int x1, int y1,
                                          std::vector<char>& ink)
{
    const auto luminanceAt = [&](int x, int y)
    {
        const irr::u8* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4u];
        return relativeLuminance(p[0], p[1], p[2]);
    };
    std::vector<float> box;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            box.push_back(luminanceAt(x, y));
    const float middle = median(box);
    const float tint = relativeLuminance(static_cast<irr::u8>(text.channel(16)),
                                         static_cast<irr::u8>(text.channel(8)),
                                         static_cast<irr::u8>(text.channel(0)));
    // A tint darker than the box's median looks for darker pixels, any other tint for lighter
    // ones, so `away` is positive on the tint's side in both cases.
    const float side = tint < middle ? -1.0f : 1.0f;
    std::vector<std::pair<float, std::size_t>> cells;
    for (int y = std::max(text.y0, y0); y < std::min(text.y1, y1); ++y)
        for (int x = std::max(text.x0, x0); x < std::min(text.x1, x1); ++x)
        {
            const irr::u8* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4u];
            bool nearTint = true;
            for (int c = 0; c < 3; ++c)
                nearTint = nearTint && std::abs(p[c] - text.channel(16 - 8 * c)) <= kThinReach;
            const float away = side * (luminanceAt(x, y) - middle);
            if (nearTint && away > 0.0f)
                cells.emplace_back(away, static_cast<std::size_t>(y - y0) * (x1 - x0) + (x - x0));
        }
    std::sort(cells.begin(), cells.end(), std::greater<>());
    // The cap is a tenth of the whole box, margin included: a box of 40 by 20 pixels keeps at most
    // 80. After the descending sort these are the farthest ones.
    cells.resize(std::min(cells.size(), box.size() / 10));
    std::vector<float> fill;
    for (const auto& [away, at] : cells)
    {
        ink[at] = 1;
        // Turns the distance back into a luminance: with a median of 0.6 and side -1, a distance
        // of 0.4 gives 0.2.
        fill.push_back(middle + side * away);
    }
    return fill;
}

} // namespace

FillContrast fillContrast(const std::vector<irr::u8>& rgba, int width, const DrawnText& text,
                          const std::vector<DrawnText>& all, int fewest)
{
    constexpr int kReach = 2;
    constexpr int kMargin = 3;
    // The height follows from the buffer's size; the lower bound on the width avoids a division by
    // zero.
    const int height = static_cast<int>(rgba.size() / 4u) / std::max(width, 1);
    const int x0 = std::max(text.x0 - kMargin, 0), y0 = std::max(text.y0 - kMargin, 0);
    const int x1 = std::min(text.x1 + kMargin, width), y1 = std::min(text.y1 + kMargin, height);
    // Nothing of the box lies inside the picture.
    if (x0 >= x1 || y0 >= y1)
        return {};
    const int boxWidth = x1 - x0;
    const auto pixel = [&](int x, int y)
    { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4u]; };
    const auto luminance = [&](int x, int y)
    {
        const irr::u8* p = pixel(x, y);
        return relativeLuminance(p[0], p[1], p[2]);
    };
    const auto inCells = [&](const DrawnText& t, int x, int y)
    { return x >= t.x0 && x < t.x1 && y >= t.y0 && y < t.y1; };
    // 1: this text's fill; 2: another text's ink drawn over the same place.
    std::vector<char> ink(static_cast<std::size_t>(boxWidth) * (y1 - y0), 0);
    const Band own(text);
    std::vector<std::pair<const DrawnText*, Band>> others;
    for (const DrawnText& other : all)
        if (&other != &text && overlaps(other, text) && other.channel(24) != 0)
            others.emplace_back(&other, Band(other));
    FillContrast result;
    std::vector<float> fill;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            char& mark = ink[static_cast<std::size_t>(y - y0) * boxWidth + (x - x0)];
            if (inCells(text, x, y) && own.holds(pixel(x, y)))
            {
                mark = 1;
                fill.push_back(luminance(x, y));
                // The text's own fill wins where another text's colour would match too.
                continue;
            }
            for (const auto& [other, band] : others)
                if (inCells(*other, x, y) && band.holds(pixel(x, y)))
                    mark = 2;
        }
    // The thinnest strokes (the small font's kana and kanji) never reach
    // their full colour: then the fill is the tenth of the cells' pixels
    // near the tint farthest from the box's median on the tint's side.
    if (static_cast<int>(fill.size()) < fewest)
        fill = farthestOnTheTintsSide(rgba, width, text, x0, y0, x1, y1, ink);
    result.fillPixels = static_cast<int>(fill.size());
    if (result.fillPixels < fewest)
        return result;
    // Looks at the 5 by 5 square round a pixel, which keeps the blended edges of glyphs out of the
    // ground. The margin of 3 is one wider than this reach: fill in a cell starting at column 10
    // rules out columns 8 and 9 and leaves column 7.
    const auto nearInk = [&](int x, int y)
    {
        for (int dy = -kReach; dy <= kReach; ++dy)
            for (int dx = -kReach; dx <= kReach; ++dx)
            {
                const int nx = x + dx, ny = y + dy;
                if (nx >= x0 && ny >= y0 && nx < x1 && ny < y1 &&
                    ink[static_cast<std::size_t>(ny - y0) * boxWidth + (nx - x0)] != 0)
                    return true;
            }
        return false;
    };
    std::vector<float> ground;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (!nearInk(x, y))
                ground.push_back(luminance(x, y));
    // Ink can cover the whole box; the ratio then stays 1 although fillPixels is not 0.
    if (ground.empty())
        return result;
    const float a = median(fill), b = median(ground);
    // The lighter median is on top, so the ratio is at least 1; black against white gives 1.05 /
    // 0.05 = 21.
    result.ratio = (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f);
    return result;
}

void expectEveryTextReads(const std::vector<irr::u8>& rgba, int width,
                          const std::vector<DrawnText>& texts, const std::string& where,
                          float least)
{
    for (const DrawnText& text : texts)
    {
        // Words made only of spaces and bars have nothing to read.
        if (!text.opaque() || isShadowOf(text, texts) ||
            text.words.find_first_not_of(" |") == std::string::npos)
            continue;
        const FillContrast measured = fillContrast(rgba, width, text, texts);
        EXPECT_GE(measured.ratio, least)
            << where << ": \"" << text.words << "\" in font " << text.font << ", colour "
            << std::hex << text.colour << std::dec << ", at " << text.x0 << "," << text.y0 << " to "
            << text.x1 << "," << text.y1 << " (" << measured.fillPixels << " pixels of its fill)";
    }
}

} // namespace testsupport

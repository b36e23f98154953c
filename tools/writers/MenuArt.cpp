/*
 * Turns flag designs and court colours into the text of a JSON array of drawings. flagDrawings
 * splits a design into layers and words, and layer() checks each one and converts its fractions to
 * pixels through Place. Both public functions append to a Drawings object, and the order of the
 * calls is the order of the list, so what should lie on top must be added later. Flag text can be
 * refused with a message; a court plan has no failure path.
 */
#include "MenuArt.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace writers
{

namespace
{

constexpr float kPi = 3.14159265f;

// Numbers are written with two decimals: enough for the sheet's coverage,
// and the same text on every machine.
std::string number(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    std::string out = text;
    // A small negative value such as -0.003 prints as "-0.00"; folding it keeps one spelling for
    // zero.
    if (out == "-0.00")
        out = "0.00";
    return out;
}

std::string point(float px, float py)
{
    std::string out = "[";
    out += number(px);
    out += ", ";
    out += number(py);
    out += "]";
    return out;
}

// Collects drawings as JSON objects of the sheet description.
class Drawings
{
public:
    // The colour goes into the JSON unescaped here and in the other shapes. That holds because
    // callers pass either literals or the hex digits that colourOf and hexOf return, so a new
    // caller must not pass raw design text.
    void box(const std::string& argb, float x, float y, float w, float h, float radius = 0)
    {
        add(std::string("{\"op\": \"box\", \"rect\": [") + number(x) + ", " + number(y) + ", " +
            number(w) + ", " + number(h) + "], \"radius\": " + number(radius) + ", \"argb\": \"" +
            argb + "\"}");
    }
    void outline(const std::string& argb, float x, float y, float w, float h, float radius,
                 float width)
    {
        add(std::string("{\"op\": \"outline\", \"rect\": [") + number(x) + ", " + number(y) + ", " +
            number(w) + ", " + number(h) + "], \"radius\": " + number(radius) +
            ", \"width\": " + number(width) + ", \"argb\": \"" + argb + "\"}");
    }
    void disc(const std::string& argb, float cx, float cy, float radius)
    {
        add(std::string("{\"op\": \"disc\", \"centre\": ") + point(cx, cy) +
            ", \"radius\": " + number(radius) + ", \"argb\": \"" + argb + "\"}");
    }
    void ring(const std::string& argb, float cx, float cy, float radius, float width)
    {
        add(std::string("{\"op\": \"ring\", \"centre\": ") + point(cx, cy) + ", \"radius\": " +
            number(radius) + ", \"width\": " + number(width) + ", \"argb\": \"" + argb + "\"}");
    }
    void line(const std::string& argb, float x0, float y0, float x1, float y1, float width)
    {
        add(std::string("{\"op\": \"line\", \"from\": ") + point(x0, y0) + ", \"to\": " +
            point(x1, y1) + ", \"width\": " + number(width) + ", \"argb\": \"" + argb + "\"}");
    }
    void polygon(const std::string& argb, const std::vector<float>& points)
    {
        std::string list;
        for (std::size_t i = 0; i < points.size(); ++i)
        {
            list += i ? ", " : "";
            list += number(points[i]);
        }
        add("{\"op\": \"polygon\", \"points\": [" + list + "], \"argb\": \"" + argb + "\"}");
    }
    std::string text() const { return "[" + m_text + "]"; }

private:
    void add(const std::string& drawing)
    {
        // The separator goes before each drawing but the first, so the list never ends in a comma;
        // with no drawings text() gives "[]".
        if (!m_text.empty())
            m_text += ", ";
        m_text += drawing;
    }
    std::string m_text;
};

// "RRGGBB" or "AARRGGBB" as the sheet's "AARRGGBB"; empty when it is neither.
std::string colourOf(const std::string& word)
{
    // The empty word needs its own test, because all_of is true for an empty range.
    const bool hex =
        !word.empty() &&
        std::all_of(word.begin(), word.end(),
                    [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
    if (!hex)
        return {};
    if (word.size() == 6)
        return "FF" + word;
    return word.size() == 8 ? word : std::string();
}

bool numberOf(const std::string& word, float& value)
{
    char* end = nullptr;
    value = std::strtof(word.c_str(), &end);
    // The whole word must be used up, so "0.5x" is refused, and "inf" and "nan" fail the finite
    // test. An empty word would pass the end test, hence the first condition. The value is
    // overwritten even when the result is false.
    return !word.empty() && end == word.c_str() + word.size() && std::isfinite(value);
}

// The flag's frame of reference: fractions to pixels.
struct Place
{
    // px and py place a point and include the rectangle's origin; a length is multiplied by w or h
    // alone.
    float x, y, w, h;
    float px(float fx) const { return x + fx * w; }
    float py(float fy) const { return y + fy * h; }
};

std::vector<float> starPoints(const Place& at, float cx, float cy, float radius, float turn)
{
    // Ten corners, 36 degrees apart, alternate between the outer radius and 0.382 of it, the ratio
    // of a regular five-pointed star. Starting at -90 degrees puts the first tip straight up,
    // since y grows downward. Both radii are scaled by the height, so the star keeps its shape on
    // a wide flag.
    std::vector<float> points;
    for (int i = 0; i < 10; ++i)
    {
        const float r = (i % 2 == 0 ? radius : radius * 0.382f) * at.h;
        const float angle = (turn - 90.0f + 36.0f * static_cast<float>(i)) * kPi / 180.0f;
        points.push_back(at.px(cx) + r * std::cos(angle));
        points.push_back(at.py(cy) + r * std::sin(angle));
    }
    return points;
}

// Bands with their weights, laid across (vertical) or down (horizontal).
bool bands(const std::vector<std::string>& words, bool vertical, const Place& at, Drawings& out)
{
    std::vector<std::pair<std::string, float>> list;
    float total = 0;
    // Word 0 is the layer's kind, so the bands start at 1.
    for (std::size_t i = 1; i < words.size(); ++i)
    {
        const std::size_t star = words[i].find('*');
        float weight = 1;
        if (star != std::string::npos && !numberOf(words[i].substr(star + 1), weight))
            return false;
        // Without a star the position is npos and substr returns the whole word.
        const std::string colour = colourOf(words[i].substr(0, star));
        // Refusing weights of zero or less also keeps the total above zero for the division below.
        if (colour.empty() || weight <= 0)
            return false;
        list.emplace_back(colour, weight);
        total += weight;
    }
    if (list.empty())
        return false;
    // from and to are running fractions of the flag. "h FF0000 FFFFFF*2 FF0000" on a flag 40 high
    // has a total of 4, so the bands start at 0, 0.25 and 0.75 and are 10, 20 and 10 high before
    // the overlap.
    float from = 0;
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        const auto& [colour, weight] = list[i];
        const float to = from + weight / total;
        // Each band reaches a little under the next so that no seam shows.
        const float overlap = i + 1 == list.size() ? 0.0f : 0.6f;
        if (vertical)
            out.box(colour, at.px(from), at.y, (to - from) * at.w + overlap, at.h);
        else
            out.box(colour, at.x, at.py(from), at.w, (to - from) * at.h + overlap);
        from = to;
    }
    return true;
}

// The crosses of a union flag in the rectangle (a canton, or a whole flag).
bool unionFlag(const std::vector<std::string>& words, const Place& at, Drawings& out)
{
    float r[4];
    if (words.size() != 5)
        return false;
    for (int i = 0; i < 4; ++i)
        if (!numberOf(words[i + 1], r[i]))
            return false;
    const float x = at.px(r[0]), y = at.py(r[1]), w = r[2] * at.w, h = r[3] * at.h;
    const std::string blue = "FF012169", white = "FFFFFFFF", red = "FFC8102E";
    out.box(blue, x, y, w, h);
    // Diagonals first, then the upright cross over them, each in white before red so that a white
    // edge stays visible. For a height of 30 the upright white bar is 10.2 wide and the red one 6,
    // which leaves 2.1 of white on either side.
    for (const auto& [colour, thick] : {std::pair{white, 0.2f}, std::pair{red, 0.067f}})
    {
        out.line(colour, x, y, x + w, y + h, thick * h);
        out.line(colour, x + w, y, x, y + h, thick * h);
    }
    for (const auto& [colour, thick] : {std::pair{white, 0.34f}, std::pair{red, 0.2f}})
    {
        out.box(colour, x + w / 2 - thick * h / 2, y, thick * h, h);
        out.box(colour, x, y + h / 2 - thick * h / 2, w, thick * h);
    }
    return true;
}

// Petals around a centre, as on a flower emblem.
std::vector<float> petalPoints(const Place& at, float cx, float cy, float radius, int petal)
{
    // Petal 0 points straight up and the others follow at steps of 72 degrees.
    const float angle = (-90.0f + 72.0f * static_cast<float>(petal)) * kPi / 180.0f;
    const float r = radius * at.h;
    std::vector<float> points;
    // Each pair is a share of the petal's length and a turn in radians, added to the angle already
    // converted. The turns differ on the two sides, so the petal leans; starting at 0.12 keeps the
    // petals' inner ends off the exact centre.
    for (const auto& [along, turn] :
         {std::pair{0.12f, 0.0f}, std::pair{0.6f, -0.5f}, std::pair{1.0f, -0.15f},
          std::pair{0.95f, 0.2f}, std::pair{0.6f, 0.35f}})
    {
        points.push_back(at.px(cx) + along * r * std::cos(angle + turn));
        points.push_back(at.py(cy) + along * r * std::sin(angle + turn));
    }
    return points;
}

bool layer(const std::vector<std::string>& words, const Place& at, Drawings& out)
{
    // The caller must pass at least one word; flagDrawings skips blank layers for this reason.
    const std::string& kind = words[0];
    // Bands and the union crosses are handled before the general parsing, because their words do
    // not follow the pattern of one colour and then numbers.
    if (kind == "h" || kind == "v")
        return bands(words, kind == "v", at, out);
    if (kind == "union")
        return unionFlag(words, at, out);
    if (words.size() < 2)
        return false;
    const std::string colour = colourOf(words[1]);
    std::vector<float> v;
    for (std::size_t i = 2; i < words.size(); ++i)
    {
        float value = 0;
        if (!numberOf(words[i], value))
            return false;
        v.push_back(value);
    }
    if (colour.empty())
        return false;
    // Optional trailing numbers fall back to a default, mostly 0.5 for the centre. The size tests
    // below decide which numbers may be left out, so an index without a fallback, such as v[0], is
    // read only after its test.
    const auto arg = [&](std::size_t i, float fallback) { return i < v.size() ? v[i] : fallback; };
    if (kind == "cross" && !v.empty() && v.size() <= 2)
    {
        // Both bars take their thickness from the height, so they match on a wide flag. "cross
        // FFFFFF 0.2 0.36" on 60 by 40 gives bars 8 thick, the upright running from 17.6 to 25.6.
        const float thick = v[0] * at.h;
        out.box(colour, at.px(arg(1, 0.5f)) - thick / 2, at.y, thick, at.h);
        out.box(colour, at.x, at.py(0.5f) - thick / 2, at.w, thick);
        return true;
    }
    if (kind == "saltire" && v.size() == 1)
    {
        out.line(colour, at.x, at.y, at.x + at.w, at.y + at.h, v[0] * at.h);
        out.line(colour, at.x + at.w, at.y, at.x, at.y + at.h, v[0] * at.h);
        return true;
    }
    if (kind == "disc" && (v.size() == 1 || v.size() == 3))
    {
        out.disc(colour, at.px(arg(1, 0.5f)), at.py(arg(2, 0.5f)), v[0] * at.h);
        return true;
    }
    if (kind == "ring" && (v.size() == 2 || v.size() == 4))
    {
        out.ring(colour, at.px(arg(2, 0.5f)), at.py(arg(3, 0.5f)), v[0] * at.h, v[1] * at.h);
        return true;
    }
    // Two numbers are refused: that would be an X without its Y.
    if (kind == "star" && !v.empty() && v.size() != 2 && v.size() <= 4)
    {
        out.polygon(colour, starPoints(at, arg(1, 0.5f), arg(2, 0.5f), v[0], arg(3, 0.0f)));
        return true;
    }
    // The ray count is bounded before the cast to int, which drops a fraction: 12.5 draws 12 rays.
    if (kind == "sun" && (v.size() == 2 || v.size() == 4) && v[1] >= 4 && v[1] <= 32)
    {
        const float cx = at.px(arg(2, 0.5f)), cy = at.py(arg(3, 0.5f)), r = v[0] * at.h;
        const int rays = static_cast<int>(v[1]);
        for (int i = 0; i < rays; ++i)
        {
            const float angle = 2 * kPi * static_cast<float>(i) / static_cast<float>(rays);
            // Rays start at the rim of the disc drawn after them, 0.55 of the radius, and are at
            // least 0.8 pixels wide so that they still show on small flags.
            out.line(colour, cx + 0.55f * r * std::cos(angle), cy + 0.55f * r * std::sin(angle),
                     cx + r * std::cos(angle), cy + r * std::sin(angle), std::max(0.8f, 0.14f * r));
        }
        out.disc(colour, cx, cy, 0.55f * r);
        return true;
    }
    if (kind == "flower" && (v.size() == 1 || v.size() == 3))
    {
        for (int petal = 0; petal < 5; ++petal)
            out.polygon(colour, petalPoints(at, arg(1, 0.5f), arg(2, 0.5f), v[0], petal));
        return true;
    }
    if (kind == "tri" && v.size() == 1)
    {
        out.polygon(colour, {at.x, at.y, at.px(v[0]), at.py(0.5f), at.x, at.y + at.h});
        return true;
    }
    if (kind == "rect" && v.size() == 4)
    {
        out.box(colour, at.px(v[0]), at.py(v[1]), v[2] * at.w, v[3] * at.h);
        return true;
    }
    if (kind == "diamond" && v.size() == 1)
    {
        // The margin is a share of the height on all four sides, so the gaps are equal: 0.1 on 60
        // by 40 leaves 4 pixels beyond each tip.
        const float m = v[0] * at.h;
        out.polygon(colour, {at.x + m, at.py(0.5f), at.px(0.5f), at.y + m, at.x + at.w - m,
                             at.py(0.5f), at.px(0.5f), at.y + at.h - m});
        return true;
    }
    // At least three points, and an even count so that each X has its Y.
    if (kind == "poly" && v.size() >= 6 && v.size() % 2 == 0)
    {
        std::vector<float> points;
        for (std::size_t i = 0; i < v.size(); i += 2)
        {
            points.push_back(at.px(v[i]));
            points.push_back(at.py(v[i + 1]));
        }
        out.polygon(colour, points);
        return true;
    }
    if (kind == "line" && v.size() == 5)
    {
        // The thickness comes first in the design, the two ends after it.
        out.line(colour, at.px(v[1]), at.py(v[2]), at.px(v[3]), at.py(v[4]), v[0] * at.h);
        return true;
    }
    // An unknown kind and a wrong count of numbers both end here, and the caller reports them with
    // the same message.
    return false;
}

std::string hexOf(const float (&rgb)[3], float scale = 1.0f)
{
    char text[16];
    // Clamping keeps each channel within two hex digits, so the text is always eight characters. A
    // colour of 0.3, 0.5, 0.3 gives "FF4D804D".
    const auto byte = [&](float c)
    { return static_cast<int>(std::lround(std::clamp(c * scale, 0.0f, 1.0f) * 255.0f)); };
    std::snprintf(text, sizeof text, "FF%02X%02X%02X", byte(rgb[0]), byte(rgb[1]), byte(rgb[2]));
    return text;
}

} // namespace

bool flagDrawings(const std::string& design, float x, float y, float w, float h,
                  std::string& drawings, std::string& error)
{
    if (w <= 0 || h <= 0)
    {
        error = "a flag needs a rectangle with a size";
        return false;
    }
    const Place at{x, y, w, h};
    Drawings out;
    std::stringstream layers(design);
    std::string text;
    int count = 0;
    while (std::getline(layers, text, ';'))
    {
        std::stringstream split(text);
        std::vector<std::string> words;
        for (std::string word; split >> word;)
            words.push_back(word);
        // Blank pieces are passed over and not counted, so a trailing ";" does no harm, while a
        // design of nothing but separators is refused below.
        if (words.empty())
            continue;
        if (!layer(words, at, out))
        {
            error = "a flag's layer \"" + text + "\" cannot be read";
            return false;
        }
        ++count;
    }
    if (count == 0)
    {
        error = "a flag's design has no layer";
        return false;
    }
    out.outline("80000000", x, y, w, h, 0, 1);
    // Assigned only after each layer was accepted; on failure the caller's text is unchanged.
    drawings = out.text();
    return true;
}

std::string courtPlanDrawings(const CourtPlanColours& colours, float x, float y, float w, float h)
{
    // The doubles court, 23.77 by 10.97 metres, lengthwise across the
    // picture with room for the ground around it.
    constexpr float kLength = 23.77f, kWidth = 10.97f, kSingles = 8.23f, kService = 6.40f;
    // Pixels per metre, the smaller of the two fits so that the court keeps its proportions. For
    // 200 by 120 the length allows 7.07 and the width 7.88, so 7.07 is used and the court is 168
    // by about 77.5.
    const float scale = std::min(w * 0.84f / kLength, h * 0.72f / kWidth);
    const float cx = x + w / 2, cy = y + h / 2;
    const float halfL = kLength * scale / 2, halfW = kWidth * scale / 2;
    const float alley = (kWidth - kSingles) / 2 * scale;
    // Line thickness follows the scale but never falls below one pixel; at 7.07 pixels per metre
    // 0.09 would give only 0.64.
    const float line = std::max(1.0f, 0.09f * scale);
    const std::string lines = hexOf(colours.lines);
    const float radius = std::min(w, h) * 0.08f;

    Drawings out;
    out.box(hexOf(colours.runoff), x, y, w, h, radius);
    // Light from the top: the far half of the ground a shade lighter.
    out.box("1EFFFFFF", x, y, w, h / 2, radius);
    out.box(hexOf(colours.court), cx - halfL, cy - halfW, 2 * halfL, 2 * halfW);
    // The court's length is cut into twelve strips and the even ones are lightened, across the
    // ground as well as the court. This comes before the lines so that they are not tinted.
    if (colours.mown)
        for (int band = 0; band < 12; band += 2)
            out.box("18FFFFFF", cx - halfL + static_cast<float>(band) * halfL / 6, y + 1, halfL / 6,
                    h - 2);
    // The court's lines: the outer doubles lines, the singles sidelines,
    // the service lines, the centre service line and the centre marks.
    out.outline(lines, cx - halfL, cy - halfW, 2 * halfL, 2 * halfW, 0, line);
    for (float side : {-1.0f, 1.0f})
    {
        const float sy = cy + side * (halfW - alley);
        out.line(lines, cx - halfL, sy, cx + halfL, sy, line);
        const float sx = cx + side * kService * scale;
        // The service line stops at the singles sidelines, one alley short of the doubles lines on
        // either side.
        out.line(lines, sx, cy - halfW + alley, sx, cy + halfW - alley, line);
        out.line(lines, cx + side * halfL, cy, cx + side * (halfL - 0.5f * scale), cy, line);
    }
    out.line(lines, cx - kService * scale, cy, cx + kService * scale, cy, line);
    // The net and its shadow, the posts outside the doubles sidelines.
    const float post = 0.914f * scale;
    // Three strokes on one another: a shadow shifted right by one line width, the dark net, then a
    // thinner light tape that leaves the dark showing at both edges.
    out.line("50000000", cx + line, cy - halfW - post, cx + line, cy + halfW + post, line * 1.6f);
    out.line("FF2A2A2E", cx, cy - halfW - post, cx, cy + halfW + post, line * 1.4f);
    out.line("FFF4F4F0", cx, cy - halfW - post, cx, cy + halfW + post, std::max(0.8f, line * 0.5f));
    for (float side : {-1.0f, 1.0f})
        out.disc("FF303034", cx, cy + side * (halfW + post), line * 1.2f);
    // The glass of a card and its frame.
    out.box("30FFFFFF", x + 2, y + 2, w - 4, h * 0.22f, radius * 0.7f);
    out.outline("FF0A1F3D", x, y, w, h, radius, 1.5f);
    return out.text();
}

} // namespace writers

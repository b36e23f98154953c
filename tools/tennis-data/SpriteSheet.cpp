/*
 * Turns a JSON description into one ARGB texture and the modules, frames and animations that refer
 * to it. buildSheet parses the text, reads the module sizes and packs them, then draws each module
 * into its own Canvas through drawOperation and copies the result to its place on the sheet.
 * Frames are read next, checked against the module count, and animations last, checked against the
 * frame count, so the three stages must keep this order. A single Reader passes through all of it
 * and holds the first problem; after a failure the reading functions return usable fallback
 * values, and buildSheet looks at the error between its stages.
 */
#include "SpriteSheet.h"

#include "FreeTypeFace.h"
#include "JsonText.h"
#include "MenuArt.h"
#include "Utf8Text.h"
#include "WorldMap.h"

#include "base/DynamicJson.h"
#include "base/JsonReader.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <numeric>

namespace tennisdata
{

namespace
{

// Modules are packed this far apart so that bilinear filtering at a module's
// edge never reads its neighbour.
constexpr int PackGap = 2;
// Limits the sheet's width and height and the size of a drawn map. The error texts below spell out
// 4096, so they have to change together with it.
constexpr int MaxSheetSide = 4096;

// Channels run from 0 to 1. The drawing functions pass straight colours; once stored in a Canvas
// the red, green and blue are multiplied by alpha.
struct Colour
{
    float r = 0, g = 0, b = 0, a = 0;
};

// Linear in each channel, alpha included: t = 0 gives p and t = 1 gives q.
Colour mix(const Colour& p, const Colour& q, float t)
{
    return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t,
            p.a + (q.a - p.a) * t};
}

// A module's pixels while it is drawn: premultiplied colours.
struct Canvas
{
    int width = 0, height = 0;
    // Row by row, so pixel (x, y) is at y * width + x; every pixel starts fully transparent.
    std::vector<Colour> pixels;

    // Neither size may be negative, because w is cast to an unsigned type; buildSheet refuses such
    // modules before it makes a canvas.
    Canvas(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h) {}

    // Source-over of a straight colour at a coverage of 0 to 1.
    void blend(int x, int y, const Colour& c, float coverage)
    {
        // Clips here, so a drawing may reach past its module without its caller checking each
        // pixel.
        if (x < 0 || y < 0 || x >= width || y >= height || coverage <= 0.0f)
            return;
        // Opaque white at coverage 0.5 over an empty pixel gives a = 0.5 and stores 0.5 in all
        // four channels; buildSheet later divides by alpha and gets white back at half opacity.
        const float a = std::min(1.0f, coverage) * c.a;
        Colour& d = pixels[static_cast<std::size_t>(y) * width + x];
        d.r = c.r * a + d.r * (1 - a);
        d.g = c.g * a + d.g * (1 - a);
        d.b = c.b * a + d.b * (1 - a);
        d.a = a + d.a * (1 - a);
    }
};

// Reads the description's values, remembering the first problem.
struct Reader
{
    std::string error;

    // Later messages are dropped, since they may merely follow from the fallback values returned
    // after the first problem.
    void fail(const std::string& message)
    {
        if (error.empty())
            error = message;
    }
    // A missing key quietly gives the fallback; a value that is no finite number gives it too, but
    // records an error.
    float number(const JObject& object, const char* key, float fallback)
    {
        const auto it = object.find(key);
        if (it == object.end())
            return fallback;
        const float* value = any_cast<float>(&it->second);
        if (value == nullptr || !std::isfinite(*value))
        {
            fail(std::string("\"") + key + "\" must be a number");
            return fallback;
        }
        return *value;
    }
    // A count of 0 accepts a list of any length except an empty one. The result has at least
    // `count` values even after a failure (two for a count of 0), so callers may index it at once:
    // "rect": [1, 2, 3] records an error and returns four zeros.
    std::vector<float> numbers(const JObject& object, const char* key, std::size_t count)
    {
        std::vector<float> out;
        const auto it = object.find(key);
        const auto* items = it == object.end() ? nullptr : any_cast<std::vector<any>>(&it->second);
        if (items != nullptr)
            for (const any& item : *items)
                if (const float* value = any_cast<float>(&item); value && std::isfinite(*value))
                    out.push_back(*value);
        // Entries that are no finite numbers were left out above, so a shorter result than the
        // list reveals them.
        if (items == nullptr || out.size() != items->size() ||
            (count != 0 && out.size() != count) || out.empty())
        {
            fail(std::string("\"") + key + "\" must list " +
                 (count ? std::to_string(count) + " numbers" : std::string("numbers")));
            out.assign(count ? count : 2, 0.0f);
        }
        return out;
    }
    std::string text(const JObject& object, const char* key, const char* fallback)
    {
        const auto it = object.find(key);
        if (it == object.end())
            return fallback;
        if (const std::string* value = any_cast<std::string>(&it->second))
            return *value;
        fail(std::string("\"") + key + "\" must be text");
        return fallback;
    }
    // Returns a straight colour: "80FF0000" becomes red 1 with alpha 128 / 255, about 0.5. A
    // missing key runs the fallback through the same parsing, so that must be eight digits as
    // well.
    Colour colour(const JObject& object, const char* key, const char* fallback)
    {
        const std::string hex = text(object, key, fallback);
        char* end = nullptr;
        const unsigned long argb = std::strtoul(hex.c_str(), &end, 16);
        if (hex.size() != 8 || end != hex.c_str() + 8)
        {
            fail(std::string("\"") + key + "\" must be 8 hexadecimal digits (AARRGGBB)");
            return {};
        }
        return {((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f,
                (argb & 0xFF) / 255.0f, ((argb >> 24) & 0xFF) / 255.0f};
    }
    // Returns `low` after a failure, which lets the caller go on with a value in its usual range.
    // When `high` is below `low`, as for a piece's module in a sheet without modules (0 to -1),
    // every number is refused.
    long integer(const any& value, long low, long high, const std::string& what)
    {
        const float* number = any_cast<float>(&value);
        if (number == nullptr || std::floor(*number) != *number || *number < low || *number > high)
        {
            fail(what + " must be a whole number from " + std::to_string(low) + " to " +
                 std::to_string(high));
            return low;
        }
        return static_cast<long>(*number);
    }
};

// Signed distance from a point to a rounded box (negative inside).
float roundBoxDistance(float px, float py, float x, float y, float w, float h, float radius)
{
    // A radius above half the shorter side would turn the inner box below inside out; limited to
    // it, the box gets fully round ends.
    radius = std::min(radius, std::min(w, h) / 2);
    const float cx = x + w / 2, cy = y + h / 2;
    // qx and qy tell how far the point lies beyond the inner box that joins the corner centres.
    // For a 10 x 10 box at 0, 0 with radius 2, the point (12, 5) has qx = 7 - 3 = 4 and qy = -3,
    // so the result is 4 + 0 - 2 = 2, its distance from the right edge.
    const float qx = std::fabs(px - cx) - (w / 2 - radius);
    const float qy = std::fabs(py - cy) - (h / 2 - radius);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

// Coverage of a pixel by a shape given as a signed distance at its centre.
float coverageOf(float distance)
{
    // An edge through the pixel's centre covers half of it; from half a pixel inside the coverage
    // is 1, from half a pixel outside 0. This gives the shapes their smooth edges.
    return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

// The fill of a shape: one colour, or "top" to "bottom" over its height.
struct Fill
{
    Colour top, bottom;
    // First and last row of the gradient, in canvas pixels.
    float y0 = 0, y1 = 1;
    Colour at(float y) const
    {
        // A shape without height would divide by zero; it takes the top colour instead.
        const float t = y1 > y0 ? std::clamp((y - y0) / (y1 - y0), 0.0f, 1.0f) : 0.0f;
        return mix(top, bottom, t);
    }
};

// "top" or "bottom" wins over "argb", and the one left out of the pair is opaque white.
Fill readFill(Reader& in, const JObject& op, float y0, float y1)
{
    Fill fill;
    if (op.count("top") || op.count("bottom"))
    {
        fill.top = in.colour(op, "top", "FFFFFFFF");
        fill.bottom = in.colour(op, "bottom", "FFFFFFFF");
    }
    else
    {
        fill.top = fill.bottom = in.colour(op, "argb", "FFFFFFFF");
    }
    fill.y0 = y0;
    fill.y1 = y1;
    return fill;
}

void drawBox(Reader& in, const JObject& op, Canvas& canvas, bool outline)
{
    const std::vector<float> r = in.numbers(op, "rect", 4);
    const float radius = in.number(op, "radius", 0);
    const float line = in.number(op, "width", 1);
    const Fill fill = readFill(in, op, r[1], r[1] + r[3]);
    // The ranges go a little past the box because its soft edge reaches half a pixel outside, and
    // stop at the canvas so that large boxes cost no more than its size.
    for (int y = std::max(0, static_cast<int>(r[1]) - 1);
         y < std::min(canvas.height, static_cast<int>(r[1] + r[3]) + 2); ++y)
        for (int x = std::max(0, static_cast<int>(r[0]) - 1);
             x < std::min(canvas.width, static_cast<int>(r[0] + r[2]) + 2); ++x)
        {
            const float d = roundBoxDistance(x + 0.5f, y + 0.5f, r[0], r[1], r[2], r[3], radius);
            // The outline is the box less the same box shrunk by `line`, so it lies inside the
            // edge. With a line of 1, d = -0.5 gives 1 - 0 = 1 and d = -1.5 gives 1 - 1 = 0.
            const float c = outline ? coverageOf(d) - coverageOf(d + line) : coverageOf(d);
            canvas.blend(x, y, fill.at(y + 0.5f), c);
        }
}

// A disc, or a ring of the given width, optionally only from one angle to
// another (degrees, clockwise from the right, y down).
void drawRound(Reader& in, const JObject& op, Canvas& canvas, bool ring)
{
    const std::vector<float> centre = in.numbers(op, "centre", 2);
    const float radius = in.number(op, "radius", 1);
    const float line = in.number(op, "width", 1);
    // "from" is what makes an arc; "to" without it leaves the shape whole.
    const bool arc = op.count("from") != 0;
    const float from = in.number(op, "from", 0);
    const float to = in.number(op, "to", 360);
    const Fill fill = readFill(in, op, centre[1] - radius, centre[1] + radius);
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x)
        {
            const float dx = x + 0.5f - centre[0], dy = y + 0.5f - centre[1];
            const float d = std::hypot(dx, dy) - radius;
            // The ring lies inside the radius, from radius - line to radius. With a line of 4, d =
            // -2 is its middle and fully covered, while d = 0 and d = -4 are its two edges at half
            // coverage.
            float c = ring ? coverageOf(std::fabs(d + line / 2) - line / 2) : coverageOf(d);
            if (arc && c > 0)
            {
                // As y grows downwards, atan2 counts clockwise here. Its range of -180 to 180 is
                // moved to 0 to 360 to match `low`.
                float angle = std::atan2(dy, dx) * 180.0f / 3.14159265f;
                if (angle < 0)
                    angle += 360;
                // Angles are compared by their offset from the start, so an arc may cross 0. From
                // 300 to 420 the span is 120: angle 20 has offset 80 and stays, angle 100 has
                // offset 160 and goes. "to" must not be below "from", or the negative span removes
                // everything: an arc over the right side is 270 to 450, not 270 to 90.
                float low = std::fmod(from, 360.0f), span = to - from;
                if (low < 0)
                    low += 360;
                float rel = angle - low;
                if (rel < 0)
                    rel += 360;
                if (rel > span)
                    c = 0;
            }
            canvas.blend(x, y, fill.at(y + 0.5f), c);
        }
}

// A filled polygon, 4 x 4 samples a pixel (even-odd rule).
void drawPolygon(Reader& in, const JObject& op, Canvas& canvas)
{
    const std::vector<float> p = in.numbers(op, "points", 0);
    // numbers() accepted any length, so pairs and their count are checked here. Its two zeros
    // after a failure also end here, with the earlier message kept.
    if (p.size() < 6 || p.size() % 2 != 0)
    {
        in.fail("\"points\" must list at least three x, y pairs");
        return;
    }
    float y0 = p[1], y1 = p[1];
    // Starts at 1 and steps by 2 to visit the y values alone; they bound both the gradient and the
    // rows to scan.
    for (std::size_t i = 1; i < p.size(); i += 2)
    {
        y0 = std::min(y0, p[i]);
        y1 = std::max(y1, p[i]);
    }
    const Fill fill = readFill(in, op, y0, y1);
    const std::size_t n = p.size() / 2;
    for (int y = std::max(0, static_cast<int>(y0));
         y < std::min(canvas.height, static_cast<int>(y1) + 1); ++y)
        for (int x = 0; x < canvas.width; ++x)
        {
            int inside = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                {
                    const float qx = x + (sx + 0.5f) / 4, qy = y + (sy + 0.5f) / 4;
                    bool odd = false;
                    // j trails i and starts at the last point, so the first edge closes the
                    // polygon; the list need not repeat its first point.
                    for (std::size_t i = 0, j = n - 1; i < n; j = i++)
                    {
                        const float xi = p[2 * i], yi = p[2 * i + 1];
                        const float xj = p[2 * j], yj = p[2 * j + 1];
                        // The first test holds just for edges that cross the sample's row, which
                        // also means yi and yj differ, so the division after it cannot be by zero.
                        // Each crossing to the right of the sample flips `odd`.
                        if ((yi > qy) != (yj > qy) && qx < (xj - xi) * (qy - yi) / (yj - yi) + xi)
                            odd = !odd;
                    }
                    inside += odd ? 1 : 0;
                }
            // Eight of the sixteen samples inside give a coverage of 0.5.
            canvas.blend(x, y, fill.at(y + 0.5f), inside / 16.0f);
        }
}

// A straight stroke with round ends.
void drawLine(Reader& in, const JObject& op, Canvas& canvas)
{
    const std::vector<float> a = in.numbers(op, "from", 2);
    const std::vector<float> b = in.numbers(op, "to", 2);
    const float half = in.number(op, "width", 1) / 2;
    const Colour colour = in.colour(op, "argb", "FFFFFFFF");
    const float vx = b[0] - a[0], vy = b[1] - a[1];
    // Keeps the division below from being by zero when both ends are the same point, which then
    // draws a dot.
    const float length2 = std::max(vx * vx + vy * vy, 1e-6f);
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x)
        {
            const float px = x + 0.5f - a[0], py = y + 0.5f - a[1];
            // t is the place along the stroke nearest to the pixel. Holding it between 0 and 1
            // measures pixels beyond an end from that end point, which makes the ends round.
            const float t = std::clamp((px * vx + py * vy) / length2, 0.0f, 1.0f);
            const float d = std::hypot(px - vx * t, py - vy * t) - half;
            canvas.blend(x, y, colour, coverageOf(d));
        }
}

// FreeType faces opened once per size while a sheet is drawn.
class Faces
{
public:
    // The face belongs to this object and is valid as long as it lives. A failed opening returns
    // null and stores nothing, so the next request tries again. Callers of one path and size share
    // a face, and with it the glyph slot that each load overwrites.
    FT_Face get(const std::string& path, int size, std::string& error)
    {
        const std::string key = path + "@" + std::to_string(size);
        auto it = m_faces.find(key);
        if (it == m_faces.end())
        {
            auto face = std::make_unique<writers::FreeTypeFace>();
            if (!writers::openFreeTypeFace(path, size, *face, error))
                return nullptr;
            it = m_faces.emplace(key, std::move(face)).first;
        }
        return it->second->face;
    }

private:
    std::map<std::string, std::unique_ptr<writers::FreeTypeFace>> m_faces;
};

bool isJapanese(char16_t c)
{
    // Judges one UTF-16 unit at a time. Full-width letters such as U+FF21 count as Japanese, while
    // accented ones such as U+00E9 stay with the Latin face.
    return c >= 0x2E80 || (c >= 0x3000 && c <= 0x30FF);
}

// Text in one line: "at" is the centre (align "centre"), the left end
// ("left") or the right end ("right") of the line, vertically its middle.
void drawText(Reader& in, const JObject& op, Canvas& canvas, Faces& faces)
{
    std::u16string text;
    if (!writers::utf8ToUtf16(in.text(op, "text", ""), text))
    {
        in.fail("a text must be UTF-8");
        return;
    }
    const int size = static_cast<int>(in.number(op, "size", 12));
    const std::vector<float> at = in.numbers(op, "at", 2);
    const std::string align = in.text(op, "align", "centre");
    const std::string latinPath =
        in.text(op, "face", "bold") == "regular" ? SheetSansFace : SheetBoldFace;
    // Checked before a face is opened, as the size also decides the glyph bitmaps and the coverage
    // buffer below.
    if (size < 4 || size > 200)
    {
        in.fail("a text size must be from 4 to 200 pixels");
        return;
    }
    std::string error;
    FT_Face latin = faces.get(latinPath, size, error);
    // Opened even for text without Japanese characters, so both faces must be available for any
    // text.
    FT_Face japanese = faces.get(SheetJapaneseFace, size, error);
    if (latin == nullptr || japanese == nullptr)
    {
        in.fail(error);
        return;
    }
    // Coverage of the whole line, then its colours.
    int width = 0;
    // The width is needed before drawing, for the buffer and for the alignment.
    for (char16_t c : text)
        width += writers::freeTypeAdvance(isJapanese(c) ? japanese : latin, c);
    int ascender = 0, lineHeight = 0;
    // The Latin face sets the line for both, so mixed text shares one baseline.
    writers::freeTypeLineMetrics(latin, ascender, lineHeight);
    // Leaves room around the line for the one-pixel outline and for glyphs that reach slightly
    // past their advance.
    const int pad = 2;
    const int boxW = width + 2 * pad, boxH = lineHeight + 2 * pad;
    std::vector<float> cover(static_cast<std::size_t>(boxW) * boxH, 0.0f);
    int penX = pad;
    for (char16_t c : text)
    {
        FT_Face face = isJapanese(c) ? japanese : latin;
        // A character that fails to load draws nothing but still moves the pen below, so the rest
        // keeps the place that `width` assumed.
        if (FT_Load_Char(face, c, FT_LOAD_RENDER) == 0)
        {
            const FT_Bitmap& bitmap = face->glyph->bitmap;
            for (unsigned row = 0; row < bitmap.rows; ++row)
                for (unsigned column = 0; column < bitmap.width; ++column)
                {
                    const int x = penX + face->glyph->bitmap_left + static_cast<int>(column);
                    // bitmap_top counts upwards from the baseline: with an ascender of 12 and a
                    // bitmap_top of 9 the glyph's first row is 2 + 12 - 9 = 5.
                    const int y = pad + ascender - face->glyph->bitmap_top + static_cast<int>(row);
                    if (x < 0 || y < 0 || x >= boxW || y >= boxH)
                        continue;
                    float& v = cover[static_cast<std::size_t>(y) * boxW + x];
                    // The larger value counts where neighbouring glyphs overlap, so a translucent
                    // colour is not laid on twice there.
                    v = std::max(v,
                                 bitmap.buffer[row * static_cast<unsigned>(bitmap.pitch) + column] /
                                     255.0f);
                }
        }
        penX += writers::freeTypeAdvance(face, c);
    }
    int left = static_cast<int>(std::lround(at[0])) - pad;
    if (align == "centre")
        left -= width / 2;
    else if (align == "right")
        left -= width;
    const int top = static_cast<int>(std::lround(at[1])) - lineHeight / 2 - pad;
    // The gradient spans the line's height, not each glyph's, so high and low letters have the
    // same colour on the same row.
    const Fill fill =
        readFill(in, op, static_cast<float>(top + pad), static_cast<float>(top + pad + lineHeight));
    // Zero outside the buffer lets the outline look at the neighbours of border pixels without
    // tests of its own.
    const auto coverAt = [&](int x, int y)
    {
        return x < 0 || y < 0 || x >= boxW || y >= boxH
                   ? 0.0f
                   : cover[static_cast<std::size_t>(y) * boxW + x];
    };
    // The order matters: outline, shadow and letters are each blended over what came before, so
    // the letters must come last to stay on top.
    if (op.count("outline"))
    {
        const Colour outline = in.colour(op, "outline", "FF000000");
        for (int y = 0; y < boxH; ++y)
            for (int x = 0; x < boxW; ++x)
            {
                // The largest coverage among the pixel and its eight neighbours widens the letters
                // by one pixel on each side, corners included.
                float v = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        v = std::max(v, coverAt(x + dx, y + dy));
                canvas.blend(left + x, top + y, outline, v);
            }
    }
    if (op.count("shadow"))
    {
        const Colour shadow = in.colour(op, "shadow", "80000000");
        for (int y = 0; y < boxH; ++y)
            for (int x = 0; x < boxW; ++x)
                canvas.blend(left + x + 1, top + y + 1, shadow, coverAt(x, y));
    }
    for (int y = 0; y < boxH; ++y)
        for (int x = 0; x < boxW; ++x)
            canvas.blend(left + x, top + y, fill.at(static_cast<float>(top + y)), coverAt(x, y));
}

// A world map from an outline of the continents: "land" and "lakes" list
// polygons of longitude, latitude pairs; "centre" is the longitude at the
// middle column and "equator" the equator's row below the middle row.
void drawWorldMap(Reader& in, const JObject& op, Canvas& canvas)
{
    const std::vector<float> r = in.numbers(op, "rect", 4);
    WorldMapOutline outline;
    outline.centreLongitude = in.number(op, "centre", 0);
    outline.equatorOffset = in.number(op, "equator", 0);
    // Land is read before lakes whatever their order in the description, so lakes come last in the
    // list of shapes. Either key may be missing.
    for (const char* key : {"land", "lakes"})
    {
        const auto it = op.find(key);
        if (it == op.end())
            continue;
        const auto* shapes = any_cast<std::vector<any>>(&it->second);
        if (shapes == nullptr)
        {
            in.fail(std::string("\"") + key + "\" must list polygons");
            return;
        }
        for (const any& item : *shapes)
        {
            const auto* points = any_cast<std::vector<any>>(&item);
            WorldMapOutline::Shape shape;
            shape.lake = std::string(key) == "lakes";
            if (points != nullptr)
                for (const any& value : *points)
                    if (const float* v = any_cast<float>(&value); v && std::isfinite(*v))
                        shape.lonLat.push_back(*v);
            // As in Reader::numbers, entries that are no finite numbers were skipped and show up
            // as a difference in size.
            if (points == nullptr || shape.lonLat.size() != points->size() ||
                shape.lonLat.size() < 6 || shape.lonLat.size() % 2 != 0)
            {
                in.fail("a map outline must list at least three longitude, latitude pairs");
                return;
            }
            outline.shapes.push_back(std::move(shape));
        }
    }
    // The limits are tested before paintWorldMap runs, so a mistaken size is refused without
    // painting a huge picture.
    const int w = static_cast<int>(r[2]), h = static_cast<int>(r[3]);
    if (w < 1 || h < 1 || w > MaxSheetSide || h > MaxSheetSide)
    {
        in.fail("a map's size must be from 1 to 4096 pixels");
        return;
    }
    const WorldMapPixels pixels = paintWorldMap(outline, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // The four values go in as a straight colour at full coverage, so the map's own alpha
            // decides what shows through.
            const auto& p = pixels[static_cast<std::size_t>(y) * w + x];
            canvas.blend(static_cast<int>(r[0]) + x, static_cast<int>(r[1]) + y,
                         {p[0], p[1], p[2], p[3]}, 1.0f);
        }
}

// Declared ahead because drawPicture and drawOperation call each other.
void drawOperation(Reader& in, const JObject& op, Canvas& canvas, Faces& faces);

// A flag from its design or a court plan from its colours: the drawings
// they stand for, drawn in turn.
void drawPicture(Reader& in, const std::string& kind, const JObject& op, Canvas& canvas,
                 Faces& faces)
{
    const std::vector<float> r = in.numbers(op, "rect", 4);
    std::string drawings, error;
    if (kind == "flag")
    {
        if (!writers::flagDrawings(in.text(op, "design", ""), r[0], r[1], r[2], r[3], drawings,
                                   error))
            in.fail(error);
    }
    else
    {
        writers::CourtPlanColours colours;
        // Colours that are not given keep the defaults of CourtPlanColours. numbers() returns
        // three values even after a failure, and its temporary list lives to the end of the
        // statement, so copy_n has three to read.
        for (const auto& [key, rgb] :
             {std::pair{"court", &colours.court}, std::pair{"runoff", &colours.runoff},
              std::pair{"lines", &colours.lines}})
            if (op.count(key))
                std::copy_n(in.numbers(op, key, 3).begin(), 3, *rgb);
        colours.mown = in.text(op, "surface", "") == "grass";
        drawings = writers::courtPlanDrawings(colours, r[0], r[1], r[2], r[3]);
    }
    DynamicJson root;
    // An earlier error stops here, before drawings made from fallback values are parsed; fail()
    // then keeps that first message. The list is wrapped in an object so that it can be fetched by
    // its key.
    if (!in.error.empty() || !parseJsonText("{\"draw\": " + drawings + "}", root, "", error))
    {
        in.fail(error);
        return;
    }
    if (const auto* list = any_cast<std::vector<any>>(&root.getValue("draw")))
        for (const any& item : *list)
            if (const JObject* drawing = any_cast<JObject>(&item))
                drawOperation(in, *drawing, canvas, faces);
}

// Picks the function by "op", so a new kind of drawing needs a branch here. A missing "op" reads
// as empty text and is reported as unknown.
void drawOperation(Reader& in, const JObject& op, Canvas& canvas, Faces& faces)
{
    const std::string kind = in.text(op, "op", "");
    if (kind == "box")
        drawBox(in, op, canvas, false);
    else if (kind == "outline")
        drawBox(in, op, canvas, true);
    else if (kind == "disc")
        drawRound(in, op, canvas, false);
    else if (kind == "ring")
        drawRound(in, op, canvas, true);
    else if (kind == "polygon")
        drawPolygon(in, op, canvas);
    else if (kind == "line")
        drawLine(in, op, canvas);
    else if (kind == "text")
        drawText(in, op, canvas, faces);
    else if (kind == "worldmap")
        drawWorldMap(in, op, canvas);
    else if (kind == "flag" || kind == "courtplan")
        drawPicture(in, kind, op, canvas, faces);
    else
        in.fail("unknown drawing \"" + kind + "\"");
}

// Null stands both for a missing key and for a value that is no list. The result points into
// `object`, which must outlive it.
const std::vector<any>* listOf(const JObject& object, const char* key)
{
    const auto it = object.find(key);
    return it == object.end() ? nullptr : any_cast<std::vector<any>>(&it->second);
}

// Frames or animations: a list whose entries are lists (the next index) or
// objects {"index": n, KEY: [...]} that jump ahead; skipped indices are
// filled with `gap`.
template <class Parse>
void readIndexed(Reader& in, const JObject& root, const char* key, const char* itemsKey, long limit,
                 Parse parse)
{
    const std::vector<any>* items = listOf(root, key);
    if (items == nullptr)
        return;
    // The index for the next entry. A list, {"index": 5, ...} and another list get 0, 5 and 6.
    // `parse` is called for listed entries alone and has to fill the skipped indices itself.
    long next = 0;
    for (const any& item : *items)
    {
        const std::vector<any>* list = any_cast<std::vector<any>>(&item);
        if (const JObject* object = any_cast<JObject>(&item))
        {
            const auto index = object->find("index");
            // `next` as the lower bound refuses an index that goes back or repeats one, so `parse`
            // sees rising numbers. It is also the value used after a failure.
            const long at = index == object->end()
                                ? next
                                : in.integer(index->second, next, limit,
                                             std::string("a \"") + key + "\" index (in order)");
            parse(at, listOf(*object, itemsKey));
            next = at + 1;
            // An object leaves `list` null, so without this it would run into the error below.
            continue;
        }
        if (list == nullptr)
        {
            in.fail(std::string("every entry of \"") + key + "\" must be a list or an object");
            return;
        }
        parse(next++, list);
    }
}

} // namespace

bool isSheetDescription(const std::string& text)
{
    // JsonReader takes the length as an int, which a longer text would overflow.
    if (text.size() > static_cast<std::size_t>(INT_MAX))
        return false;
    JsonReader reader(text.data(), static_cast<int>(text.size()));
    DynamicJson root;
    root.deserializeFrom(reader);
    // Looks no further than the "sheet" object; buildSheet reports what is wrong with the rest.
    return !root.failed() && any_cast<JObject>(&root.getValue("sheet")) != nullptr;
}

// Returns true with an empty `error`. A failure up to the packing leaves `sprite` and `texture` as
// they were, a later one leaves them partly filled, so use them just after a true result.
bool buildSheet(const std::string& text, writers::SpriteDescription& sprite,
                writers::SpriteTexture& texture, std::string& error)
{
    DynamicJson root;
    if (!parseJsonText(text, root, "", error))
        return false;
    Reader in;
    const JObject& top = root;
    const JObject* sheet = any_cast<JObject>(&root.getValue("sheet"));
    if (sheet == nullptr)
    {
        error = "the description needs a \"sheet\" object";
        return false;
    }
    const int width = static_cast<int>(in.number(*sheet, "width", 256));
    // A power of two shares no bit with the number before it: 256 & 255 is 0, while 300 & 299 is
    // 296.
    if (width < 8 || width > MaxSheetSide || (width & (width - 1)) != 0)
    {
        error = "the sheet's width must be a power of two from 8 to 4096";
        return false;
    }

    // Modules: sizes first, packed in shelves from the tallest down.
    struct Module
    {
        int w = 0, h = 0, x = 0, y = 0;
        // Points into `root`, which therefore has to stay unchanged until the modules are drawn.
        const std::vector<any>* draw = nullptr;
    };
    std::vector<Module> modules;
    if (const std::vector<any>* items = listOf(top, "modules"))
        for (const any& item : *items)
        {
            const JObject* object = any_cast<JObject>(&item);
            if (object == nullptr)
            {
                in.fail("every module must be an object with \"size\" and \"draw\"");
                break;
            }
            const std::vector<float> size = in.numbers(*object, "size", 2);
            Module m;
            m.w = static_cast<int>(size[0]);
            m.h = static_cast<int>(size[1]);
            m.draw = listOf(*object, "draw");
            // The gap counts even at the right edge, so a 256-pixel sheet takes modules up to 254
            // wide. A size of 0 is allowed and draws nothing.
            if (m.w < 0 || m.h < 0 || m.w + PackGap > width || m.h > MaxSheetSide)
                in.fail("module " + std::to_string(modules.size()) + " does not fit the sheet");
            modules.push_back(m);
        }
    if (modules.size() > 1024)
        in.fail("a sheet holds at most 1024 modules");
    // Stops before packing, which relies on sizes that fit, and before any canvas is allocated.
    if (!in.error.empty())
    {
        error = in.error;
        return false;
    }
    // Sorts indices instead of the modules, because frames refer to modules by their place in the
    // description. The stable sort keeps equal heights in that order.
    std::vector<std::size_t> order(modules.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return modules[a].h > modules[b].h; });
    int x = 0, y = 0, shelf = 0;
    for (std::size_t i : order)
    {
        Module& m = modules[i];
        // `x` is the shelf's next free column. On a 64-pixel sheet, modules 30 wide go to 0 and
        // 32, as 32 + 30 + 2 just fits; the third starts a new shelf, below the tallest module of
        // this one.
        if (x + m.w + PackGap > width)
        {
            x = 0;
            y += shelf + PackGap;
            shelf = 0;
        }
        m.x = x;
        m.y = y;
        x += m.w + PackGap;
        shelf = std::max(shelf, m.h);
    }
    // Doubling keeps the height a power of two: 70 used rows give 128, and a sheet without modules
    // gets 8.
    int height = 8;
    while (height < y + shelf)
        height *= 2;
    if (height > MaxSheetSide)
    {
        error = "the modules do not fit a 4096-pixel sheet";
        return false;
    }

    texture = writers::SpriteTexture{};
    texture.width = width;
    texture.height = height;
    texture.pixels.assign(static_cast<std::size_t>(width) * height, 0);
    sprite = writers::SpriteDescription{};
    sprite.header = static_cast<std::uint8_t>(in.number(top, "header", 0));
    Faces faces;
    // Ends at the first module with an error, so the number put before the message below is that
    // of the module that failed, and is added once.
    for (std::size_t i = 0; i < modules.size() && in.error.empty(); ++i)
    {
        const Module& m = modules[i];
        sprite.modules.push_back({static_cast<std::uint16_t>(m.x), static_cast<std::uint16_t>(m.y),
                                  static_cast<std::uint16_t>(m.w), static_cast<std::uint16_t>(m.h),
                                  0});
        // Each module has a canvas of its own, so whatever it draws is cut at its edges and cannot
        // spill onto its neighbours in the sheet.
        Canvas canvas(m.w, m.h);
        if (m.draw != nullptr)
            for (const any& item : *m.draw)
            {
                const JObject* op = any_cast<JObject>(&item);
                if (op == nullptr)
                {
                    in.fail("every drawing must be an object");
                    break;
                }
                drawOperation(in, *op, canvas, faces);
            }
        if (!in.error.empty())
            in.error = "module " + std::to_string(i) + ": " + in.error;
        for (int py = 0; py < m.h; ++py)
            for (int px = 0; px < m.w; ++px)
            {
                const Colour& c = canvas.pixels[static_cast<std::size_t>(py) * m.w + px];
                const auto byte = [](float v) {
                    return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
                };
                const float a = c.a;
                // The texture holds straight colours, so the colour is divided by alpha again; an
                // empty pixel has none to divide by and becomes 0. White at half coverage, stored
                // as 0.5 in each channel, comes out as 80FFFFFF.
                const std::uint32_t argb = a <= 0 ? 0u
                                                  : (byte(a) << 24) | (byte(c.r / a) << 16) |
                                                        (byte(c.g / a) << 8) | byte(c.b / a);
                texture.pixels[static_cast<std::size_t>(m.y + py) * width + m.x + px] = argb;
            }
    }

    // Signed, so that the highest module index of a sheet without modules is -1 and not a huge
    // number.
    const long moduleCount = static_cast<long>(modules.size());
    readIndexed(
        in, top, "frames", "pieces", 1023,
        [&](long index, const std::vector<any>* pieces)
        {
            // Indices rise, so this grows the list and the new frame is its last. Going from frame
            // 0 to index 5 leaves frames 1 to 4 without pieces.
            sprite.frames.resize(static_cast<std::size_t>(index) + 1);
            if (pieces == nullptr)
                return;
            for (const any& piece : *pieces)
            {
                const std::vector<any>* v = any_cast<std::vector<any>>(&piece);
                if (v == nullptr || v->size() != 4)
                {
                    in.fail("a frame's piece must be [module, x, y, flags]");
                    return;
                }
                writers::SpriteFrameModule fm;
                // Read before the module number, whose limit depends on them.
                fm.flags =
                    static_cast<std::uint8_t>(in.integer((*v)[3], 0, 255, "a piece's flags"));
                // With flag 0x10 the number is held to 1023 instead of to the sheet's modules.
                const long limit = (fm.flags & 0x10) ? 1023 : moduleCount - 1;
                fm.index =
                    static_cast<std::uint16_t>(in.integer((*v)[0], 0, limit, "a piece's module"));
                fm.x = static_cast<std::int16_t>(in.integer((*v)[1], -32768, 32767, "a piece's x"));
                fm.y = static_cast<std::int16_t>(in.integer((*v)[2], -32768, 32767, "a piece's y"));
                sprite.frames.back().pieces.push_back(fm);
            }
        });
    if (sprite.frames.empty())
        in.fail("a sheet needs at least one frame");
    // Taken once the frames are complete, since the steps below are checked against it.
    const long frameCount = static_cast<long>(sprite.frames.size());
    readIndexed(
        in, top, "animations", "steps", 1023,
        [&](long index, const std::vector<any>* steps)
        {
            // Skipped animations show frame 0 so that every index plays.
            while (static_cast<long>(sprite.animations.size()) < index)
                sprite.animations.push_back({{writers::SpriteAnimFrame{}}, -1});
            // The list now has exactly `index` entries, so the new animation lands at its own
            // index.
            sprite.animations.emplace_back();
            if (steps != nullptr)
                for (const any& step : *steps)
                {
                    const std::vector<any>* v = any_cast<std::vector<any>>(&step);
                    if (v == nullptr || v->size() != 5)
                    {
                        in.fail("an animation step must be [frame, ticks, x, y, flags]");
                        return;
                    }
                    writers::SpriteAnimFrame s;
                    s.frame = static_cast<std::uint16_t>(
                        in.integer((*v)[0], 0, frameCount - 1, "a step's frame"));
                    s.ticks =
                        static_cast<std::uint8_t>(in.integer((*v)[1], 0, 255, "a step's ticks"));
                    s.x =
                        static_cast<std::int16_t>(in.integer((*v)[2], -32768, 32767, "a step's x"));
                    s.y =
                        static_cast<std::int16_t>(in.integer((*v)[3], -32768, 32767, "a step's y"));
                    s.flags =
                        static_cast<std::uint8_t>(in.integer((*v)[4], 0, 255, "a step's flags"));
                    sprite.animations.back().steps.push_back(s);
                }
            // Catches an empty list as well as an object without "steps", for which `steps` is
            // null.
            if (sprite.animations.back().steps.empty())
                in.fail("animation " + std::to_string(index) + " has no steps");
        });
    // Problems from the drawing, frame and animation stages all end up here; an empty message
    // means success.
    error = in.error;
    return error.empty();
}

} // namespace tennisdata

#include "PromoArt.h"

#include "FontWriter.h"
#include "FreeTypeFace.h"
#include "Utf8Text.h"

#include <algorithm>
#include <cmath>

namespace writers::promo
{

namespace
{

constexpr const char* kBoldFace = "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf";
constexpr const char* kJapaneseFace = "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf";

float channel(std::uint32_t colour, int shift)
{
    return static_cast<float>((colour >> shift) & 0xFF) / 255.0f;
}

// Coverage of a pixel by a shape given as a signed distance (negative
// inside), smoothed over one pixel.
float coverageOf(float distance)
{
    return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

} // namespace

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), rgba_(static_cast<std::size_t>(width) * height * 4, 0.0f)
{
}

void Canvas::blend(int x, int y, std::uint32_t colour, float coverage)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0.0f)
        return;
    float* pixel = &rgba_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    const float alpha = channel(colour, 0) * coverage;
    const float source[3] = {channel(colour, 24), channel(colour, 16), channel(colour, 8)};
    const float outAlpha = alpha + pixel[3] * (1.0f - alpha);
    for (int c = 0; c < 3; ++c)
        pixel[c] = outAlpha > 0.0f
                       ? (source[c] * alpha + pixel[c] * pixel[3] * (1.0f - alpha)) / outAlpha
                       : 0.0f;
    pixel[3] = outAlpha;
}

void Canvas::fill(std::uint32_t colour)
{
    std::fill(rgba_.begin(), rgba_.end(), 0.0f);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            blend(x, y, colour, 1.0f);
}

void Canvas::verticalGradient(std::uint32_t top, std::uint32_t bottom)
{
    for (int y = 0; y < height_; ++y)
    {
        const float t = height_ > 1 ? static_cast<float>(y) / static_cast<float>(height_ - 1) : 0;
        std::uint32_t colour = 0;
        for (int shift = 0; shift < 32; shift += 8)
        {
            const float value = channel(top, shift) * (1 - t) + channel(bottom, shift) * t;
            colour |= static_cast<std::uint32_t>(std::lround(value * 255.0f)) << shift;
        }
        for (int x = 0; x < width_; ++x)
            blend(x, y, colour, 1.0f);
    }
}

void Canvas::roundedRect(float x, float y, float w, float h, float radius, std::uint32_t colour)
{
    const float cx = x + w / 2;
    const float cy = y + h / 2;
    for (int py = static_cast<int>(y) - 1; py <= static_cast<int>(y + h) + 1; ++py)
        for (int px = static_cast<int>(x) - 1; px <= static_cast<int>(x + w) + 1; ++px)
        {
            const float dx = std::fabs(px + 0.5f - cx) - (w / 2 - radius);
            const float dy = std::fabs(py + 0.5f - cy) - (h / 2 - radius);
            const float outside = std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f));
            const float inside = std::min(std::max(dx, dy), 0.0f);
            blend(px, py, colour, coverageOf(outside + inside - radius));
        }
}

void Canvas::circle(float cx, float cy, float radius, std::uint32_t colour)
{
    for (int py = static_cast<int>(cy - radius) - 1; py <= static_cast<int>(cy + radius) + 1; ++py)
        for (int px = static_cast<int>(cx - radius) - 1; px <= static_cast<int>(cx + radius) + 1;
             ++px)
            blend(px, py, colour, coverageOf(std::hypot(px + 0.5f - cx, py + 0.5f - cy) - radius));
}

void Canvas::triangle(float x0, float y0, float x1, float y1, float x2, float y2,
                      std::uint32_t colour)
{
    const float area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
    const float sign = area < 0 ? -1.0f : 1.0f;
    auto edge = [sign](float ax, float ay, float bx, float by, float px, float py)
    {
        const float length = std::hypot(bx - ax, by - ay);
        return length > 0 ? sign * ((bx - ax) * (py - ay) - (by - ay) * (px - ax)) / length : 0.0f;
    };
    const int left = static_cast<int>(std::min({x0, x1, x2})) - 1;
    const int right = static_cast<int>(std::max({x0, x1, x2})) + 1;
    const int top = static_cast<int>(std::min({y0, y1, y2})) - 1;
    const int bottom = static_cast<int>(std::max({y0, y1, y2})) + 1;
    for (int py = top; py <= bottom; ++py)
        for (int px = left; px <= right; ++px)
        {
            const float fx = px + 0.5f;
            const float fy = py + 0.5f;
            const float distance =
                -std::min({edge(x0, y0, x1, y1, fx, fy), edge(x1, y1, x2, y2, fx, fy),
                           edge(x2, y2, x0, y0, fx, fy)});
            blend(px, py, colour, coverageOf(distance));
        }
}

void Canvas::glow(float cx, float cy, float rx, float ry, std::uint32_t colour)
{
    for (int py = static_cast<int>(cy - ry) - 1; py <= static_cast<int>(cy + ry) + 1; ++py)
        for (int px = static_cast<int>(cx - rx) - 1; px <= static_cast<int>(cx + rx) + 1; ++px)
        {
            const float dx = (px + 0.5f - cx) / rx;
            const float dy = (py + 0.5f - cy) / ry;
            const float falloff = std::max(0.0f, 1.0f - (dx * dx + dy * dy));
            blend(px, py, colour, falloff * falloff);
        }
}

bool Canvas::text(const std::string& utf8, float cx, float cy, int pixelSize, float maxWidth,
                  std::uint32_t colour, std::string& error, bool bold)
{
    std::u16string units;
    if (!utf8ToUtf16(utf8, units))
    {
        error = "not UTF-8: " + utf8;
        return false;
    }
    const std::u32string characters(units.begin(), units.end());
    const bool japanese =
        std::any_of(characters.begin(), characters.end(), [](char32_t c) { return c >= 0x3000; });
    const std::string face = japanese ? kJapaneseFace : bold ? kBoldFace : DefaultFontFace;
    for (int size = pixelSize; size >= 6; --size)
    {
        FreeTypeFace font;
        if (!openFreeTypeFace(face, size, font, error))
            return false;
        int width = 0;
        for (const char32_t c : characters)
            width += freeTypeAdvance(font.face, c);
        if (width > maxWidth && size > 6)
            continue;
        int ascender = 0;
        int lineHeight = 0;
        freeTypeLineMetrics(font.face, ascender, lineHeight);
        float penX = cx - static_cast<float>(width) / 2;
        const float top = cy - static_cast<float>(lineHeight) / 2;
        for (const char32_t c : characters)
        {
            if (FT_Load_Char(font.face, c, FT_LOAD_RENDER) != 0)
                continue;
            const FT_GlyphSlot glyph = font.face->glyph;
            const int originX = static_cast<int>(std::lround(penX)) + glyph->bitmap_left;
            const int originY = static_cast<int>(std::lround(top)) + ascender - glyph->bitmap_top;
            for (unsigned row = 0; row < glyph->bitmap.rows; ++row)
                for (unsigned column = 0; column < glyph->bitmap.width; ++column)
                    blend(
                        originX + static_cast<int>(column), originY + static_cast<int>(row), colour,
                        glyph->bitmap
                                .buffer[row * static_cast<unsigned>(glyph->bitmap.pitch) + column] /
                            255.0f);
            penX += static_cast<float>((glyph->advance.x + 32) >> 6);
        }
        return true;
    }
    return true;
}

PngImage Canvas::image() const
{
    PngImage image;
    image.width = static_cast<std::uint32_t>(width_);
    image.height = static_cast<std::uint32_t>(height_);
    image.color = PngColor::Rgba;
    image.pixels.reserve(rgba_.size());
    for (const float value : rgba_)
        image.pixels.push_back(
            static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)));
    return image;
}

std::uint32_t hsv(float hue, float saturation, float value)
{
    const float h = std::fmod(hue < 0 ? hue + 360.0f : hue, 360.0f) / 60.0f;
    const float c = value * saturation;
    const float x = c * (1 - std::fabs(std::fmod(h, 2.0f) - 1));
    float r = 0, g = 0, b = 0;
    switch (static_cast<int>(h))
    {
    case 0:
        r = c, g = x;
        break;
    case 1:
        r = x, g = c;
        break;
    case 2:
        g = c, b = x;
        break;
    case 3:
        g = x, b = c;
        break;
    case 4:
        r = x, b = c;
        break;
    default:
        r = c, b = x;
        break;
    }
    const float m = value - c;
    auto byte = [m](float v) { return static_cast<std::uint32_t>(std::lround((v + m) * 255.0f)); };
    return byte(r) << 24 | byte(g) << 16 | byte(b) << 8 | 0xFF;
}

// ---------------------------------------------------------------- games

namespace
{

// The theme's emblem centred at (cx, cy) with the size s.
void emblem(const GameArt& game, Canvas& canvas, float cx, float cy, float s)
{
    const std::uint32_t light = hsv(game.hue + 30, 0.35f, 1.0f);
    const std::uint32_t dark = hsv(game.hue, 0.8f, 0.35f);
    switch (game.theme)
    {
    case 0: // racing: a car seen from the side
        canvas.roundedRect(cx - s * 0.5f, cy - s * 0.12f, s, s * 0.28f, s * 0.1f, light);
        canvas.roundedRect(cx - s * 0.22f, cy - s * 0.3f, s * 0.45f, s * 0.22f, s * 0.08f, light);
        canvas.circle(cx - s * 0.28f, cy + s * 0.17f, s * 0.12f, dark);
        canvas.circle(cx + s * 0.28f, cy + s * 0.17f, s * 0.12f, dark);
        break;
    case 1: // puzzle: four tiles
        for (int i = 0; i < 4; ++i)
            canvas.roundedRect(cx - s * 0.42f + (i % 2) * s * 0.44f,
                               cy - s * 0.42f + (i / 2) * s * 0.44f, s * 0.4f, s * 0.4f, s * 0.06f,
                               i == 1 ? dark : light);
        break;
    case 2: // space: a planet with a ring and a star
        canvas.circle(cx, cy, s * 0.32f, light);
        canvas.roundedRect(cx - s * 0.5f, cy - s * 0.04f, s, s * 0.08f, s * 0.04f, dark);
        canvas.triangle(cx + s * 0.3f, cy - s * 0.5f, cx + s * 0.36f, cy - s * 0.32f,
                        cx + s * 0.24f, cy - s * 0.32f, light);
        break;
    case 3: // sport: a ball with its seam
        canvas.circle(cx, cy, s * 0.4f, light);
        canvas.circle(cx - s * 0.3f, cy, s * 0.22f, dark);
        canvas.circle(cx - s * 0.3f, cy, s * 0.17f, light);
        break;
    default: // adventure: mountains under a sun
        canvas.circle(cx + s * 0.22f, cy - s * 0.22f, s * 0.14f, light);
        canvas.triangle(cx - s * 0.5f, cy + s * 0.35f, cx - s * 0.12f, cy - s * 0.25f,
                        cx + s * 0.26f, cy + s * 0.35f, dark);
        canvas.triangle(cx - s * 0.05f, cy + s * 0.35f, cx + s * 0.22f, cy - s * 0.05f,
                        cx + s * 0.5f, cy + s * 0.35f, light);
        break;
    }
}

} // namespace

bool drawCover(const GameArt& game, Canvas& canvas, std::string& error)
{
    canvas.verticalGradient(hsv(game.hue, 0.7f, 0.95f), hsv(game.hue + 20, 0.9f, 0.3f));
    canvas.roundedRect(6, 6, canvas.width() - 12.0f, canvas.height() - 12.0f, 10, 0xFFFFFF18);
    emblem(game, canvas, canvas.width() / 2.0f, canvas.height() * 0.52f, canvas.width() * 0.7f);
    // The title at the top, on a dark band: the cover flow stands the covers
    // on the tab bar, which hides their lower quarter, and a white title on
    // the cover's light top would not read.
    const float titleY = canvas.height() * 0.13f;
    canvas.roundedRect(8, titleY - 15.0f, canvas.width() - 16.0f, 30, 8, 0x000000A8);
    return canvas.text(game.title, canvas.width() / 2.0f, titleY, 20, canvas.width() - 24.0f,
                       0xFFFFFFFF, error);
}

bool drawIcon(const GameArt& game, Canvas& canvas, std::string& error)
{
    canvas.roundedRect(0, 0, static_cast<float>(canvas.width()),
                       static_cast<float>(canvas.height()), 10, hsv(game.hue, 0.75f, 0.8f));
    emblem(game, canvas, canvas.width() / 2.0f, canvas.height() / 2.0f, canvas.width() * 0.75f);
    (void)error;
    return true;
}

bool drawScreenshot(const GameArt& game, int index, Canvas& canvas, std::string& error)
{
    canvas.verticalGradient(hsv(game.hue + 180 + index * 25, 0.4f, 0.9f),
                            hsv(game.hue + index * 25, 0.6f, 0.5f));
    const float w = static_cast<float>(canvas.width());
    const float h = static_cast<float>(canvas.height());
    // A play field, the hero and a score bar.
    for (int i = 0; i < 6; ++i)
        canvas.roundedRect(w * (0.05f + 0.16f * i), h * (0.7f - 0.05f * ((i + index) % 3)),
                           w * 0.13f, h * 0.05f, 3, hsv(game.hue + 60, 0.5f, 0.95f));
    emblem(game, canvas, w * (0.3f + 0.2f * index), h * 0.45f, std::min(w, h) * 0.4f);
    canvas.roundedRect(4, 4, w - 8, 18, 6, 0x00000080);
    return canvas.text(game.title + "  " + std::to_string(1200 * (index + 1)), w / 2, 13, 11,
                       w - 16, 0xFFFFFFFF, error, false);
}

// ---------------------------------------------------------------- look

bool drawBadge(const std::string& word, std::uint32_t colour, Canvas& canvas, std::string& error)
{
    const float s = static_cast<float>(canvas.width());
    canvas.circle(s / 2, s / 2, s / 2 - 1, 0xFFFFFFFF);
    canvas.circle(s / 2, s / 2, s / 2 - 3, colour);
    return canvas.text(word, s / 2, s / 2, static_cast<int>(s * 0.3f), s - 8, 0xFFFFFFFF, error);
}

namespace
{

// A night-blue showroom: light falling from three spots in the ceiling onto
// a stage where the covers stand, a glossy floor under them for their
// reflections, the corners in shadow. Drawn for the 220 x 430 texture, whose
// rows map onto the screen's from top to bottom.
void storeBackdrop(Canvas& canvas)
{
    const float w = static_cast<float>(canvas.width());
    const float h = static_cast<float>(canvas.height());
    // The covers stand on a floor that begins about three quarters down the
    // screen; the stage light sits behind the middle cover.
    const float floorTop = h * 0.76f;
    canvas.verticalGradient(0x1C2A47FF, 0x0B1222FF);
    // The wall: soft panels with dark seams.
    for (int i = 1; i < 4; ++i)
        canvas.roundedRect(w * i / 4 - 0.5f, 0, 1, floorTop, 0, 0x00000030);
    // Three spots and their cones of light.
    for (int i = 0; i < 3; ++i)
    {
        const float x = w * (0.2f + 0.3f * i);
        const float spread = w * 0.2f;
        for (int layer = 0; layer < 6; ++layer)
        {
            const float widen = spread * (0.35f + 0.13f * layer);
            canvas.triangle(x - w * 0.02f, 0, x + w * 0.02f, 0, x + widen, floorTop, 0x8FB4FF07);
            canvas.triangle(x - w * 0.02f, 0, x + widen, floorTop, x - widen, floorTop, 0x8FB4FF07);
        }
        canvas.glow(x, 0, w * 0.12f, h * 0.03f, 0xDDE8FFB0);
    }
    // The stage: a warm glow behind the row of covers.
    canvas.glow(w / 2, floorTop - h * 0.1f, w * 0.75f, h * 0.2f, 0x5A78B870);
    canvas.glow(w / 2, floorTop - h * 0.08f, w * 0.4f, h * 0.1f, 0xA8C0F048);
    // The floor: a darker glossy band with a bright edge where it meets the wall.
    canvas.roundedRect(0, floorTop, w, h - floorTop, 0, 0x050912C8);
    canvas.roundedRect(0, floorTop - 0.5f, w, 1.5f, 0, 0x9DB6E890);
    canvas.glow(w / 2, floorTop, w * 0.6f, h * 0.012f, 0xC8D8FFA0);
    canvas.glow(w / 2, floorTop + h * 0.05f, w * 0.55f, h * 0.05f, 0x3A5A9A50);
    // Shadow in the corners draws the eye to the middle.
    for (const float x : {0.0f, w})
    {
        canvas.glow(x, 0, w * 0.5f, h * 0.25f, 0x00000060);
        canvas.glow(x, h, w * 0.5f, h * 0.25f, 0x00000080);
    }
}

} // namespace

bool drawWindowImage(int index, Canvas& canvas, std::string& error)
{
    const float w = static_cast<float>(canvas.width());
    const float h = static_cast<float>(canvas.height());
    const std::uint32_t red = 0xF23E20FF;
    // A face with a rim and a gloss; the gloss given faint where white words
    // laid over it must read.
    auto face = [&](std::uint32_t colour, std::uint32_t gloss)
    {
        canvas.roundedRect(1, 1, w - 2, h - 2, h / 3, 0x202020FF);
        canvas.roundedRect(2, 2, w - 4, h - 4, h / 3 - 1, colour);
        canvas.roundedRect(4, 3, w - 8, h / 2 - 3, h / 4, gloss);
    };
    // The words' deep green.
    constexpr std::uint32_t kWordsGreen = 0x1C6A2AFF, kFaintGloss = 0xFFFFFF18;
    auto button = [&](const char* label, std::uint32_t colour)
    {
        face(colour, 0xFFFFFF40);
        return canvas.text(label, w / 2, h / 2, static_cast<int>(h * 0.5f), w - 10, 0xFFFFFFFF,
                           error);
    };
    switch (index)
    {
    case 0: // arrow up, dark with a light rim: it sits on the white choice button
        canvas.triangle(w / 2, 1, w - 1, h - 1, 1, h - 1, 0xFFFFFFFF);
        canvas.triangle(w / 2, 3.5f, w - 3.5f, h - 2.5f, 3.5f, h - 2.5f, 0x2A3550FF);
        return true;
    case 1: // arrow down, the same
        canvas.triangle(1, 1, w - 1, 1, w / 2, h - 1, 0xFFFFFFFF);
        canvas.triangle(3.5f, 2.5f, w - 3.5f, 2.5f, w / 2, h - 3.5f, 0x2A3550FF);
        return true;
    case 2: // the maker's logo
        canvas.roundedRect(0, 0, w, h, 8, 0x1A1A2EFF);
        canvas.circle(h / 2, h / 2, h * 0.35f, red);
        return canvas.text("Courtside Games", w / 2 + h / 4, h / 2, static_cast<int>(h * 0.45f),
                           w - h - 4, 0xFFFFFFFF, error);
    case 3: // buy: the word on the left, a window on the right for the price over it
        face(kWordsGreen, kFaintGloss);
        canvas.roundedRect(33, 6, w - 37, h - 12, h / 4, 0x0F3A18C0);
        return canvas.text("BUY", 18, h / 2, static_cast<int>(h * 0.32f), 28, 0xFFFFFFFF, error);
    case 4:
        return button("BACK", 0x505A6EFF);
    case 5:
        return button("VIDEO", 0x2E6EDEFF);
    case 6: // send and cancel: the form lays its own texts over the face
        face(kWordsGreen, kFaintGloss);
        return true;
    case 7: // info
        canvas.circle(w / 2, h / 2, w / 2 - 1, 0xFFFFFFFF);
        canvas.circle(w / 2, h / 2, w / 2 - 3, 0x2E6EDEFF);
        return canvas.text("i", w / 2, h / 2, static_cast<int>(h * 0.7f), w, 0xFFFFFFFF, error);
    case 8: // the background, 320 x 480
        // Dark enough at the top for the red titles and down the page for the
        // red fields of the review form.
        canvas.verticalGradient(0x0B1222FF, 0x04060CFF);
        for (int i = 0; i < 9; ++i)
            canvas.circle(w * (0.1f + 0.1f * i), h * (0.15f + 0.08f * (i % 4)), 1.5f, 0xFFFFFF60);
        canvas.roundedRect(0, h * 0.78f, w, h * 0.22f, 0, 0x00000050);
        return true;
    case 9: // best sellers tab: a star
        canvas.triangle(w / 2, 1, w * 0.8f, h - 2, w * 0.05f, h * 0.38f, 0xFFFFFFFF);
        canvas.triangle(w / 2, 1, w * 0.2f, h - 2, w * 0.95f, h * 0.38f, 0xFFFFFFFF);
        return true;
    case 10: // what's new tab: a burst
        canvas.circle(w / 2, h / 2, w * 0.3f, 0xFFFFFFFF);
        for (int i = 0; i < 8; ++i)
        {
            const float a = static_cast<float>(i) * 0.785398f;
            canvas.circle(w / 2 + std::cos(a) * w * 0.38f, h / 2 + std::sin(a) * h * 0.38f,
                          w * 0.08f, 0xFFFFFFFF);
        }
        return true;
    case 11: // catalogue tab: lines
        for (int i = 0; i < 3; ++i)
            canvas.roundedRect(w * 0.1f, h * (0.15f + 0.3f * i), w * 0.8f, h * 0.16f, 2,
                               0xFFFFFFFF);
        return true;
    case 12: // feedback tab: a speech bubble
        canvas.roundedRect(w * 0.05f, h * 0.1f, w * 0.9f, h * 0.6f, 6, 0xFFFFFFFF);
        canvas.triangle(w * 0.25f, h * 0.65f, w * 0.5f, h * 0.65f, w * 0.2f, h * 0.95f, 0xFFFFFFFF);
        return true;
    case 13: // the screenshot frame: a portrait slot on the left, room for the buttons
        canvas.roundedRect(0, 0, w, h, 12, 0x101010E0);
        canvas.roundedRect(3, 3, w - 6, h - 6, 10, 0x303848E0);
        canvas.roundedRect(5, 5, w - 10, h * 0.45f, 8, 0xFFFFFF18);
        canvas.roundedRect(41, 11, 127, 187, 4, 0x000000FF);
        return true;
    case 14: // background texture: the store's backdrop behind the covers
        storeBackdrop(canvas);
        return true;
    case 15: // highlight texture: a glow
        for (float r = w / 2; r > 0; r -= 1.0f)
            canvas.circle(w / 2, h / 2, r, 0xFFF0A010);
        return true;
    default:
        return true;
    }
}

} // namespace writers::promo

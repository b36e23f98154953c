// The promotion module's pictures, drawn procedurally: covers, icons and
// screenshots of the catalogue's invented games, and the module's look
// (arrows, logo, buttons, background, tab icons, frame, highlight, badges).
// Same arguments, same pixels.
#pragma once

#include "PngWriter.h"

#include <cstdint>
#include <string>

namespace writers::promo
{

// An RGBA canvas with simple shapes and FreeType text.
class Canvas
{
public:
    Canvas(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }

    // Colours are 0xRRGGBBAA.
    void fill(std::uint32_t colour);
    void verticalGradient(std::uint32_t top, std::uint32_t bottom);
    void roundedRect(float x, float y, float w, float h, float radius, std::uint32_t colour);
    void circle(float cx, float cy, float radius, std::uint32_t colour);
    void triangle(float x0, float y0, float x1, float y1, float x2, float y2, std::uint32_t colour);
    // A soft elliptical light: the colour's full alpha in the middle, fading
    // smoothly to nothing at the radii.
    void glow(float cx, float cy, float rx, float ry, std::uint32_t colour);
    // Text in UTF-8 centred on (cx, baseline-centre cy), shrunk to fit the
    // width; false with a message when the face does not open.
    bool text(const std::string& utf8, float cx, float cy, int pixelSize, float maxWidth,
              std::uint32_t colour, std::string& error, bool bold = true);
    PngImage image() const;

private:
    // Blends the colour at coverage 0 to 1.
    void blend(int x, int y, std::uint32_t colour, float coverage);
    int width_;
    int height_;
    std::vector<float> rgba_;
};

// A hue from 0 to 360 with saturation and value 0 to 1, as 0xRRGGBBFF.
std::uint32_t hsv(float hue, float saturation, float value);

// The art of one invented game: its hue and its title (UTF-8).
struct GameArt
{
    std::string title;
    float hue = 0.0f;
    // 0 racing, 1 puzzle, 2 space, 3 sport, 4 adventure.
    int theme = 0;
};
bool drawCover(const GameArt& game, Canvas& canvas, std::string& error); // 161 x 255
bool drawIcon(const GameArt& game, Canvas& canvas, std::string& error);  // 57 x 57
// Screenshot 0 and 2 portrait (160 x 240), 1 landscape (240 x 160).
bool drawScreenshot(const GameArt& game, int index, Canvas& canvas, std::string& error);

// The window file's pictures in its order: the 14 images, the background
// and highlight textures; then per language the second badge and the
// new-price badge with the language's word.
bool drawWindowImage(int index, Canvas& canvas, std::string& error);
// The background texture's size: the module paints it centred on (0, 25)
// under an orthographic projection 220 units wide and 430 high, one unit a
// pixel of the image, so that size covers the whole portrait screen.
constexpr int kBackgroundTextureWidth = 220;
constexpr int kBackgroundTextureHeight = 430;
bool drawBadge(const std::string& word, std::uint32_t colour, Canvas& canvas, std::string& error);

} // namespace writers::promo

// What a view draws with: solid and textured quads in the window's points,
// batched by texture into one GL ES 1.1 draw call per run, under a stack of
// translations, alpha factors and scissor clips. The window makes one per
// frame; a view draws itself in its own bounds' coordinates.
#pragma once

#include "platform/toolkit/Font.h"
#include "platform/toolkit/Geometry.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace toolkit
{

class Image;

class DrawContext
{
public:
    // The window's size in points, the framebuffer's in pixels, and the run
    // loop's time (animations that draw by the clock read it).
    DrawContext(Size points, int pixelWidth, int pixelHeight, double time);
    ~DrawContext();
    DrawContext(const DrawContext&) = delete;
    DrawContext& operator=(const DrawContext&) = delete;

    // Sets the GL state the toolkit draws with (see GLState.h) and the
    // points projection; end() draws what is batched.
    void begin();
    void end();

    double time() const { return time_; }
    float pixelScale() const { return scale_; }
    Size points() const { return points_; }

    // State stack: translation, alpha factor and clip.
    void save();
    void restore();
    void translate(float dx, float dy);
    void multiplyAlpha(float factor);
    // Narrows the clip to the rectangle (current coordinates, axis aligned).
    void clip(const Rect& rect);
    float alpha() const { return state_.alpha; }
    Point offset() const { return {state_.dx, state_.dy}; }
    // The clip in window points; empty when everything is clipped away.
    const Rect& clipRect() const { return state_.clip; }
    bool clippedAway() const { return state_.clip.empty(); }

    void fillRect(const Rect& rect, const Color& color);
    // Four corners in current coordinates, in order around the quad.
    void fillQuad(const Point corners[4], const Color& color);
    // The whole image stretched to the rectangle, tinted (white: as is).
    void drawImage(const Image& image, const Rect& rect, const Color& tint = Color::white());
    // Part of a texture: texture coordinates u0 v0 (top left) to u1 v1.
    void drawTexture(unsigned texture, const Rect& rect, float u0, float v0, float u1, float v1,
                     const Color& tint);
    // One line of UTF-8 text, its line box's top left at the point.
    void drawText(std::string_view utf8, const Font& font, Point topLeft, const Color& color);

    // Draws what is batched. Call before handing GL to other code, then
    // restoreState() before drawing on.
    void flush();
    void restoreState();
    // Before code uploads into a texture (binding it) in the middle of the
    // frame: draws what is batched and forgets the bound texture.
    void aboutToUpload();

    // A rectangle of current coordinates in framebuffer pixels, GL's origin
    // bottom left: for glViewport and glScissor.
    struct PixelRect
    {
        int x, y, width, height;
    };
    PixelRect toPixels(const Rect& rect) const;

    // Draw calls made since begin(), for the benchmarks.
    int drawCalls() const { return drawCalls_; }

private:
    struct State
    {
        float dx = 0, dy = 0;
        float alpha = 1;
        Rect clip;
    };
    struct Vertex
    {
        float x, y, u, v;
        std::uint8_t rgba[4];
    };
    void addQuad(unsigned texture, const Point corners[4], const float uv[8], const Color& color);
    void applyClip();

    Size points_;
    int pixelWidth_;
    int pixelHeight_;
    float scale_;
    double time_;
    State state_;
    std::vector<State> stack_;
    std::vector<Vertex> vertices_;
    static constexpr unsigned UnknownTexture = ~0u;
    unsigned batchTexture_ = 0;
    bool textureEnabled_ = false;
    unsigned solidTexture_ = 0;
    float solidU_ = 0;
    float solidV_ = 0;
    Rect appliedClip_;
    int drawCalls_ = 0;
    bool begun_ = false;
};

} // namespace toolkit

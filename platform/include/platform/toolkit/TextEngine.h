// Text for the views: FreeType faces from the bundle's font folder, glyphs
// rasterised once per face, pixel size and glyph into a shared atlas texture,
// and measurement in points. One engine serves the process, on the main
// thread (the thread with the GL context).
#pragma once

#include "platform/toolkit/Font.h"
#include "platform/toolkit/Geometry.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace toolkit
{

class DrawContext;

struct LineMetrics
{
    float ascender = 0;  // baseline below the line's top
    float descender = 0; // below the baseline, positive
    float lineHeight = 0;
};

class TextEngine
{
public:
    static TextEngine& shared();

    // The folder holding the faces ("fonts" in the bundle). Until one is set
    // the engine looks for "fonts" beside the executable, in
    // $TENNIS_DATA_DIR, in the installed share/tennis/ and in a build tree's
    // bin/. Setting it unloads the faces and forgets the atlas.
    void setFontFolder(std::string folder);
    const std::string& fontFolder() const;
    // Loads the faces if not yet done; false, with a log line once, when the
    // regular face is missing (then text measures 0 and draws nothing).
    bool ready();

    LineMetrics metrics(const Font& font);
    // Sum of the advances, with kerning when it is on; no trailing spacing.
    float measureWidth(std::string_view utf8, const Font& font);
    float measureWidth(std::u32string_view text, const Font& font);
    float advance(char32_t code, const Font& font);
    // The largest size from the font's own down to the minimum, in steps of
    // one point (or the minimum itself), at which the text fits the width.
    float fittingSize(std::string_view utf8, const Font& font, float width, float minimumSize);
    // Greedy word wrap into lines of at most the width; line breaks in the
    // text always break; a word wider than the width is cut by characters.
    std::vector<std::u32string> wrap(std::u32string_view text, const Font& font, float width);
    // The line cut at its end to fit the width with an ellipsis (U+2026)
    // after it; a line that fits is kept whole unless `always` asks for the
    // ellipsis (text was left out after it). Spaces before the ellipsis go.
    std::u32string truncateTail(std::u32string line, const Font& font, float width, bool always);

    // Draws one line, its line box's top left at the point.
    void drawLine(DrawContext& context, std::u32string_view text, const Font& font, Point topLeft,
                  const Color& color);

    void setKerning(bool on) { kerning_ = on; }
    bool kerning() const { return kerning_; }

    // Glyph bitmaps made so far; a steady frame adds none.
    std::size_t rasterisations() const;
    // The atlas texture in the current context, 0 before the first glyph.
    unsigned atlasTexture() const;
    // The atlas (made if need be) and the texture coordinates of a white
    // texel in it: solid quads drawn with it batch with the text.
    unsigned solidTexture(DrawContext& context, float& u, float& v);
    // Forgets the atlas without touching GL (the context is gone), so glyphs
    // are rasterised again into a new atlas.
    void dropGL();

    TextEngine();
    ~TextEngine();
    TextEngine(const TextEngine&) = delete;
    TextEngine& operator=(const TextEngine&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool kerning_ = true;
};

} // namespace toolkit

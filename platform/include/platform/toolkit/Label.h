// A view of text: UTF-8, a font, a colour and an alignment; one line unless
// more are allowed (then words wrap in the width); optionally shrunk to fit
// its width down to a minimum size. Text is centred vertically in the
// bounds. Like the phone's, a new label has a white background and takes no
// touches.
#pragma once

#include "platform/toolkit/Font.h"
#include "platform/toolkit/View.h"

#include <string>

namespace toolkit
{

enum class TextAlignment
{
    Left,
    Center,
    Right,
};

enum class LineBreak
{
    WordWrap,
    Clip,
    TailTruncation, // "..." at the end of what fits
};

class Label : public View
{
public:
    explicit Label(const Rect& frame = {});

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    const Font& font() const { return font_; }
    void setFont(const Font& font) { font_ = font; }
    const Color& textColor() const { return color_; }
    void setTextColor(const Color& color) { color_ = color; }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment) { alignment_ = alignment; }
    LineBreak lineBreak() const { return lineBreak_; }
    void setLineBreak(LineBreak mode) { lineBreak_ = mode; }
    // 0: as many lines as the height holds.
    int numberOfLines() const { return lines_; }
    void setNumberOfLines(int lines) { lines_ = lines; }
    bool adjustsFontSizeToFitWidth() const { return shrink_; }
    void setAdjustsFontSizeToFitWidth(bool shrink) { shrink_ = shrink; }
    float minimumFontSize() const { return minimumSize_; }
    void setMinimumFontSize(float size) { minimumSize_ = size; }

    // The font size the text is drawn at now (after shrinking to fit).
    float drawnFontSize() const;
    // The lines as they are drawn, after wrapping and truncation.
    std::vector<std::u32string> drawnLines() const;

    void draw(DrawContext& context) override;

private:
    struct Layout
    {
        std::string text;
        Font font;
        Size size;
        int lines = -1;
        bool shrink = false;
        float minimumSize = 0;
        LineBreak lineBreak = LineBreak::TailTruncation;
        float fontSize = 0;
        float lineHeight = 0;
        std::vector<std::u32string> drawn;
        std::vector<float> widths;
    };
    // Laid out again only when something it depends on changed.
    const Layout& layout() const;

    mutable Layout layout_;
    std::string text_;
    Font font_ = Font::system(17);
    Color color_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Left;
    LineBreak lineBreak_ = LineBreak::TailTruncation;
    int lines_ = 1;
    bool shrink_ = false;
    float minimumSize_ = 0;
};

} // namespace toolkit

/*
 * Lays out text and draws it line by line through the shared text engine. layout keeps the lines,
 * their widths and the font size together with the inputs they came from, and works them out again
 * only when an input differs, so drawing and the query methods can call it freely. One-line labels
 * shrink or truncate; the others wrap and drop lines beyond their limit.
 */
#include "platform/toolkit/Label.h"

#include "platform/toolkit/DrawContext.h"
#include "platform/toolkit/TextEngine.h"
#include "platform/toolkit/Utf8.h"

#include <algorithm>
#include <cmath>

namespace toolkit
{

Label::Label(const Rect& frame) : View(frame)
{
    setBackgroundColor(Color::white());
    setUserInteractionEnabled(false);
}

const Label::Layout& Label::layout() const
{
    const Size size = frame().size();
    Layout& l = layout_;
    // Every property that affects the result has to be compared here and copied below, or a change
    // to it would leave the old layout in use.
    if (l.text == text_ && l.font == font_ && l.size == size && l.lines == lines_ &&
        l.shrink == shrink_ && l.minimumSize == minimumSize_ && l.lineBreak == lineBreak_)
        return l;
    l.text = text_;
    l.font = font_;
    l.size = size;
    l.lines = lines_;
    l.shrink = shrink_;
    l.minimumSize = minimumSize_;
    l.lineBreak = lineBreak_;
    l.drawn.clear();

    TextEngine& engine = TextEngine::shared();
    std::u32string text = decodeUtf8(text_);
    Font font = font_;
    if (lines_ == 1)
    {
        // A line break in a one-line label becomes a space, so the text after it still shows.
        std::replace(text.begin(), text.end(), U'\n', U' ');
        if (shrink_)
        {
            // Shrinking stops at the minimum; a text still too wide is then
            // cut as the line break mode says.
            const float minimum =
                std::clamp(minimumSize_ > 0 ? minimumSize_ : 1.0f, 1.0f, font.size);
            font.size = engine.fittingSize(encodeUtf8(text), font, size.width, minimum);
        }
        if (lineBreak_ == LineBreak::TailTruncation)
            text = engine.truncateTail(std::move(text), font, size.width, false);
        l.drawn.push_back(std::move(text));
    }
    else
    {
        std::vector<std::u32string> lines = engine.wrap(text, font, size.width);
        const float lineHeight = engine.metrics(font).lineHeight;
        // Without a positive line count the height decides: 50 high with lines of 18 gives
        // floor(2.77) = 2. At least one line is kept, however low the label.
        std::size_t most =
            lines_ > 0 ? static_cast<std::size_t>(lines_)
                       : static_cast<std::size_t>(std::max(
                             1.0f, lineHeight > 0 ? std::floor(size.height / lineHeight) : 1.0f));
        if (lines.size() > most)
        {
            lines.resize(most);
            if (lineBreak_ == LineBreak::TailTruncation)
                lines.back() = engine.truncateTail(lines.back(), font, size.width, true);
        }
        l.drawn = std::move(lines);
    }
    l.fontSize = font.size;
    l.lineHeight = engine.metrics(font).lineHeight;
    l.widths.clear();
    // Runs parallel to drawn: draw uses one index for both, and needs the widths for aligning.
    for (const std::u32string& line : l.drawn)
        l.widths.push_back(engine.measureWidth(line, font));
    return l;
}

float Label::drawnFontSize() const
{
    return layout().fontSize;
}

std::vector<std::u32string> Label::drawnLines() const
{
    return layout().drawn;
}

void Label::draw(DrawContext& context)
{
    if (text_.empty() || color_.isClear())
        return;
    const Layout& l = layout();
    TextEngine& engine = TextEngine::shared();
    const Font font = font_.withSize(l.fontSize);
    const Rect b = bounds();
    // Centres the block of lines: two lines of 20 in a height of 60 start at 10. A block taller
    // than the label starts above its top.
    float y = b.y + (b.height - l.lineHeight * static_cast<float>(l.drawn.size())) / 2;
    if (clipsToBounds() || lineBreak_ == LineBreak::Clip)
    {
        context.save();
        context.clip(b);
    }
    for (std::size_t i = 0; i < l.drawn.size(); ++i)
    {
        float x = b.x;
        if (alignment_ == TextAlignment::Center)
            x += (b.width - l.widths[i]) / 2;
        else if (alignment_ == TextAlignment::Right)
            x += b.width - l.widths[i];
        engine.drawLine(context, l.drawn[i], font, {x, y}, color_);
        y += l.lineHeight;
    }
    // Must be the same condition as above the loop, so that save and restore stay paired.
    if (clipsToBounds() || lineBreak_ == LineBreak::Clip)
        context.restore();
}

} // namespace toolkit

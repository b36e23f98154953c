#include "platform/ui/TextLayout.h"

#include "platform/ui/TextEngine.h"
#include "platform/ui/Utf8.h"

#include <algorithm>
#include <cmath>

namespace toolkit
{

static constexpr char32_t Ellipsis = U'\u2026';

// The longest start of the text that fits the width with an ellipsis after
// it (spaces before the ellipsis dropped), and the ellipsis.
static std::u32string endInEllipsis(std::u32string_view text, const Font& font, float width)
{
    TextEngine& engine = TextEngine::shared();
    std::u32string cut(text);
    for (;;)
    {
        while (!cut.empty() && cut.back() == U' ')
            cut.pop_back();
        std::u32string shown = cut + Ellipsis;
        if (cut.empty() || engine.measureWidth(shown, font) <= width)
            return shown;
        cut.pop_back();
    }
}

std::u32string truncateTail(std::u32string_view line, const Font& font, float width)
{
    if (TextEngine::shared().measureWidth(line, font) <= width)
        return std::u32string(line);
    return endInEllipsis(line, font, width);
}

TextBlock layoutText(std::string_view utf8, const Font& font, Size box, LineBreak mode)
{
    TextBlock block;
    TextEngine& engine = TextEngine::shared();
    block.lineHeight = engine.metrics(font).lineHeight;
    if (utf8.empty())
        return block;
    std::vector<std::u32string> lines = engine.wrap(decodeUtf8(utf8), font, box.width);
    // Lines the box holds, at least one (a huge box holds them all).
    std::size_t fit = lines.size();
    if (block.lineHeight > 0)
    {
        const double holds = (static_cast<double>(box.height) + 0.01) / block.lineHeight;
        if (!(holds >= 1))
            fit = 1;
        else if (holds < static_cast<double>(lines.size()))
            fit = static_cast<std::size_t>(holds);
    }
    if (lines.size() > fit)
    {
        lines.resize(fit);
        // The last kept line goes on into the text left out.
        if (mode == LineBreak::TailTruncation)
            lines.back() = endInEllipsis(lines.back(), font, box.width);
    }
    else if (mode == LineBreak::TailTruncation)
    {
        for (std::u32string& line : lines)
            line = truncateTail(line, font, box.width);
    }
    float widest = 0;
    for (const std::u32string& line : lines)
        widest = std::max(widest, engine.measureWidth(line, font));
    block.size = {std::ceil(widest),
                  std::ceil(block.lineHeight * static_cast<float>(lines.size()))};
    block.lines = std::move(lines);
    return block;
}

Size measureText(std::string_view utf8, const Font& font, Size box, LineBreak mode)
{
    return layoutText(utf8, font, box, mode).size;
}

} // namespace toolkit

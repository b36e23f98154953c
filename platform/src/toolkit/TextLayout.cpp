/*
 * Breaks UTF-8 text into the lines a box can hold and reports the size they take. The text is
 * decoded and wrapped to the box's width, cut to the number of lines its height allows, shortened
 * at the tail if the mode asks for it, then measured. measureText runs the same layout and keeps
 * just the size, so the two agree.
 */
#include "platform/toolkit/TextLayout.h"

#include "platform/toolkit/TextEngine.h"
#include "platform/toolkit/Utf8.h"

#include <algorithm>
#include <cmath>

namespace toolkit
{

std::u32string truncateTail(std::u32string_view line, const Font& font, float width)
{
    return TextEngine::shared().truncateTail(std::u32string(line), font, width, false);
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
        // Negated so that a NaN also ends up as one line; the cast below is reached only for
        // values under the line count.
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
            lines.back() = engine.truncateTail(lines.back(), font, box.width, true);
    }
    else if (mode == LineBreak::TailTruncation)
    {
        for (std::u32string& line : lines)
            line = engine.truncateTail(line, font, box.width, false);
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

/*
 * Dumps the texts of the last recorded frame to a plain text file, one per line. Two records feed
 * it, the game's sprite-font texts first and the view toolkit's after them. Both must have been
 * told to keep their texts beforehand, and writing only reads them.
 */
#include "DrawnTextsFile.h"

#include "base/ConvertUTF.h"
#include "ui/DrawnTexts.h"

#include "platform/toolkit/TextRecord.h"

#include "os.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace drawntextsfile
{

void keep()
{
    drawntexts::record().keep();
    toolkit::textrecord::record().keep();
}

static std::string lineOf(const UTF16String& words)
{
    UTF16String flat = words;
    // Any unit below 32, tabs included, would otherwise be able to break the one-line layout.
    for (irr::u16& c : flat)
        if (c < 32)
            c = '|';
    // Three bytes per unit is the worst case, as a surrogate pair needs four for its two units;
    // the surplus is cut off below.
    std::string utf8(flat.size() * 3, '\0');
    const auto* from = reinterpret_cast<const unsigned short*>(flat.data());
    auto* begin = reinterpret_cast<unsigned char*>(utf8.data());
    auto* to = begin;
    ConvertUTF16toUTF8(&from, from + flat.size(), &to, begin + utf8.size(), UTF_LENIENT);
    utf8.resize(static_cast<std::size_t>(to - begin));
    return utf8;
}

// The view toolkit's texts, which no sprite font draws.
constexpr int kToolkitFont = -1;

static unsigned argb(const toolkit::Color& colour)
{
    const auto channel = [](float value, int shift)
    {
        // Clamping keeps a channel within its own eight bits: 0.5 gives 128, 1.7 gives 255.
        const float clamped = std::clamp(value, 0.0f, 1.0f);
        return static_cast<unsigned>(std::lround(clamped * 255.0f)) << shift;
    };
    return channel(colour.a, 24) | channel(colour.r, 16) | channel(colour.g, 8) |
           channel(colour.b, 0);
}

bool write(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr)
    {
        irr::os::Printer::log(("Cannot write the drawn texts to " + path).c_str(), irr::ELL_ERROR);
        return false;
    }
    std::fputs("# x0 y0 x1 y1 font colour words\n", file);
    for (const drawntexts::DrawnText& text : drawntexts::record().lastFrame())
        std::fprintf(file, "%d %d %d %d %d %08X %s\n", text.x0, text.y0, text.x1, text.y1,
                     text.font, text.colour, lineOf(text.words).c_str());
    for (const toolkit::textrecord::RecordedText& text : toolkit::textrecord::record().lastFrame())
    {
        const toolkit::Rect& box = text.box;
        // Rounding outwards covers partly touched points: 10.4 to 20.2 becomes 10 to 21.
        std::fprintf(file, "%d %d %d %d %d %08X %s\n", static_cast<int>(std::floor(box.x)),
                     static_cast<int>(std::floor(box.y)), static_cast<int>(std::ceil(box.right())),
                     static_cast<int>(std::ceil(box.bottom())), kToolkitFont, argb(text.color),
                     text.utf8.c_str());
    }
    const bool written = std::fflush(file) == 0;
    // Closing comes first in the condition, so the file is closed even after a failed flush.
    return std::fclose(file) == 0 && written;
}

} // namespace drawntextsfile

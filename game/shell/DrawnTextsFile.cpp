#include "DrawnTextsFile.h"

#include "base/ConvertUTF.h"
#include "ui/DrawnTexts.h"

#include "os.h"

#include <cstdio>

namespace drawntextsfile
{

void keep()
{
    drawntexts::keep();
}

static std::string lineOf(const UTF16String& words)
{
    UTF16String flat = words;
    for (irr::u16& c : flat)
        if (c < 32)
            c = '|';
    std::string utf8(flat.size() * 3, '\0');
    const auto* from = reinterpret_cast<const unsigned short*>(flat.data());
    auto* begin = reinterpret_cast<unsigned char*>(utf8.data());
    auto* to = begin;
    ConvertUTF16toUTF8(&from, from + flat.size(), &to, begin + utf8.size(), UTF_LENIENT);
    utf8.resize(static_cast<std::size_t>(to - begin));
    return utf8;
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
    for (const drawntexts::DrawnText& text : drawntexts::lastFrame())
        std::fprintf(file, "%d %d %d %d %d %08X %s\n", text.x0, text.y0, text.x1, text.y1,
                     text.font, text.colour, lineOf(text.words).c_str());
    const bool written = std::fflush(file) == 0;
    return std::fclose(file) == 0 && written;
}

} // namespace drawntextsfile

/*
 * Decodes one UTF-8 sequence per pass, checks it and appends one or two UTF-16 units. On failure
 * `out` keeps the characters converted before the bad sequence.
 */
#include "Utf8Text.h"

namespace writers
{

bool utf8ToUtf16(const std::string& utf8, std::u16string& out)
{
    out.clear();
    std::size_t i = 0;
    while (i < utf8.size())
    {
        const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(utf8[at]); };
        const unsigned char lead = byte(i);
        int extra = 0;
        char32_t c = lead;
        // The smallest value that needs this sequence length; a smaller one is overlong, as with
        // C0 80, which decodes to 0.
        char32_t minimum = 0;
        if (lead < 0x80)
            extra = 0;
        else if ((lead & 0xE0) == 0xC0)
            extra = 1, c = lead & 0x1F, minimum = 0x80;
        else if ((lead & 0xF0) == 0xE0)
            extra = 2, c = lead & 0x0F, minimum = 0x800;
        else if ((lead & 0xF8) == 0xF0)
            extra = 3, c = lead & 0x07, minimum = 0x10000;
        else
            return false;
        // Checked before the continuation bytes are read, so a sequence cut off by the end of the
        // text is refused.
        if (utf8.size() - i - 1 < static_cast<std::size_t>(extra))
            return false;
        for (int k = 1; k <= extra; ++k)
        {
            if ((byte(i + k) & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (byte(i + k) & 0x3F);
        }
        i += static_cast<std::size_t>(extra) + 1;
        if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        if (c < 0x10000)
        {
            out.push_back(static_cast<char16_t>(c));
            continue;
        }
        // U+1F600 leaves 0xF600, whose upper ten bits 0x3D and lower ten 0x200 give D83D DE00.
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
    return true;
}

} // namespace writers

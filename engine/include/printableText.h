// Text from a file made safe to show on a terminal: a file must not be able
// to send escape sequences through a message that quotes it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace irr::core
{

// The length of the well-formed UTF-8 sequence of two to four bytes at the
// start of the text, or 0 (overlong forms, surrogates and code points past
// U+10FFFF are not well formed; the C1 controls are refused as well).
inline std::size_t utf8SequenceLength(std::string_view text)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    if (length == 0 || text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    if (lead == 0xC2 && byte(1) < 0xA0)
        return 0;
    return length;
}

// Printable ASCII and well-formed UTF-8 stay; tab, line feed and carriage
// return become \t, \n and \r; every other control byte and every byte of
// invalid UTF-8 becomes \xNN. Text shown between double quotes (`quoted`)
// also gets a backslash before a backslash or a double quote.
inline std::string printableText(std::string_view text, bool quoted = false)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80)
        {
            if (const std::size_t length = utf8SequenceLength(text.substr(i)); length != 0)
            {
                out.append(text.substr(i, length));
                i += length;
                continue;
            }
        }
        ++i;
        if (quoted && (c == '\\' || c == '"'))
        {
            out += '\\';
            out += static_cast<char>(c);
        }
        else if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c < 0x20 || c >= 0x7F)
        {
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 15];
        }
        else
            out += static_cast<char>(c);
    }
    return out;
}

} // namespace irr::core

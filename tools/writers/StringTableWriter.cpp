#include "StringTableWriter.h"

#include "ImageFile.h"

namespace writers
{

// One code point from UTF-8 at text[i], advancing i; false on a malformed,
// overlong or surrogate sequence.
static bool decodeUtf8(const std::string& text, std::size_t& i, char32_t& c)
{
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    int extra = 0;
    char32_t minimum = 0;
    if (lead < 0x80)
        c = lead;
    else if ((lead & 0xE0) == 0xC0)
        extra = 1, c = lead & 0x1F, minimum = 0x80;
    else if ((lead & 0xF0) == 0xE0)
        extra = 2, c = lead & 0x0F, minimum = 0x800;
    else if ((lead & 0xF8) == 0xF0)
        extra = 3, c = lead & 0x07, minimum = 0x10000;
    else
        return false;
    if (text.size() - i - 1 < static_cast<std::size_t>(extra))
        return false;
    for (int k = 1; k <= extra; ++k)
    {
        if ((byte(i + k) & 0xC0) != 0x80)
            return false;
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return c >= minimum && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
}

static void appendUtf16(std::u16string& out, char32_t c)
{
    if (c < 0x10000)
    {
        out.push_back(static_cast<char16_t>(c));
        return;
    }
    c -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
}

bool parseStringSource(const std::string& utf8, std::vector<std::u16string>& strings,
                       std::string& error)
{
    strings.clear();
    std::u16string current;
    int line = 1;
    const auto failAt = [&](const char* what)
    {
        error = "line " + std::to_string(line) + ": " + what;
        return false;
    };
    std::size_t i = 0;
    while (i < utf8.size())
    {
        const char byte = utf8[i];
        if (byte == '\n' || (byte == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n'))
        {
            if (current.size() > MaxTableStringUnits)
                return failAt("the string is longer than 2047 UTF-16 units");
            strings.push_back(std::move(current));
            current.clear();
            i += byte == '\r' ? 2 : 1;
            ++line;
            continue;
        }
        if (byte == '\\')
        {
            const char next = i + 1 < utf8.size() ? utf8[i + 1] : '\0';
            if (next == 'n')
                current.push_back(u'\n');
            else if (next == '\\')
                current.push_back(u'\\');
            else
                return failAt("unknown escape (only \\n and \\\\)");
            i += 2;
            continue;
        }
        char32_t c = 0;
        if (!decodeUtf8(utf8, i, c))
            return failAt("invalid UTF-8");
        if (c == 0)
            return failAt("a 0 character would end the string early");
        appendUtf16(current, c);
    }
    if (!current.empty())
    {
        if (current.size() > MaxTableStringUnits)
            return failAt("the string is longer than 2047 UTF-16 units");
        strings.push_back(std::move(current));
    }
    return true;
}

bool encodeStringTable(const std::vector<std::u16string>& strings, std::vector<std::uint8_t>& bytes,
                       std::string& error, std::uint16_t header)
{
    bytes.assign(
        {static_cast<std::uint8_t>(header & 0xFF), static_cast<std::uint8_t>(header >> 8)});
    for (std::size_t i = 0; i < strings.size(); ++i)
    {
        const std::u16string& text = strings[i];
        if (text.size() > MaxTableStringUnits)
        {
            error = "string " + std::to_string(i) + " is longer than 2047 UTF-16 units";
            return false;
        }
        const std::size_t length = 2 * text.size();
        bytes.push_back(static_cast<std::uint8_t>(length & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(length >> 8));
        for (char16_t unit : text)
        {
            bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
        }
    }
    return true;
}

bool writeStringTable(const std::vector<std::u16string>& strings, const std::string& path,
                      std::string& error)
{
    std::vector<std::uint8_t> bytes;
    return encodeStringTable(strings, bytes, error) && writeImageFile(path, bytes, error);
}

} // namespace writers

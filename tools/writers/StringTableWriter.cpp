/*
 * Converts line-based UTF-8 source text to UTF-16 strings and packs such strings into a
 * length-prefixed binary table. parseStringSource resolves escapes on the raw bytes of a line,
 * then converts and checks the result; encodeStringTable checks lengths again, since its strings
 * need not come from the parser.
 */
#include "StringTableWriter.h"

#include "ImageFile.h"
#include "Utf8Text.h"

namespace writers
{

// One source line with its escapes resolved; false on an unknown escape.
static bool unescape(const std::string& line, std::string& text)
{
    text.clear();
    for (std::size_t i = 0; i < line.size(); ++i)
    {
        if (line[i] != '\\')
        {
            text += line[i];
            continue;
        }
        // A backslash at the end of the line gets 0 as its successor and is refused like an
        // unknown escape.
        const char next = i + 1 < line.size() ? line[i + 1] : '\0';
        if (next != 'n' && next != '\\')
            return false;
        text += next == 'n' ? '\n' : '\\';
        ++i;
    }
    return true;
}

bool parseStringSource(const std::string& utf8, std::vector<std::u16string>& strings,
                       std::string& error)
{
    strings.clear();
    std::size_t start = 0;
    // Stopping at the end of the text means a final line break adds no string, while an empty line
    // inside does: "a\n\nb" gives "a", "" and "b".
    for (int line = 1; start < utf8.size(); ++line)
    {
        std::size_t end = utf8.find('\n', start);
        const std::size_t next = end == std::string::npos ? utf8.size() : end + 1;
        if (end == std::string::npos)
            end = utf8.size();
        // Drops one carriage return, so CRLF sources give the same strings as LF ones.
        if (end > start && utf8[end - 1] == '\r')
            --end;
        const auto failAt = [&](const char* what)
        {
            error = "line " + std::to_string(line) + ": " + what;
            return false;
        };
        std::string text;
        std::u16string units;
        // Escapes can be resolved before decoding because no byte of a multi-byte UTF-8 sequence
        // equals an ASCII backslash or "n".
        if (!unescape(utf8.substr(start, end - start), text))
            return failAt("unknown escape (only \\n and \\\\)");
        if (text.find('\0') != std::string::npos)
            return failAt("a 0 character would end the string early");
        if (!utf8ToUtf16(text, units))
            return failAt("invalid UTF-8");
        if (units.size() > MaxTableStringUnits)
            return failAt("the string is longer than 2047 UTF-16 units");
        strings.push_back(std::move(units));
        start = next;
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
        // The prefix counts bytes, not units: "Hi" is stored as 04 00 48 00 69 00. The unit limit
        // keeps it at 4094 or less, well within 16 bits.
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

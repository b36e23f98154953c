/*
 * Reads a binary configuration file field by field and picks prices and flags out of text.
 * readConfigHead comes first and yields the number of entries; readConfigEntry then runs once per
 * entry, as both simply advance the same file position. A failed entry leaves that position part
 * way through, so no later entry can be read after it. The price functions work on text already in
 * memory.
 */
#include "ZELConfig.h"

#include "ZELFiles.h"

#include <cstring>

namespace zel
{

bool readConfigHead(std::FILE* file, std::int32_t& count, bool& versionMismatch)
{
    count = 0;
    versionMismatch = false;
    char version[6];
    // The six bytes carry no ending zero, so they are compared by length. A file too short for
    // them also counts as a mismatch.
    if (!readBytes(file, version, sizeof(version)) || std::memcmp(version, kConfigVersion, 6) != 0)
    {
        versionMismatch = true;
        return false;
    }
    if (!readInt32(file, count))
    {
        logError("configuration: the file ends before the game count");
        return false;
    }
    if (count < 0 || count > 100)
    {
        logError("configuration: %d games, outside 0 to 100", count);
        count = 0;
        return false;
    }
    return true;
}

// A text of `length` bytes, which must lie within the file.
static bool readText(std::FILE* file, long length, std::string& text, const char* what)
{
    // Checked before the text is sized, so a damaged length can neither wrap in the cast nor ask
    // for a huge allocation.
    const long left = bytesLeft(file);
    if (length < 0 || left < length)
    {
        logError("configuration: a %s of %ld bytes does not fit (%ld left)", what, length, left);
        return false;
    }
    text.assign(static_cast<std::size_t>(length), '\0');
    return readBytes(file, text.data(), text.size());
}

// A text led by a signed 8-bit length of at most `longest` bytes.
static bool readShortText(std::FILE* file, long longest, std::string& text, const char* what)
{
    std::uint8_t byte = 0;
    if (!readUInt8(file, byte))
    {
        logError("configuration: the file ends before the %s length", what);
        return false;
    }
    // Bytes from 128 up turn negative and are refused: 200 becomes -56.
    const long length = static_cast<signed char>(byte);
    if (length < 0 || length > longest)
    {
        logError("configuration: a %s length of %ld, outside 0 to %ld", what, length, longest);
        return false;
    }
    return readText(file, length, text, what);
}

bool readConfigEntry(std::FILE* file, ConfigEntry& entry)
{
    std::uint8_t flag = 0;
    std::int32_t priceLength = 0;
    // The reads run in file order and stop at the first failure; this fixed part takes 4 + 12 + 1
    // + 4 = 21 bytes.
    if (!readText(file, 4, entry.code, "game code") || !readInt32(file, entry.priority[0]) ||
        !readInt32(file, entry.priority[1]) || !readInt32(file, entry.priority[2]) ||
        !readUInt8(file, flag) || !readInt32(file, priceLength))
    {
        logError("configuration: a game entry is cut short");
        return false;
    }
    entry.hasNewPrice = flag != 0;
    // A code with a NUL would read as a shorter one.
    entry.code.resize(std::strlen(entry.code.c_str()));
    return readText(file, priceLength, entry.priceList, "price list") &&
           readText(file, 32, entry.md5, "MD5") && readShortText(file, 127, entry.url, "URL") &&
           readShortText(file, 15, entry.fileName, "file name");
}

// Stops at the first malformed pair and keeps those before it: "US:0.99;DE:0.79" yields only US,
// since the second pair lacks its semicolon.
std::vector<std::pair<std::string, std::string>> parsePriceList(const std::string& list)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    std::size_t at = 0;
    while (at < list.size() && static_cast<int>(pairs.size()) < kMostPricePairs)
    {
        const std::size_t colon = list.find(':', at);
        if (colon == std::string::npos || colon == at)
            break;
        const std::size_t semicolon = list.find(';', colon + 1);
        const std::size_t priceEnd = semicolon == std::string::npos ? list.size() : semicolon;
        if (priceEnd == colon + 1 || semicolon == std::string::npos)
            break;
        pairs.emplace_back(list.substr(at, colon - at),
                           list.substr(colon + 1, priceEnd - colon - 1));
        at = semicolon + 1;
    }
    return pairs;
}

// The comparison follows the current collation locale, and country must not be null.
std::optional<std::string> priceForCountry(const std::string& list, const char* country)
{
    std::optional<std::string> price;
    for (auto& [code, text] : parsePriceList(list))
        if (std::strcoll(code.c_str(), country) == 0)
            price = text;
    return price;
}

// In "ABCD1EFGH0" the code EFGH is found at 5 and character 9 is '0', so the answer is false. An
// empty code is refused because find would match it at 0.
bool priceStateFor(const std::string& text, const char* code)
{
    if (code == nullptr || code[0] == '\0')
        return false;
    const std::size_t at = text.find(code);
    return at != std::string::npos && at + 4 < text.size() && text[at + 4] == '1';
}

} // namespace zel

/*
 * Reads the little-endian 16-bit tables of the animation timeline and parses the text form of the
 * shadow frame table. Both ways of loading that table give the same packed entries, with the atlas
 * in the upper 6 bits and the cell in the lower 10.
 */
#include "TimelineTables.h"

#include <sstream>

namespace writers::player
{

static std::uint16_t readU16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::vector<ClipRecord> decodeAnimClips(const std::vector<std::uint8_t>& bytes,
                                        std::size_t& partial)
{
    std::vector<ClipRecord> records;
    // The division drops an incomplete tail: 20 bytes give 3 records and a `partial` of 2.
    const std::size_t count = bytes.size() / 6;
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::uint8_t* p = bytes.data() + 6 * i;
        records.push_back({readU16(p), readU16(p + 2), readU16(p + 4)});
    }
    partial = bytes.size() % 6;
    return records;
}

bool parseShadowTable(const std::string& text, std::vector<std::uint16_t>& entries,
                      std::string& error)
{
    entries.clear();
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number)
    {
        std::istringstream words(line);
        std::string first;
        // Blank and comment lines add no entry but still count in `number`, so messages match the
        // source.
        if (!(words >> first) || first[0] == '#')
            continue;
        long atlas = -1, cell = -1;
        std::string rest;
        std::istringstream atlasWord(first);
        // Reaching the end of the first word proves it is wholly a number, so "3x" fails. The
        // attempt to read `rest` must fail, which refuses a third word as well as the tail of
        // "5x".
        if (!(atlasWord >> atlas) || !atlasWord.eof() || !(words >> cell) || (words >> rest) ||
            atlas < 0 || atlas > 63 || cell < 0 || cell > 1023)
        {
            error = "line " + std::to_string(number) +
                    ": expected ATLAS (0 to 63) and CELL (0 to 1023)";
            return false;
        }
        if (entries.size() == MaxShadowTableEntries)
        {
            error = "line " + std::to_string(number) + ": more than " +
                    std::to_string(MaxShadowTableEntries) + " frames";
            return false;
        }
        // Atlas 2 and cell 5 give 2053; the largest pair, 63 and 1023, gives 65535 and just fits.
        entries.push_back(static_cast<std::uint16_t>((atlas << 10) | cell));
    }
    return true;
}

bool decodeShadowTable(const std::vector<std::uint8_t>& bytes, std::vector<std::uint16_t>& entries,
                       std::string& error)
{
    entries.clear();
    if (bytes.size() % 2 != 0)
    {
        error = "the frame table's size is odd";
        return false;
    }
    if (bytes.size() / 2 > MaxShadowTableEntries)
    {
        error =
            "the frame table holds more than " + std::to_string(MaxShadowTableEntries) + " frames";
        return false;
    }
    for (std::size_t i = 0; i < bytes.size(); i += 2)
        entries.push_back(readU16(bytes.data() + i));
    return true;
}

} // namespace writers::player

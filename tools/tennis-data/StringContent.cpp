/*
 * Turns the text tables of the strings directory into archive entries, one encoded binary per
 * source file. Each file passes through three steps: its name is split into table and language,
 * its lines are parsed into a vector indexed by string number, and that vector is encoded under a
 * matching .bin name. The first problem stops the whole run, and each level puts its own context
 * (line, then file or entry) in front of the message from below.
 */
#include "StringContent.h"

#include "BundleSource.h"
#include "StringTableWriter.h"
#include "Utf8Text.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <set>

namespace tennisdata
{

namespace fs = std::filesystem;

namespace
{

constexpr const char* LanguageCodes[] = {"EN", "FR", "DE", "SP", "IT", "JP"};
// Indices the game always reads as empty, whatever a table holds.
constexpr long ReservedIndices[] = {329, 369};
constexpr long MaxTableIndex = 4095;

// Splits "NAME.LANG.txt"; false when the language is not one of the game's.
bool tableFileName(const fs::path& path, std::string& table, std::string& language)
{
    // For "MENU.EN.txt" the stem is "MENU.EN", split at the last point into "MENU" and "EN", so a
    // table name may itself contain points. The match is case-sensitive, and both outputs are
    // already written when an unknown language gives false.
    const std::string stem = path.stem().string();
    const std::size_t point = stem.rfind('.');
    if (point == std::string::npos || point == 0)
        return false;
    table = stem.substr(0, point);
    language = stem.substr(point + 1);
    return std::find(std::begin(LanguageCodes), std::end(LanguageCodes), language) !=
           std::end(LanguageCodes);
}

} // namespace

bool parseIndexedStrings(const std::string& utf8, std::vector<std::u16string>& strings,
                         std::string& error)
{
    strings.clear();
    std::set<long> seen;
    std::size_t start = 0;
    // Comment and blank lines count too, so the number in a message is the one an editor shows. A
    // final line without a line feed is still read.
    for (int lineNumber = 1; start < utf8.size(); ++lineNumber)
    {
        std::size_t end = utf8.find('\n', start);
        if (end == std::string::npos)
            end = utf8.size();
        std::string line = utf8.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        const std::size_t tab = line.find('\t');
        char* after = nullptr;
        // The number must end exactly at the first tab, which rejects "12x" and a missing number
        // alike. A value too large for long comes back as the largest long and fails the range
        // check.
        const long index = std::strtol(line.c_str(), &after, 10);
        if (tab == std::string::npos || tab == 0 || after != line.c_str() + tab || index < 0 ||
            index > MaxTableIndex)
        {
            error = where + "a line must be an index from 0 to 4095, a tab and the text";
            return false;
        }
        if (!seen.insert(index).second)
        {
            error = where + "index " + std::to_string(index) + " is given twice";
            return false;
        }
        if (std::find(std::begin(ReservedIndices), std::end(ReservedIndices), index) !=
            std::end(ReservedIndices))
        {
            error = where + "index " + std::to_string(index) + " always reads as empty";
            return false;
        }
        std::string text;
        for (std::size_t i = tab + 1; i < line.size(); ++i)
        {
            // Working on bytes before the UTF-8 check is sound because every byte of a multi-byte
            // sequence is 0x80 or above and can't be mistaken for a backslash. Later tabs are kept
            // as text.
            if (line[i] != '\\')
            {
                text += line[i];
                continue;
            }
            // A backslash at the end of the line gets a zero byte as its successor, which the test
            // below refuses.
            const char next = i + 1 < line.size() ? line[i + 1] : '\0';
            if (next != 'n' && next != '\\')
            {
                error = where + "only \\n and \\\\ may follow a backslash";
                return false;
            }
            text += next == 'n' ? '\n' : '\\';
            ++i;
        }
        std::u16string units;
        if (!writers::utf8ToUtf16(text, units))
        {
            error = where + "the text is not UTF-8";
            return false;
        }
        if (units.size() > writers::MaxTableStringUnits)
        {
            error = where + "the text has 2048 UTF-16 units or more";
            return false;
        }
        // Lines may come in any order, so the vector only ever grows: index 5 as the first line
        // makes six entries, the first five empty.
        if (strings.size() <= static_cast<std::size_t>(index))
            strings.resize(static_cast<std::size_t>(index) + 1);
        strings[static_cast<std::size_t>(index)] = std::move(units);
    }
    return true;
}

bool loadStringTables(const fs::path& dataDir, std::vector<StringTable>& tables, std::string& error)
{
    for (const fs::path& file : filesEnding(dataDir / "strings", ".txt"))
    {
        StringTable table;
        // Named once: a literal joined to a temporary string draws GCC 12's
        // -Wrestrict false positive.
        const std::string name = file.string();
        if (!tableFileName(file, table.name, table.language))
        {
            error = "'" + name +
                    "' is not named TABLE.LANG.txt with LANG one of EN FR DE "
                    "SP IT JP";
            return false;
        }
        std::string text;
        if (!readText(file, text, error))
            return false;
        if (!parseIndexedStrings(text, table.strings, error))
        {
            error = "'" + name + "': " + error;
            return false;
        }
        tables.push_back(std::move(table));
    }
    return true;
}

bool generateStringContent(const fs::path& dataDir, std::vector<writers::ZipEntry>& entries,
                           std::string& error)
{
    std::vector<StringTable> tables;
    if (!loadStringTables(dataDir, tables, error))
        return false;
    for (const StringTable& table : tables)
    {
        writers::ZipEntry entry;
        entry.name = table.name + "." + table.language + ".bin";
        // The name is set before encoding because the failure message uses it.
        if (!writers::encodeStringTable(table.strings, entry.data, error))
        {
            error = entry.name + ": " + error;
            return false;
        }
        entries.push_back(std::move(entry));
    }
    return true;
}

} // namespace tennisdata

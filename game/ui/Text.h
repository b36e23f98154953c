// The localised string tables: one file of UTF-16 strings per table and
// language, loaded on first use and kept; and numbers written with the
// current language's separators.
#pragma once

#include "UTF16String.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

// The language codes in table file names, by Text::LANGUAGE.
inline constexpr const char* LANGS[] = {"EN", "FR", "DE", "SP", "IT", "JP"};

// The records of a string table file image: a 2-byte header, then records
// of a uint16 little-endian byte length and that many bytes of UTF-16LE text,
// each ending at its first 0 unit. False, with a log line naming the file,
// when the header is short or a record is 4096 bytes or longer; a record cut
// short by the end of the file ends the table.
bool parseStringTable(const std::uint8_t* data, std::size_t size, const char* name,
                      std::vector<UTF16String>& strings);

class Text
{
public:
    enum LANGUAGE
    {
        ENGLISH = 0,
        FRENCH = 1,
        GERMAN = 2,
        SPANISH = 3,
        ITALIAN = 4,
        JAPANESE = 5
    };

    static Text* getInstance();

    // 1 when the current language's table is loaded (loading it now if
    // needed); 0 when its file does not open or is refused.
    int resolveTextRes(const char* table);
    // String `index` of the table in the current language; the shared empty
    // string when the table cannot be loaded or has no such string.
    const UTF16String& getText(const char* table, int index) const;
    // Writes value with the current language's group and decimal separators
    // into out (outSize bytes, always terminated when outSize > 0); decimal
    // digits are truncated, never rounded.
    void FormatNumber(float value, char* out, std::size_t outSize, int decimals) const;
    // The system's preferred language as a LANGUAGE, or -1.
    static int getSysLanguage();
    void clearAllTextRes();

    ~Text();

    // A value outside 0 to 5 counts as 0.
    int language = ENGLISH;

private:
    Text() = default;
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;

    using TableKey = std::pair<std::string, int>;
    using Strings = std::vector<UTF16String>;

    // Loading on a lookup is not a visible change, so lookups stay const.
    int resolve(const char* table) const;
    void reportMissing(const char* table, int index) const;

    mutable std::map<TableKey, Strings> m_tables;
    // A screen looks its texts up every frame: a missing file is logged
    // once, and a refused table is not read again.
    mutable std::set<TableKey> m_unopened;
    mutable std::set<TableKey> m_refused;
    // Table, language and index of each missing text already logged.
    using MissingKey = std::tuple<std::string, int, int>;
    mutable std::set<MissingKey> m_missing;
};

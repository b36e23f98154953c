#include "Text.h"

#include "DataFile.h"
#include "TextIds.h"

#include "base/PlatformServices.h"

#include "os.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// A record of this many bytes or more is no string of the game's.
static constexpr std::size_t kMaxRecordBytes = 4096;

static const UTF16String& sharedEmpty()
{
    static const UTF16String empty;
    return empty;
}

static void logTable(const char* why, const char* name)
{
    irr::os::Printer::log(why, name != nullptr ? name : "", irr::ELL_ERROR);
}

bool parseStringTable(const std::uint8_t* data, std::size_t size, const char* name,
                      std::vector<UTF16String>& strings)
{
    strings.clear();
    if (size < 2)
    {
        logTable("String table refused: no header", name);
        return false;
    }
    // The header is not used; the game's tables hold 0 there, so anything
    // else says the file was damaged (its texts may be too).
    if (const unsigned header = data[0] | (data[1] << 8); header != 0)
        irr::os::Printer::log(
            ("String table header is " + std::to_string(header) + ", not 0; it is not used")
                .c_str(),
            name != nullptr ? name : "", irr::ELL_WARNING);
    std::size_t position = 2;
    bool dropNoted = false;
    while (size - position >= 2)
    {
        const std::size_t length = data[position] | (data[position + 1] << 8);
        position += 2;
        // A longer record used to stop the program.
        if (length >= kMaxRecordBytes)
        {
            strings.clear();
            logTable("String table refused: a record of 4096 bytes or more", name);
            return false;
        }
        if (size - position < length)
        {
            irr::os::Printer::log("String table cut short; its last record is dropped",
                                  name != nullptr ? name : "", irr::ELL_WARNING);
            break;
        }
        UTF16String text;
        std::size_t unit = 0;
        for (; unit < length / 2; ++unit)
        {
            const irr::u16 value = static_cast<irr::u16>(data[position + 2 * unit] |
                                                         (data[position + 2 * unit + 1] << 8));
            if (value == 0)
                break;
            text.push_back(value);
        }
        // The game's records hold whole units and end at their last one, with
        // or without a 0: what is dropped here is a damaged length or text.
        if (!dropNoted && (length % 2 != 0 || unit + 1 < length / 2))
        {
            dropNoted = true;
            const std::string why =
                "String table record " + std::to_string(strings.size()) +
                (length % 2 != 0 ? " has an odd length; its last byte is dropped"
                                 : " ends at a 0 before its length; the rest is dropped");
            irr::os::Printer::log(why.c_str(), name != nullptr ? name : "", irr::ELL_WARNING);
        }
        strings.push_back(std::move(text));
        position += length;
    }
    return true;
}

Text* Text::getInstance()
{
    static Text instance;
    return &instance;
}

Text::~Text()
{
    clearAllTextRes();
}

static int validLanguage(int language)
{
    // A negative language would index before the codes.
    return language < Text::ENGLISH || language > Text::JAPANESE ? Text::ENGLISH : language;
}

int Text::resolveTextRes(const char* table)
{
    language = validLanguage(language);
    return resolve(table);
}

int Text::resolve(const char* table) const
{
    if (table == nullptr)
        return 0;
    const int current = validLanguage(language);
    const TableKey key(table, current);
    Strings& strings = m_tables[key];
    if (!strings.empty())
        return 1;
    const std::string fileName = std::string(table) + "." + LANGS[current] + ".bin";
    if (m_refused.count(key) != 0)
        return 0;
    std::vector<std::uint8_t> bytes;
    // The file may turn up later (an archive mounted later), so it is tried
    // at every lookup, but its absence is logged only the first time.
    if (!readDataFile(fileName.c_str(), bytes, m_unopened.count(key) != 0))
    {
        m_unopened.insert(key);
        return 0;
    }
    if (!parseStringTable(bytes.data(), bytes.size(), fileName.c_str(), strings))
    {
        m_refused.insert(key);
        return 0;
    }
    return 1;
}

const UTF16String& Text::getText(const char* table, int index) const
{
    if (resolve(table) == 0)
        return sharedEmpty();
    for (int blanked : textids::kBlankedIndices)
        if (index == blanked)
            return sharedEmpty();
    const Strings& strings = m_tables.at(TableKey(table, validLanguage(language)));
    if (index < 0 || static_cast<std::size_t>(index) >= strings.size() ||
        strings[static_cast<std::size_t>(index)].empty())
    {
        reportMissing(table, index);
        return sharedEmpty();
    }
    return strings[static_cast<std::size_t>(index)];
}

// A screen asks for its texts every frame: each missing one is said once.
void Text::reportMissing(const char* table, int index) const
{
    if (index < 0)
        return;
    const MissingKey key(table, validLanguage(language), index);
    if (!m_missing.insert(key).second)
        return;
    const std::string line =
        std::string(table) + "." + LANGS[std::get<1>(key)] + ".bin text " + std::to_string(index);
    irr::os::Printer::log("A text the game shows is missing from its table", line.c_str(),
                          irr::ELL_WARNING);
}

void Text::clearAllTextRes()
{
    m_tables.clear();
    m_missing.clear();
    m_unopened.clear();
    m_refused.clear();
}

namespace
{
struct NumberStyle
{
    char group;
    char decimal;
    // Integer parts of fewer digits are written without a group separator.
    int groupFrom;
};
} // namespace

static constexpr NumberStyle kNumberStyles[] = {
    {',', '.', 4}, // English
    {' ', ',', 5}, // French
    {'.', ',', 4}, // German
    {' ', ',', 5}, // Spanish
    {' ', ',', 4}, // Italian
    {',', '.', 4}, // Japanese
};

void Text::FormatNumber(float value, char* out, std::size_t outSize, int decimals) const
{
    if (out == nullptr || outSize == 0)
        return;
    std::string text;
    if (!std::isfinite(value))
        text = "0";
    else
    {
        const NumberStyle& style = kNumberStyles[validLanguage(language)];
        // The digit loops assume a value of 0 or more.
        if (value < 0.0f)
        {
            text += '-';
            value = -value;
        }
        const float whole = std::trunc(value);
        char digits[64];
        std::snprintf(digits, sizeof digits, "%.0f", static_cast<double>(whole));
        const int count = static_cast<int>(std::strlen(digits));
        for (int i = 0; i < count; ++i)
        {
            if (i > 0 && count >= style.groupFrom && (count - i) % 3 == 0)
                text += style.group;
            text += digits[i];
        }
        if (decimals > 0)
        {
            text += style.decimal;
            float fraction = value - whole;
            for (int i = 0; i < decimals && text.size() < outSize; ++i)
            {
                fraction *= 10.0f;
                const int digit = static_cast<int>(std::trunc(fraction));
                fraction -= static_cast<float>(digit);
                text += static_cast<char>('0' + digit);
            }
        }
    }
    // Longer text used to run past the caller's buffer.
    const std::size_t length = std::min(text.size(), outSize - 1);
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
}

int Text::getSysLanguage()
{
    struct Code
    {
        const char* code;
        int language;
    };
    static constexpr Code kCodes[] = {{"en", ENGLISH}, {"ja", JAPANESE}, {"fr", FRENCH},
                                      {"es", SPANISH}, {"it", ITALIAN},  {"de", GERMAN}};
    const char* system = GetSystemLanguageStr();
    if (system == nullptr)
        return -1;
    for (const Code& code : kCodes)
        if (std::strcmp(system, code.code) == 0)
            return code.language;
    return -1;
}

// The module's catalogue: its identity, the configuration's records, the
// price marks and the display lists.
#include "ZEL.h"

#include "ZELConfig.h"
#include "ZELFiles.h"
#include "ZELGame.h"
#include "ZELTrace.h"

#include "base/PlatformServices.h"

#include "os.h"

#include <cstring>

// Turns the identity file and a configuration file into game records, price marks and ordered
// lists of pointers to those records. `InitZELData` has to come first, because the language and
// country it stores form the file names and the country also picks each price. `ReadConfig` then
// overwrites the records in `m_games` from index 0 and sets `m_gameCount`, which bounds the later
// loops over them. `setPriceUpdatedValues` compares those fresh records with an earlier
// configuration, and `savePricesStates` writes the marks out for later runs of that comparison.
// The list functions only arrange pointers; the records stay owned by `m_games`.
ZEL* ZEL::s_zelInstance = nullptr;
char ZEL::s_zelDataGame[5] = {};
char ZEL::s_zelDataVersion[6] = {};
signed char ZEL::s_zelDataLangs = 0;
char ZEL::s_zelDataLang[3] = {};
char ZEL::s_zelDataLocale[3] = {};
std::uint8_t ZEL::s_buff[ZEL::kBuffSize];
std::recursive_mutex ZEL::s_buffLock;

// Language code EN and country US give "ZELCFG_EN_US". Before `InitZELData` has filled both parts
// the name is just "ZELCFG__".
std::string ZEL::configFileName() const
{
    return std::string("ZELCFG_") + s_zelDataLang + "_" + s_zelDataLocale;
}

std::string ZEL::priceStateFileName() const
{
    return std::string("priceUpdate_") + s_zelDataLang + "_" + s_zelDataLocale;
}

bool ZEL::InitZELData()
{
    std::memset(s_zelDataGame, 0, sizeof(s_zelDataGame));
    std::memset(s_zelDataVersion, 0, sizeof(s_zelDataVersion));
    std::memset(s_zelDataLang, 0, sizeof(s_zelDataLang));
    s_zelDataLangs = 0;
    const std::string country = getSystemCountryStr();
    // Set before the file is opened, so the country is there even when the identity can't be read.
    // Only the first two characters are kept.
    std::snprintf(s_zelDataLocale, sizeof(s_zelDataLocale), "%.2s", country.c_str());
    std::FILE* file = zel::openFile("zeldata");
    if (file == nullptr)
    {
        zel::logError("no identity file \"zeldata\"");
        return false;
    }
    std::uint8_t count = 0;
    bool good = zel::readBytes(file, s_zelDataGame, 5) &&
                zel::readBytes(file, s_zelDataVersion, 6) && zel::readUInt8(file, count);
    // The fifth byte read is overwritten, so the text holds at most four characters and is
    // terminated whatever the file contains; the version below is treated the same way with five.
    s_zelDataGame[4] = '\0';
    s_zelDataVersion[5] = '\0';
    // A count above 127 turns negative here, for example 200 becomes -56, and the language check
    // below then rejects the file.
    s_zelDataLangs = static_cast<signed char>(count);
    // Without a code for the module's language, every file name made of it
    // would be cut.
    if (good && (s_zelDataLangs <= m_language || m_language < 0))
    {
        zel::logError("zeldata: %d languages, none for the language %d", s_zelDataLangs,
                      m_language);
        good = false;
    }
    // Reads every code, even after the module's own has been found, so a table that is cut short
    // fails as a whole. With five languages and `m_language` 2, the third code is kept.
    for (int i = 0; good && i < s_zelDataLangs; ++i)
    {
        char code[2];
        good = zel::readBytes(file, code, 2);
        if (good && i == m_language)
        {
            s_zelDataLang[0] = code[0];
            s_zelDataLang[1] = code[1];
        }
    }
    std::fclose(file);
    if (!good)
    {
        zel::logError("zeldata: the identity file is malformed");
        // The caller gets no half-valid language: a code may already have been copied when a later
        // one fails to read.
        std::memset(s_zelDataLang, 0, sizeof(s_zelDataLang));
        s_zelDataLangs = 0;
    }
    return good;
}

void ZEL::ReadConfig()
{
    std::string name = configFileName();
    if (!zel::fileExists(name.c_str()))
        name = "ZELConfig";
    std::FILE* file = zel::openFile(name.c_str());
    zel::trace(32, "Opened pack: %s\n", name.c_str());
    if (file == nullptr)
    {
        zel::logError("no configuration %s", name.c_str());
        m_gameCount = 0;
        return;
    }
    std::int32_t count = 0;
    bool versionMismatch = false;
    if (!zel::readConfigHead(file, count, versionMismatch))
    {
        if (versionMismatch)
            zel::trace(32, "Old or invalid config file, version:\n");
        std::fclose(file);
        // Whatever the records held before is no catalogue of this file.
        m_gameCount = 0;
        return;
    }
    zel::trace(32, "Loading %d games from %s\n", count, name.c_str());
    int read = 0;
    for (; read < count; ++read)
    {
        // The entry is read into a local first, so one that breaks off leaves its record
        // untouched. If entry 3 fails, records 0 to 2 stay and `m_gameCount` becomes 3.
        zel::ConfigEntry entry;
        if (!zel::readConfigEntry(file, entry))
        {
            zel::logError("%s: game entry %d unreadable, %d games kept", name.c_str(), read, read);
            break;
        }
        // Records are reused, not created: each slot up to the count must already hold a
        // `ZELGame`.
        ZELGame& game = *m_games[static_cast<std::size_t>(read)];
        game.SetCode(entry.code.c_str());
        zel::trace(32, "GameCode:%s\n", game.m_code);
        for (int index = 0; index < 3; ++index)
            game.SetPriority(entry.priority[index], index);
        game.SetHasNewPrice(entry.hasNewPrice);
        game.SetPrice(zel::priceForCountry(entry.priceList, s_zelDataLocale));
        // Clears the mark of the previous load, since `setPriceUpdatedValues` leaves games without
        // an old entry or old price alone. It must therefore run after this method.
        game.m_priceUpdated = false;
        game.SetMD5(entry.md5.c_str());
        zel::trace(32, "MD5:%s\n", game.m_md5);
        game.SetURL(entry.url.c_str());
        zel::trace(32, "URL:%s\n", game.m_url);
        game.SetFileName(entry.fileName.c_str());
        zel::trace(32, "fileName:%s\n", game.m_fileName);
    }
    m_gameCount = read;
    std::fclose(file);
}

void ZEL::setPriceUpdatedValues()
{
    // The "_old" file is the basis of comparison; without it the bundled configuration serves
    // instead. If neither opens or the head is unreadable, the marks stay as `ReadConfig` left
    // them.
    std::string name = configFileName() + "_old";
    if (!zel::fileExists(name.c_str()))
        name = "ZELConfig";
    std::FILE* file = zel::openFile(name.c_str());
    if (file == nullptr)
        return;
    std::int32_t count = 0;
    bool versionMismatch = false;
    if (!zel::readConfigHead(file, count, versionMismatch))
    {
        std::fclose(file);
        return;
    }
    for (int i = 0; i < count; ++i)
    {
        zel::ConfigEntry entry;
        if (!zel::readConfigEntry(file, entry))
        {
            zel::logError("%s: game entry %d unreadable", name.c_str(), i);
            break;
        }
        const std::optional<std::string> oldPrice =
            zel::priceForCountry(entry.priceList, s_zelDataLocale);
        if (!oldPrice)
            continue;
        // Entries are matched by code, not by position, as the two files may order their games
        // differently. With duplicate codes the last record wins.
        int match = -1;
        for (int g = 0; g < m_gameCount; ++g)
            if (entry.code == m_games[static_cast<std::size_t>(g)]->m_code)
                match = g;
        if (match < 0)
            continue;
        ZELGame& game = *m_games[static_cast<std::size_t>(match)];
        char line[128];
        // A game without a price now counts as different from one that had a price; the test on
        // `m_price` also keeps the empty optional from being dereferenced.
        const bool same =
            game.m_price && std::strcoll(oldPrice->c_str(), game.m_price->c_str()) == 0;
        // The number only goes to the log: 1 for an equal price, 2 for a change that came with a
        // new download, 3 for a difference without one. Cases 1 and 3 take the saved mark, so a
        // mark set earlier outlives the run that found it.
        int which = 1;
        if (same)
            game.m_priceUpdated = getSavePriceStateForGame(entry.code.c_str());
        else if (!m_configDownloaded)
        {
            game.m_priceUpdated = getSavePriceStateForGame(entry.code.c_str());
            which = 3;
        }
        else
        {
            game.m_priceUpdated = true;
            which = 2;
        }
        std::snprintf(line, sizeof(line), "%d:%s:%s has price updated %d: %d", match,
                      entry.code.c_str(), game.m_code, which, game.m_priceUpdated ? 1 : 0);
        irr::os::Printer::log(line);
    }
    std::fclose(file);
}

// Call it after `setPriceUpdatedValues`: earlier, the marks `ReadConfig` has just cleared would
// replace the saved ones. The text is each code followed directly by its digit, so ABCD marked and
// EFGH unmarked give "ABCD1EFGH0".
void ZEL::savePricesStates()
{
    m_markedCount = 0;
    std::string text;
    for (int g = 0; g < m_gameCount; ++g)
    {
        const ZELGame& game = *m_games[static_cast<std::size_t>(g)];
        text += game.m_code;
        text += game.m_priceUpdated ? '1' : '0';
    }
    zel::writeDocument(priceStateFileName().c_str(), text.data(), text.size());
}

// Reads the file anew on every call, so it sees what `savePricesStates` last wrote. No file means
// no mark.
bool ZEL::getSavePriceStateForGame(const char* code)
{
    const std::string name = priceStateFileName();
    std::FILE* file = zel::openFile(name.c_str());
    if (file == nullptr)
        return false;
    char text[zel::kLongestPriceState];
    const std::size_t length = std::fread(text, 1, sizeof(text), file);
    std::fclose(file);
    // `fread` adds no terminator, so the string is built from the length actually read.
    return zel::priceStateFor(std::string(text, length), code);
}

void ZEL::MakeListOfGamesAccordingToPrio(ZELGame* const* source, int sourceCount,
                                         ZELGame** destination, int& destinationCount,
                                         int priorityIndex, bool centred, int selectionSlot)
{
    // The destination needs room for `sourceCount` pointers and must not be the source array,
    // which would be wiped here before it is read.
    for (int i = 0; i < sourceCount; ++i)
        destination[i] = nullptr;
    ZELGame* candidates[zel::kMaxGames];
    int k = 0;
    for (int i = 0; i < sourceCount && k < zel::kMaxGames; ++i)
    {
        const std::int32_t priority = source[i]->GetPriority(priorityIndex);
        // The search for the best starts above the last listed priority: a
        // higher one would never be taken and leave a hole in the list.
        if (priority > 0 && priority <= zel::kLastPriority)
            candidates[k++] = source[i];
    }
    destinationCount = k;
    for (int r = 0; r < k; ++r)
    {
        int best = -1;
        std::int32_t bestPriority = zel::kLastPriority + 1;
        // Each round takes the lowest remaining priority and then blanks that candidate. The
        // strict comparison lets the earlier source entry win a tie.
        for (int c = 0; c < k; ++c)
        {
            if (candidates[c] == nullptr)
                continue;
            const std::int32_t priority = candidates[c]->GetPriority(priorityIndex);
            if (priority < bestPriority)
            {
                best = c;
                bestPriority = priority;
            }
        }
        int position = r;
        if (centred)
        {
            // Ranks alternate around the middle, starting to the left. With k = 5 the middle is 2,
            // the offsets are 0, -1, 1, -2, 2 and the positions 2, 1, 3, 0, 4; with k = 4 they are
            // 2, 1, 3, 0. Every slot is filled exactly once.
            const int offset = r % 2 == 0 ? (r + 1) / 2 : -((r + 1) / 2);
            position = k / 2 + offset;
        }
        destination[position] = candidates[best];
        candidates[best] = nullptr;
    }
    // Any other slot value leaves both selections alone. An empty list selects index 0, so check
    // the count before using the selection.
    if (selectionSlot == 0 || selectionSlot == 1)
        m_selected[selectionSlot] = k / 2;
}

void ZEL::sortGamesByName(ZELGame** games, int count)
{
    // After each outer step the first i + 1 entries are in order: a swap puts the larger name at
    // i, to be compared with the rest. B, C, A becomes A, C, B and then A, B, C. Equal names may
    // change places: B1, B2, A ends as A, B2, B1.
    for (int i = 1; i < count; ++i)
        for (int j = 0; j < i; ++j)
            if (games[i]->GetName() < games[j]->GetName())
                std::swap(games[i], games[j]);
}

/*
 * Ties an advertised game to its pack and loads what the pack holds. CheckForStatus chooses
 * between the game's own file and an entry of the shared "textures" file and leaves the choice in
 * m_available and m_packIndex, which openPack then follows for LoadRes and LoadScreenshots. The
 * index is static, so ReadPackIndex has to run before CheckForStatus can find an entry. A pack is
 * read strictly front to back: cover, icon, three texts, three screenshots.
 */
#include "ZELGame.h"

#include "ZEL.h"
#include "ZELFiles.h"
#include "ZELSendInfo.h"
#include "ZELTrace.h"

#include <cstdlib>
#include <cstring>

std::unique_ptr<ZELPackRecord[]> ZELGame::s_packs;
int ZELGame::s_packCount = 0;

template <std::size_t N> static void copyText(char (&field)[N], const char* text)
{
    // Cuts the text to the field and always terminates it; null becomes empty. A code keeps at
    // most 7 characters, a file name 15.
    std::snprintf(field, N, "%s", text != nullptr ? text : "");
}

ZELGame::ZELGame()
{
    // A value from 0 to 9 stands until SetPriority replaces it.
    for (std::int32_t& priority : m_priority)
        priority = std::rand() % 10;
}

ZELGame::~ZELGame()
{
    if (m_code[0] != '\0')
        zel::trace(64, "Releasing %s\n", m_code);
}

zel::ImagePtr ZELGame::GetScreenshot(int index) const
{
    return index >= 0 && index < 3 ? m_screenshots[index] : nullptr;
}

void ZELGame::SetScreenshot(zel::ImagePtr image, int index)
{
    if (index >= 0 && index < 3)
        m_screenshots[index] = std::move(image);
}

bool ZELGame::IsLandscape(int index) const
{
    // False for a square image, a bad index and a screenshot that is not loaded.
    const zel::ImagePtr image = GetScreenshot(index);
    return image != nullptr && image->width > image->height;
}

std::int32_t ZELGame::GetPriority(int index) const
{
    // The stored value is kept while the game is unavailable and shows again once CheckForStatus
    // finds a pack.
    if (!m_available || index < 0 || index > 2)
        return 0;
    return m_priority[index];
}

void ZELGame::SetPriority(std::int32_t value, int index)
{
    if (index >= 0 && index < 3)
        m_priority[index] = value;
}

void ZELGame::SetCode(const char* code)
{
    copyText(m_code, code);
}

void ZELGame::SetMD5(const char* md5)
{
    copyText(m_md5, md5);
}

void ZELGame::SetURL(const char* url)
{
    copyText(m_url, url);
}

void ZELGame::SetFileName(const char* name)
{
    copyText(m_fileName, name);
}

void ZELGame::ReleaseScreenshots()
{
    if (m_screenshots[0] != nullptr)
        zel::trace(16, "Releasing screenshots for %s\n", m_code);
    for (zel::ImagePtr& screenshot : m_screenshots)
        screenshot.reset();
    // Without this, LoadScreenshots would answer true and leave the slots empty.
    m_screenshotsLoaded = false;
}

// ---------------------------------------------------------------- status

static bool packNameFits(char (&field)[16], const char* format, const char* code)
{
    // snprintf returns the length it wanted, which shows a cut name. Code "ABCD" with "en" and
    // "US" gives "ABCD_en_US.ZEL", 14 characters of the 15 that fit. The shorter format simply
    // ignores the last argument.
    const int length =
        std::snprintf(field, sizeof(field), format, code, ZEL::s_zelDataLang, ZEL::s_zelDataLocale);
    return length > 0 && static_cast<std::size_t>(length) < sizeof(field);
}

void ZELGame::CheckForStatus()
{
    // The code and the pack name come from the downloaded configuration and
    // name files of the writable folder: a path in them would reach beyond it.
    if (!zel::isPlainFileName(m_code, 4) ||
        (m_fileName[0] != '\0' && !zel::isPlainFileName(m_fileName, 15)))
    {
        zel::logError("game %s: the code or the pack name %s is not a plain name", m_code,
                      m_fileName);
        // An earlier call may have found a pack, so both fields are set back.
        m_available = false;
        m_packIndex = -1;
        return;
    }
    // Without a configured pack name, the name is derived from the code, language and locale and
    // looked up only in the index. It stays in m_fileName, so a later call takes the path below
    // and looks for an own file first.
    if (m_fileName[0] == '\0')
    {
        m_packIndex = -1;
        // The name with the locale goes first; the one with the language alone is tried only when
        // that gives no entry.
        if (packNameFits(m_fileName, "%s_%s_%s.ZEL", m_code))
            m_packIndex = PackIndexForFile(m_fileName);
        if (m_packIndex < 0 && packNameFits(m_fileName, "%s_%s.ZEL", m_code))
            m_packIndex = PackIndexForFile(m_fileName);
        if (m_packIndex < 0)
        {
            zel::trace(16,
                       "Game %s is not available at original files, but original config was "
                       "loaded... This shouldn't ever happen report please!\n",
                       m_code);
            m_available = false;
            return;
        }
        zel::trace(16, "Game %s is available at original files at index %d\n", m_code, m_packIndex);
        m_available = true;
        return;
    }
    if (zel::fileExists(m_fileName))
    {
        if (zel::MD5Matches(m_fileName, m_md5))
        {
            zel::trace(16, "Game %s is available at it's own file and updated\n", m_code);
            m_available = true;
            // Available with index -1 means the game's own file: openPackAt opens m_fileName for a
            // negative index.
            m_packIndex = -1;
            return;
        }
        // A pack that is not the one the configuration names may be cut
        // short or foreign: it is never read.
        zel::trace(16, "Game %s is available at it's own file but not updated\n", m_code);
        zel::logError("game %s: %s does not match the MD5 %s, not used", m_code, m_fileName, m_md5);
    }
    zel::trace(16, "Game %s is not available at it's own file... Checking original files\n",
               m_code);
    // Reached both when the own file is missing and when its digest differs; either way an entry
    // of the same name can still serve.
    m_packIndex = PackIndexForFile(m_fileName);
    if (m_packIndex < 0)
    {
        m_available = false;
        zel::trace(16, "Game %s is not available\n", m_code);
        return;
    }
    m_available = true;
    zel::trace(16, "Game %s is available at original files at index %d\n", m_code, m_packIndex);
}

// ---------------------------------------------------------------- pack index

bool ZELGame::ReadPackIndex()
{
    // Freed first, so a failed read leaves no index rather than the previous one.
    FreePackIndex();
    std::FILE* file = zel::openFile("textures");
    if (file == nullptr)
    {
        zel::logError("no pack index \"textures\"");
        return false;
    }
    std::int32_t count = 0;
    // Taken before the first read, so it is the size of the whole file, which the offsets below
    // are checked against.
    const long size = zel::bytesLeft(file);
    bool good = zel::readInt32(file, count);
    // Each entry takes 19 bytes, 15 of name and 4 of offset, after the 4 bytes of the count. Ten
    // entries need 190, so a file of 194 bytes just passes.
    if (good && (count < 0 || static_cast<long>(count) * 19 > size - 4))
    {
        zel::logError("pack index: %d entries do not fit in %ld bytes", count, size);
        good = false;
    }
    if (good)
    {
        s_packs = std::make_unique<ZELPackRecord[]>(static_cast<std::size_t>(count));
        for (std::int32_t i = 0; i < count && good; ++i)
        {
            ZELPackRecord& record = s_packs[static_cast<std::size_t>(i)];
            // The file stores 15 name bytes; the sixteenth stays zero and ends the string.
            std::memset(record.name, 0, sizeof(record.name));
            good = zel::readBytes(file, record.name, 15) && zel::readInt32(file, record.offset);
            // Offsets count from the start of the file, so one below 4 would point into the count
            // itself.
            if (good && (record.offset < 4 || record.offset >= size))
            {
                zel::logError("pack index: entry %d starts at %d, outside the file", i,
                              record.offset);
                good = false;
            }
        }
    }
    std::fclose(file);
    if (!good)
    {
        FreePackIndex();
        return false;
    }
    // Set only once every entry has been read, so PackIndexForFile never walks a half-filled
    // table.
    s_packCount = count;
    return true;
}

void ZELGame::FreePackIndex()
{
    s_packs.reset();
    s_packCount = 0;
}

int ZELGame::PackIndexForFile(const char* name)
{
    if (name == nullptr)
        return -1;
    // The comparison is case-sensitive and covers the terminator, so a name that merely begins
    // alike does not match. Of duplicate names the first wins.
    for (int i = 0; i < s_packCount; ++i)
        if (std::strncmp(s_packs[static_cast<std::size_t>(i)].name, name, 16) == 0)
            return i;
    return -1;
}

// ---------------------------------------------------------------- pack data

static std::FILE* openPackAt(int packIndex, const char* ownName)
{
    if (packIndex < 0)
        return zel::openFile(ownName);
    if (packIndex >= ZELGame::s_packCount)
        return nullptr;
    std::FILE* file = zel::openFile("textures");
    if (file != nullptr &&
        std::fseek(file, ZELGame::s_packs[static_cast<std::size_t>(packIndex)].offset, SEEK_SET) !=
            0)
    {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

std::FILE* ZELGame::openPack() const
{
    std::FILE* file = openPackAt(m_packIndex, m_fileName);
    if (file == nullptr)
        zel::logError("game %s: the pack %s does not open", m_code, m_fileName);
    return file;
}

// A text: signed 32-bit byte length, then UTF-16 little-endian code units.
static bool readText(std::FILE* file, std::u16string* text)
{
    // The shared buffer must stay untouched until the text is copied out. The mutex has to be
    // recursive, because LoadRes already holds it when it calls this.
    std::lock_guard<std::recursive_mutex> lock(ZEL::s_buffLock);
    std::size_t length = 0;
    if (!zel::readBlock(file, ZEL::s_buff, ZEL::kBuffSize, length, "pack text"))
        return false;
    if (length % 2 != 0)
    {
        zel::logError("pack text: an odd length of %zu bytes", length);
        return false;
    }
    // With null the block has still been read, which moves the stream past the text. Otherwise two
    // bytes make one unit, low byte first: 41 00 becomes "A".
    if (text != nullptr)
    {
        text->resize(length / 2);
        for (std::size_t i = 0; i < length / 2; ++i)
            (*text)[i] = static_cast<char16_t>(ZEL::s_buff[2 * i] | ZEL::s_buff[2 * i + 1] << 8);
    }
    return true;
}

bool ZELGame::LoadRes()
{
    // Once loaded, the answer stays true even if the game has become unavailable. A failed load
    // leaves the flag unset, so the next call reads the pack again.
    if (!m_available || m_resLoaded)
        return m_resLoaded;
    std::FILE* file = openPack();
    if (file == nullptr)
        return false;
    // loadTexture works in the shared buffer too, so the lock is held for the whole load.
    std::lock_guard<std::recursive_mutex> lock(ZEL::s_buffLock);
    // A failed earlier attempt may have filled some of these.
    m_splash.reset();
    m_icon.reset();
    m_name.clear();
    m_shortName.clear();
    m_description.clear();
    bool good = true;
    // The cover is loaded only when priority 1 or 2 is above zero; otherwise GetSplash stays null
    // although the load succeeds. The skip is still needed to bring the stream to the icon.
    if (m_priority[1] > 0 || m_priority[2] > 0)
    {
        zel::trace(16, "Loading splash for %s\n", m_code);
        m_splash = zel::loadTexture(file, ZEL::s_buff, ZEL::kBuffSize, 0, 0);
        good = m_splash != nullptr;
    }
    else
    {
        zel::trace(16, "Skipping splash for %s\n", m_code);
        good = zel::skipTexture(file);
    }
    if (good)
    {
        // The order of the calls is the order in the pack, and the first failure stops the chain.
        m_icon = zel::loadImage(file);
        good = m_icon != nullptr && readText(file, &m_name) && readText(file, &m_shortName) &&
               readText(file, &m_description);
    }
    std::fclose(file);
    if (!good)
    {
        zel::logError("game %s: the pack %s is unreadable", m_code, m_fileName);
        return false;
    }
    m_resLoaded = true;
    zel::trace(16, "Game %s was succesfully loaded!\n", m_code);
    return true;
}

bool ZELGame::LoadScreenshots()
{
    if (!m_available || m_screenshotsLoaded)
        return m_screenshotsLoaded;
    std::FILE* file = openPack();
    if (file == nullptr)
        return false;
    // The stream opens at the cover, so cover, icon and texts have to be stepped over to reach the
    // first screenshot.
    bool good = zel::skipTexture(file) && zel::skipTexture(file) && readText(file, nullptr) &&
                readText(file, nullptr) && readText(file, nullptr);
    for (int i = 0; i < 3 && good; ++i)
    {
        zel::ImagePtr image = zel::loadImage(file);
        good = image != nullptr;
        // If the second image fails, slot 0 stays filled and the loaded flag unset; the next call
        // starts again from slot 0.
        SetScreenshot(std::move(image), i);
    }
    std::fclose(file);
    if (!good)
    {
        zel::logError("game %s: the screenshots of %s are unreadable", m_code, m_fileName);
        return false;
    }
    m_screenshotsLoaded = true;
    zel::trace(16, "Screenshots for game %s were succesfully loaded!\n", m_code);
    return true;
}

std::u16string ZELGame::getMainShortTitle()
{
    // The same two names as in CheckForStatus, in the same order, with this program's code in
    // place of a game's.
    char name[16];
    int index = -1;
    if (packNameFits(name, "%s_%s_%s.ZEL", ZEL::s_zelDataGame))
        index = PackIndexForFile(name);
    if (index < 0 && packNameFits(name, "%s_%s.ZEL", ZEL::s_zelDataGame))
        index = PackIndexForFile(name);
    // Without its own pack, the program has no title to show: empty.
    if (index < 0)
        return std::u16string();
    // The index is not negative here, so the null own name is never used.
    std::FILE* file = openPackAt(index, nullptr);
    if (file == nullptr)
        return std::u16string();
    std::u16string title;
    const bool good = zel::skipTexture(file) && zel::skipTexture(file) && readText(file, &title) &&
                      readText(file, nullptr);
    std::fclose(file);
    return good ? title : std::u16string();
}

// ---------------------------------------------------------------- links

void ZELGame::OpenBuyLink(const std::string& category)
{
    // The link is built from the game's code, not from m_url.
    if (ZEL* module = ZEL::s_zelInstance)
        module->openUrl(buyLinkFor(m_code, category), module->getCheatState(), 8);
}

void ZELGame::OpenVideoLink(const std::string& category)
{
    if (ZEL* module = ZEL::s_zelInstance)
        module->openUrl(videoLinkFor(m_code, category), module->getCheatState(), 9);
}

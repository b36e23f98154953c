#include "record.h"

#include "CareerRules.h"
#include "RecordLayout.h"
#include "SavedSettings.h"
#include "base/PlatformServices.h"
#include "base/RegularFile.h"
#include "os.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

static constexpr int kLanguages = 6;
static constexpr int kMaxVolume = 100;
static constexpr int kDefaultVolume = 75;
static constexpr int kDifficulties = 3;
static constexpr int kControlTypes = 3;

record& record::getInstance()
{
    static record instance;
    return instance;
}

record::record() = default;

std::string record::filePath() const
{
    if (!overridePath.empty())
        return overridePath;
    char path[4096];
    if (!GetSaveFilePath(path, kFileName))
        return std::string();
    return path;
}

void record::setMatchLink(RecordMatchLink* link)
{
    match = link != nullptr ? link : &defaultLink;
}

void record::closeFile()
{
    if (file != nullptr)
        std::fclose(file);
    file = nullptr;
}

bool record::getFileHandle()
{
    closeFile();
    const std::string path = filePath();
    if (path.empty())
        return false;
    // Read only: a file the player made read-only is still read.
    file = openRegularStream(path.c_str());
    return file != nullptr;
}

bool record::createFile()
{
    return replaceFile(std::string());
}

static bool syncFolderOf(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (descriptor < 0)
        return false;
    const bool synced = ::fsync(descriptor) == 0;
    ::close(descriptor);
    return synced;
}

static bool writeWhole(std::FILE* out, const std::string& bytes, bool sync)
{
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    written = std::fflush(out) == 0 && written;
    if (sync)
        written = ::fsync(::fileno(out)) == 0 && written;
    return std::fclose(out) == 0 && written;
}

// The save is the player's alone, whatever the umask; a stale file of a
// crashed save is removed first, and a link planted under its name is never
// followed.
static std::FILE* createPrivateFile(const std::string& path)
{
    ::unlink(path.c_str());
    const int descriptor =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return nullptr;
    if (::fchmod(descriptor, 0600) != 0)
    {
        ::close(descriptor);
        return nullptr;
    }
    std::FILE* out = ::fdopen(descriptor, "wb");
    if (out == nullptr)
        ::close(descriptor);
    return out;
}

// Root passes every access() check, so a save made read-only (no write bit
// for anyone) was rewritten with mode 0600: the file's own mode decides too.
static bool saveMayBeReplaced(const std::string& path)
{
    struct stat status;
    if (::stat(path.c_str(), &status) != 0)
        return errno == ENOENT;
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
    {
        errno = EACCES;
        return false;
    }
    return ::access(path.c_str(), W_OK) == 0;
}

// A crash or a full disk in the middle of a save used to leave a broken
// file: the new content goes to a temporary file that replaces the old one
// only once it is complete on disk.
bool record::replaceFile(const std::string& bytes)
{
    closeFile();
    const std::string path = filePath();
    if (path.empty())
    {
        irr::os::Printer::log("Cannot save the game: no writable folder", irr::ELL_ERROR);
        return false;
    }
    // Writing a fresh file over one that could not be read would lose it.
    if (unreadable)
    {
        irr::os::Printer::log(
            unwritable ? "Cannot save the game: the save file could not be written at "
                         "start"
                       : "Cannot save the game: the save file could not be read at start",
            path.c_str(), irr::ELL_ERROR);
        return false;
    }
    // The rename would replace a file the player made read-only.
    if (!saveMayBeReplaced(path))
    {
        const std::string reason = path + ": " + std::strerror(errno);
        irr::os::Printer::log("Cannot save the game: the save file is not writable", reason.c_str(),
                              irr::ELL_ERROR);
        return false;
    }
    const std::string temporary = path + ".tmp";
    std::FILE* out = createPrivateFile(temporary);
    if (out == nullptr || !writeWhole(out, bytes, syncToDisk))
    {
        const std::string reason = temporary + ": " + std::strerror(errno);
        irr::os::Printer::log("Cannot save the game: writing failed", reason.c_str(),
                              irr::ELL_ERROR);
        ::unlink(temporary.c_str());
        return false;
    }
    if (stopBeforeRename)
        return false;
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        irr::os::Printer::log("Cannot save the game: replacing failed", path.c_str(),
                              irr::ELL_ERROR);
        ::unlink(temporary.c_str());
        return false;
    }
    if (syncToDisk)
        syncFolderOf(path);
    return true;
}

static long fileSize(std::FILE* file)
{
    if (std::fseek(file, 0, SEEK_END) != 0)
        return -1;
    return std::ftell(file);
}

// The whole file, when it is no larger than a save file can be.
static bool readWhole(std::FILE* file, std::string& bytes)
{
    const long size = fileSize(file);
    if (size < 0 || size > record::kUpgradedFileSize || std::fseek(file, 0, SEEK_SET) != 0)
        return false;
    bytes.resize(static_cast<std::size_t>(size));
    return std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

bool record::readAt(long offset, void* buffer, long size)
{
    std::memset(buffer, 0, static_cast<std::size_t>(size));
    if (unreadable)
    {
        const std::size_t from = static_cast<std::size_t>(offset);
        if (from < memoryImage.size())
            memoryImage.copy(static_cast<char*>(buffer),
                             std::min(static_cast<std::size_t>(size), memoryImage.size() - from),
                             from);
        return true;
    }
    if (!getFileHandle())
        return false;
    if (std::fseek(file, offset, SEEK_SET) == 0)
        std::fread(buffer, 1, static_cast<std::size_t>(size), file);
    closeFile();
    return true;
}

bool record::writeAt(long offset, const void* buffer, long size)
{
    // Refused with its reason: nothing goes over a file that could not be read.
    if (unreadable)
        return replaceFile(memoryImage);
    if (!getFileHandle())
    {
        irr::os::Printer::log("Cannot save the game: the file cannot be opened", filePath().c_str(),
                              irr::ELL_ERROR);
        return false;
    }
    std::string bytes;
    const bool read = readWhole(file, bytes);
    closeFile();
    // Patching a file that could not be read whole would drop the rest of it.
    if (!read)
    {
        irr::os::Printer::log("Cannot save the game: the file cannot be read", filePath().c_str(),
                              irr::ELL_ERROR);
        return false;
    }
    const std::size_t end = static_cast<std::size_t>(offset + size);
    if (bytes.size() < end)
        bytes.resize(end, '\0');
    std::memcpy(bytes.data() + offset, buffer, static_cast<std::size_t>(size));
    return replaceFile(bytes);
}

static bool inRange(irr::s32 value, irr::s32 low, irr::s32 high)
{
    return value >= low && value <= high;
}

static bool resetOutOfRange(irr::s32& value, irr::s32 low, irr::s32 high, irr::s32 fresh)
{
    if (inRange(value, low, high))
        return false;
    value = fresh;
    return true;
}

template <std::size_t N>
static bool resetOutOfRange(irr::s32 (&values)[N], irr::s32 low, irr::s32 high,
                            const irr::s32 (&fresh)[N])
{
    bool reset = false;
    for (std::size_t i = 0; i < N; ++i)
        reset |= resetOutOfRange(values[i], low, high, fresh[i]);
    return reset;
}

// Values used as indices or volumes must never come from a damaged file as they stand.
static void validate(record::gameSetting& s)
{
    bool reset = resetOutOfRange(s.curUserId, -1, record::MAX_USER_NUM - 1, -1);
    reset |= resetOutOfRange(s.languageID, -1, kLanguages - 1, -1);
    reset |= resetOutOfRange(s.musicVolume, 0, kMaxVolume, kDefaultVolume);
    reset |= resetOutOfRange(s.soundVolume, 0, kMaxVolume, kDefaultVolume);
    reset |= resetOutOfRange(s.difficulty, 0, kDifficulties - 1, 0);
    reset |= resetOutOfRange(s.controlType, 0, kControlTypes - 1, 0);
    for (irr::u8& used : s.used)
    {
        reset |= used > 1;
        used = used != 0 ? 1 : 0;
    }
    if (reset)
        irr::os::Printer::log("The save file's settings were out of range and were reset",
                              irr::ELL_WARNING);
}

bool record::load(gameSetting& setting)
{
    irr::u8 bytes[kHeaderSize];
    if (!readAt(0, bytes, kHeaderSize))
        return false;
    decodeGameSetting(bytes, setting);
    validate(setting);
    return true;
}

bool record::save(const gameSetting& setting)
{
    irr::u8 bytes[kHeaderSize];
    encodeGameSetting(setting, bytes);
    if (!writeAt(0, bytes, kHeaderSize))
        return false;
    // A screen that saves a changed option changes the running game too.
    applySavedSettings(setting);
    return true;
}

static bool normaliseFlag(irr::u8& flag)
{
    const bool changed = flag > 1;
    flag = flag != 0 ? 1 : 0;
    return changed;
}

// A career whose stage, selection or statuses break the tour's rules would
// index the calendar out of range or never open the next stage: it starts
// anew, with the player kept.
static bool repairCareer(record::tourmentSetting& career)
{
    if (tour::careerIsSound(career))
        return false;
    tour::openStage(career, 1);
    career.LastActiveID = 0;
    career.LastOffset[0] = -tour::kCalendar[0].x;
    career.LastOffset[1] = -tour::kCalendar[0].y;
    career.inDraw[0] = 0;
    irr::os::Printer::log("A World Tour career of the save file was broken and starts anew",
                          irr::ELL_WARNING);
    return true;
}

static bool isEventText(irr::s32 text, int tour::Event::*field)
{
    for (const tour::Event& event : tour::kCalendar)
        if (event.*field == text)
            return true;
    return false;
}

// A draw whose indices or flags are out of range would leave the draw screen
// without an opponent or index its tables out of range: it becomes a new
// draw for the mode's player, with its own texts and cup where they are the
// tour's, else those of the mode's event.
static bool repairDraw(record::showMatchSetting& d, bool inDraw, int player, int event)
{
    if (draw::isSound(d) && (!inDraw || d.PlayerID[d.OurPlayerIndex] == player))
        return false;
    const tour::Event& row = tour::kCalendar[event];
    if (!isEventText(d.MatchNameTextID, &tour::Event::nameText))
        d.MatchNameTextID = row.nameText;
    if (!isEventText(d.MatchDescTextID, &tour::Event::descText))
        d.MatchDescTextID = row.descText;
    if (d.CupAnimID < 0 || d.CupAnimID > 7)
        d.CupAnimID = row.cup;
    d.Match_Tree_Level = draw::kFirstRound;
    std::fill(std::begin(d.PlayerHasExit), std::end(d.PlayerHasExit), 1);
    std::fill(std::begin(d.PlayerHasExit_OLD), std::end(d.PlayerHasExit_OLD), 1);
    for (int i = draw::kPlayers; i < 10; ++i)
        d.PlayerNameID[i] = draw::kRosterNameText + i;
    draw::seed(d, player);
    irr::os::Printer::log("A tournament draw of the save file was broken and was drawn anew",
                          irr::ELL_WARNING);
    return true;
}

// The career screens index their tables with these values.
static void validate(record::userSetting& s, int slot)
{
    const int lastModel = record::kPlayerModels - 1;
    bool reset = s.slot != slot || s.name[sizeof(s.name) - 1] != 0;
    s.slot = slot;
    s.name[sizeof(s.name) - 1] = 0;
    reset |= resetOutOfRange(s.lastMatchWon, 0, 1, 0);
    reset |= resetOutOfRange(s.enterGameType, 0, 2, 0);
    record::tourmentSetting& career = s.tourment;
    reset |= resetOutOfRange(career.ChoosePlayerID, 0, lastModel, 0);
    reset |= resetOutOfRange(career.TournamentChoosePlayerID, 0, lastModel, 0);
    reset |= normaliseFlag(career.NeedSelectPlayer);
    reset |= normaliseFlag(career.TournamentNeedSelectPlayer);
    for (irr::u8& flag : career.inDraw)
        reset |= normaliseFlag(flag);
    if (reset)
        irr::os::Printer::log("A profile of the save file was out of range and was reset",
                              irr::ELL_WARNING);
    repairCareer(career);
    repairDraw(s.showMatch[0], career.inDraw[0] != 0, career.ChoosePlayerID, career.LastActiveID);
    repairDraw(s.showMatch[1], career.inDraw[1] != 0, career.TournamentChoosePlayerID,
               tour::kEvents - 1);
}

bool record::load(int slot, userSetting& setting)
{
    if (slot == -1)
    {
        gameSetting header;
        if (!load(header))
            return false;
        slot = header.curUserId;
    }
    if (!inRange(slot, 0, MAX_USER_NUM - 1))
        return false;
    irr::u8 bytes[kBlockSize];
    if (!readAt(kHeaderSize + kBlockSize * slot, bytes, kBlockSize))
        return false;
    decodeUserSetting(bytes, setting);
    validate(setting, slot);
    return true;
}

bool record::save(const userSetting& setting)
{
    // A damaged slot index would have written the block over another or past the file.
    if (!inRange(setting.slot, 0, MAX_USER_NUM - 1))
    {
        irr::os::Printer::log("Cannot save a profile: bad slot", irr::ELL_ERROR);
        return false;
    }
    irr::u8 bytes[kBlockSize];
    encodeUserSetting(setting, bytes);
    return writeAt(kHeaderSize + kBlockSize * setting.slot, bytes, kBlockSize);
}

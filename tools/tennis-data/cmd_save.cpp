// tennis-data save new OUT | save dump FILE: makes a fresh save file, or
// prints one as the game reads it (older layouts upgraded on a copy).
#include "Command.h"

#include "OutputFile.h"
#include "printableText.h"
#include "shell/record.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace tennisdata
{

static int runSave(const Args& args);

TENNIS_DATA_COMMAND(saveCommand, "save",
                    "save new OUT\n"
                    "       tennis-data save dump FILE\n\n"
                    "  new OUT    write a fresh save file to OUT\n"
                    "  dump FILE  print the records of the save file FILE",
                    "write a fresh save file, or print one", runSave);

template <class T, std::size_t N> static void printList(const char* label, const T (&values)[N])
{
    std::printf("  %s:", label);
    for (const T& value : values)
        std::printf(" %d", static_cast<int>(value));
    std::printf("\n");
}

static void printHeader(const record::gameSetting& h)
{
    std::printf("version: %c\ncurrent profile: %d\nlanguage: %d\nmusic volume: %d\n"
                "sound volume: %d\ndifficulty: %d\nserve unit: %d\ncontrol type: %d\n"
                "hand type: %d\nre-orientation type: %d\n",
                h.version != 0 ? h.version : '?', h.curUserId, h.languageID, h.musicVolume,
                h.soundVolume, h.difficulty, h.servUnitType, h.controlType, h.handType,
                h.reorientationType);
    printList("used", h.used);
}

static void printDraw(const char* mode, const record::showMatchSetting& d)
{
    std::printf("  %s draw: level %d, our player %d, name text %d, description text %d, cup %d, "
                "unfinished %d\n",
                mode, d.Match_Tree_Level, d.OurPlayerIndex, d.MatchNameTextID, d.MatchDescTextID,
                d.CupAnimID, d.unfinished);
    printList("  name texts", d.PlayerNameID);
    printList("  players", d.PlayerID);
    printList("  attributes", d.attributes);
    std::printf("    match: %d games, %d sets, server %d, doubles %d, flag %d; "
                "home %d/%d/%d, away %d/%d/%d\n",
                d.config.gamesPerSet, d.config.setsPerMatch, d.config.firstServer, d.config.doubles,
                d.config.secondFlag, d.home.points, d.home.games, d.home.sets, d.away.points,
                d.away.games, d.away.sets);
}

static void printProfile(const record::userSetting& u)
{
    std::printf("profile %d: \"%s\"\n  total score: %d\n  last match won: %d\n"
                "  game type: %d\n  first entry: %d\n  tutorial flags: %d\n",
                u.slot, irr::core::printableText(u.name, true).c_str(), u.totalScore,
                u.lastMatchWon, u.enterGameType, u.isFirstEnterGame, u.tutorialFlags);
    printList("rank points", u.rankPoints);
    printList("wins", u.wins);
    printList("losses", u.losses);
    printList("instant settings", u.lastInstantSettingChoice);
    printList("multiplayer settings", u.lastMultiSettingChoice);
    const record::tourmentSetting& t = u.tourment;
    std::printf("  career: in draw %d/%d, players %d/%d, need select %d/%d, order %d, "
                "offset %d %d, last event %d\n",
                t.inDraw[0], t.inDraw[1], t.ChoosePlayerID, t.TournamentChoosePlayerID,
                t.NeedSelectPlayer, t.TournamentNeedSelectPlayer, t.CurOrder, t.LastOffset[0],
                t.LastOffset[1], t.LastActiveID);
    printList("events", t.MatchStatus);
    printDraw("World Tour", u.showMatch[0]);
    printDraw("Tournament", u.showMatch[1]);
}

// The start-up check reports on standard output; a dump shows only the file.
static void checkQuietly(record& saved)
{
    std::fflush(stdout);
    const int kept = ::dup(STDOUT_FILENO);
    const int quiet = ::open("/dev/null", O_WRONLY);
    if (kept >= 0 && quiet >= 0)
        ::dup2(quiet, STDOUT_FILENO);
    saved.inititalize();
    std::fflush(stdout);
    if (kept >= 0 && quiet >= 0)
        ::dup2(kept, STDOUT_FILENO);
    if (quiet >= 0)
        ::close(quiet);
    if (kept >= 0)
        ::close(kept);
}

// A folder only this process can enter: a folder of a predictable name under
// the shared temporary folder could be made in advance by another account,
// with links that turn the copy into a write over any of the user's files.
class PrivateFolder
{
public:
    PrivateFolder()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern =
            std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/tennis-save.XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr)
            path_ = pattern;
        else
            error_ = std::strerror(errno);
    }
    ~PrivateFolder()
    {
        std::error_code ec;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ec);
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    const std::string& path() const { return path_; }
    const std::string& error() const { return error_; }

private:
    std::string path_;
    std::string error_;
};

static bool writeCopy(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    const int descriptor =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return false;
    const bool written =
        ::write(descriptor, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    return ::close(descriptor) == 0 && written;
}

static int dumpSave(const std::string& file)
{
    // A few bytes more than a save file holds is enough to tell it is too long.
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!writers::readInputFile(file, 64 * 1024, bytes, error))
        return fail(error);
    const PrivateFolder folder;
    if (folder.path().empty())
        return fail("cannot make a temporary folder: " + folder.error());
    const std::string copy = folder.path() + "/" + record::kFileName;
    if (!writeCopy(copy, bytes))
        return fail("cannot copy '" + file + "': " + std::strerror(errno));

    record& saved = record::getInstance();
    saved.setFilePath(copy);
    saved.setSyncToDisk(false);
    checkQuietly(saved);
    // A file the game would throw away is not shown as the fresh file that replaced it.
    if (saved.startup() != record::Startup::Kept && saved.startup() != record::Startup::Upgraded)
        return fail("'" + file + "' is not a save file the game can use");
    record::gameSetting header;
    const bool read = saved.load(header);
    if (read)
        printHeader(header);
    for (int slot = 0; read && slot < record::MAX_USER_NUM; ++slot)
    {
        record::userSetting block;
        if (saved.load(slot, block))
            printProfile(block);
    }
    saved.setFilePath(std::string());
    return read ? 0 : fail("cannot read '" + file + "'");
}

static int runSave(const Args& args)
{
    if (args.size() != 2)
        return usageError(saveCommand);
    if (args[0] == "new")
    {
        const std::string image = record::freshImage();
        std::string error;
        return writers::writeOutputFile(args[1], image.data(), image.size(), error) ? 0
                                                                                    : fail(error);
    }
    if (args[0] == "dump")
        return dumpSave(args[1]);
    return usageError(saveCommand);
}

} // namespace tennisdata

// tennis-data save new OUT | save dump FILE: makes a fresh save file, or
// prints one as the game reads it (older layouts upgraded on a copy).
#include "Command.h"

#include "shell/record.h"

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace tennisdata
{

static int runSave(const Args& args);

TENNIS_DATA_COMMAND(saveCommand, "save", "save new OUT\n       tennis-data save dump FILE",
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
                u.slot, u.name, u.totalScore, u.lastMatchWon, u.enterGameType, u.isFirstEnterGame,
                u.tutorialFlags);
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

static int dumpSave(const std::string& file)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec))
        return fail("no save file '" + file + "'");
    const fs::path folder =
        fs::temp_directory_path(ec) / ("tennis-save-" + std::to_string(::getpid()));
    fs::create_directories(folder, ec);
    const fs::path copy = folder / record::kFileName;
    fs::copy_file(file, copy, fs::copy_options::overwrite_existing, ec);
    if (ec)
        return fail("cannot copy '" + file + "': " + ec.message());

    record& saved = record::getInstance();
    saved.setFilePath(copy.string());
    saved.setSyncToDisk(false);
    checkQuietly(saved);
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
    fs::remove_all(folder, ec);
    return read ? 0 : fail("cannot read '" + file + "'");
}

static int runSave(const Args& args)
{
    if (args.size() != 2)
        return usageError(saveCommand);
    if (args[0] == "new")
    {
        record& saved = record::getInstance();
        saved.setFilePath(args[1]);
        return saved.createFreshFile() ? 0 : fail("cannot write '" + args[1] + "'");
    }
    if (args[0] == "dump")
        return dumpSave(args[1]);
    return usageError(saveCommand);
}

} // namespace tennisdata

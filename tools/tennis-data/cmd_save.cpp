// tennis-data save new OUT [--language L] [--profile NAME]... | save dump
// FILE: makes a fresh save file, with a language and profiles made as the
// game makes them, or prints one as the game reads it (older layouts
// upgraded on a copy).
#include "Command.h"

#include "OutputFile.h"
#include "base/ConvertUTF.h"
#include "printableText.h"
#include "save/record.h"

#include <algorithm>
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

// Creates, edits and prints save files through the game's own record singleton, so checking and
// upgrading stay the game's work. Dump and edit first copy the file into a PrivateFolder and run
// the start-up check there; dump prints from that copy, while edit collects its changes in memory,
// saves them to the copy and then writes the copy over the file. New writes a fresh image straight
// to its target and applies the options there. The singleton keeps its file path between calls, so
// a command that points it at a file clears the path again before it ends.
static int runSave(const Args& args);

// The ranges, the limit of 4 profiles and the key names in this text are written by hand. A change
// in parseNewOptions or in the edit tables needs the same change here.
TENNIS_DATA_COMMAND(
    saveCommand, "save",
    "save new OUT [--language L] [--profile NAME]...\n"
    "       tennis-data save edit FILE KEY=VALUE...\n"
    "       tennis-data save dump FILE\n\n"
    "  new OUT    write a fresh save file to OUT; --language sets the\n"
    "             language (0 to 5, -1 none), each --profile adds a\n"
    "             profile (at most 4, the first becomes current)\n"
    "  edit FILE  set header words and profile fields by the names dump\n"
    "             prints: \"language=2\", \"music volume=40\", \"profile 1 name=Bo\",\n"
    "             \"profile 0 wins=1 0 0 0 0 0 0 0 0 0\" (underscores stand for spaces);\n"
    "             the career as \"profile 0 career order=6\" (in draw, player,\n"
    "             tournament player, need select, tournament need select, order,\n"
    "             offset, last event, events), a draw as \"profile 0 world tour\n"
    "             draw level=2\" or \"profile 0 tournament draw ...\" (level, our\n"
    "             player, name text, description text, cup, name texts, players,\n"
    "             in, in before)\n"
    "  dump FILE  print the records of the save file FILE",
    "write a fresh save file, change one, or print one", runSave);

// The length comes from the array's type, so the whole array is printed and no count can go out of
// step. The cast lets byte and int arrays share the one format.
template <class T, std::size_t N> static void printList(const char* label, const T (&values)[N])
{
    std::printf("  %s:", label);
    for (const T& value : values)
        std::printf(" %d", static_cast<int>(value));
    std::printf("\n");
}

static void printHeader(const record::gameSetting& h)
{
    // A zero version would put a NUL byte into the output, so it is shown as a question mark.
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
    printList("  in", d.PlayerHasExit);
    printList("  in before", d.PlayerHasExit_OLD);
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
    // The career part of the listing is denser than the keys of edit: the two numbers after
    // "players" are set separately, as "career player" and "career tournament player", and
    // likewise for "need select". The pairs "in draw" and "offset" are set as lists of two.
    std::printf("  career: in draw %d/%d, players %d/%d, need select %d/%d, order %d, "
                "offset %d %d, last event %d\n",
                t.inDraw[0], t.inDraw[1], t.ChoosePlayerID, t.TournamentChoosePlayerID,
                t.NeedSelectPlayer, t.TournamentNeedSelectPlayer, t.CurOrder, t.LastOffset[0],
                t.LastOffset[1], t.LastActiveID);
    printList("events", t.MatchStatus);
    // Index 0 is the World Tour draw and index 1 the Tournament draw, the same numbers that
    // kDrawFields takes as its Mode.
    printDraw("World Tour", u.showMatch[0]);
    printDraw("Tournament", u.showMatch[1]);
}

// The start-up check reports on standard output; a dump shows only the file.
static void checkQuietly(record& saved)
{
    // Text still buffered at this point belongs to the real output; without the flush it would be
    // written out later, while the descriptor points at /dev/null.
    std::fflush(stdout);
    const int kept = ::dup(STDOUT_FILENO);
    const int quiet = ::open("/dev/null", O_WRONLY);
    // If either descriptor is missing the check still runs, only with its messages visible.
    // Redirecting without a kept duplicate would lose standard output for good.
    if (kept >= 0 && quiet >= 0)
        ::dup2(quiet, STDOUT_FILENO);
    saved.inititalize();
    // Empties what the check printed into /dev/null before the real output is put back; otherwise
    // it would appear ahead of the dump.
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
    // Does not throw when the folder cannot be made: path() stays empty and error() holds the
    // reason, so a user of the class has to look at path() first, as checkCopy does.
    PrivateFolder()
    {
        // A relative TMPDIR would depend on the working directory, so one that does not start with
        // a slash is passed over for /tmp.
        const char* base = std::getenv("TMPDIR");
        std::string pattern =
            std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/tennis-save.XXXXXX";
        // mkdtemp replaces the six X's in the string itself, so `pattern` holds the real name
        // afterwards, and the folder is made with access for its owner alone.
        if (::mkdtemp(pattern.data()) != nullptr)
            path_ = pattern;
        else
            error_ = std::strerror(errno);
    }
    // Removes the folder with all it holds, including files the start-up check may leave beside
    // the copy. The error code overload reports a failure without throwing, which a destructor
    // must not do.
    ~PrivateFolder()
    {
        std::error_code ec;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ec);
    }
    // A second object with the same path would remove the folder while the first still uses it.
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
    // O_EXCL makes the call fail if the name already exists, so the copy is sure to be a new file,
    // and mode 0600 keeps it to its owner.
    const int descriptor =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return false;
    // A short write counts as a failure, since a cut-off copy would be judged by the start-up
    // check as if it were the user's file.
    const bool written =
        ::write(descriptor, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    // close stands first so that it runs even after a failed write; the other way round the
    // descriptor would stay open.
    return ::close(descriptor) == 0 && written;
}

// A few bytes more than a save file holds is enough to tell it is too long.
constexpr std::size_t kSaveReadLimit = 64 * 1024;

// The file's bytes copied into the private folder and put through the
// game's start-up check there, so a file the game would set aside or
// replace is never touched itself. The record is left on the copy.
static bool checkCopy(const std::string& file, const std::vector<std::uint8_t>& bytes,
                      const PrivateFolder& folder, std::string& error)
{
    if (folder.path().empty())
    {
        error = "cannot make a temporary folder: " + folder.error();
        return false;
    }
    const std::string copy = folder.path() + "/" + record::kFileName;
    if (!writeCopy(copy, bytes))
    {
        error = "cannot copy '" + file + "': " + std::strerror(errno);
        return false;
    }
    // On success the singleton is left pointing at the copy for the caller to load from. The
    // caller must clear the path before its PrivateFolder goes away; on a refusal below this
    // function clears it itself.
    record& saved = record::getInstance();
    saved.setFilePath(copy);
    saved.setSyncToDisk(false);
    // startup() is asked after this call because inititalize, run inside it, is what examines the
    // file.
    checkQuietly(saved);
    // A file the game would throw away is not shown as the fresh file that replaced it.
    if (saved.startup() != record::Startup::Kept && saved.startup() != record::Startup::Upgraded)
    {
        saved.setFilePath(std::string());
        error = "'" + file + "' is not a save file the game can use";
        return false;
    }
    return true;
}

static int dumpSave(const std::string& file)
{
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!writers::readInputFile(file, kSaveReadLimit, bytes, error))
        return fail(error);
    // Declared here and not inside checkCopy, because the copy has to outlast the check: the loads
    // below read from it.
    const PrivateFolder folder;
    if (!checkCopy(file, bytes, folder, error))
        return fail(error);
    record& saved = record::getInstance();
    record::gameSetting header;
    const bool read = saved.load(header);
    if (read)
        printHeader(header);
    // The header decides whether the dump succeeds. A slot that does not load is left out of the
    // listing and does not change the exit status.
    for (int slot = 0; read && slot < record::MAX_USER_NUM; ++slot)
    {
        record::userSetting block;
        if (saved.load(slot, block))
            printProfile(block);
    }
    saved.setFilePath(std::string());
    return read ? 0 : fail("cannot read '" + file + "'");
}

// The options of "save new". A language of -1 means none and is also what stays when --language is
// not given; profiles keep the order of the command line.
struct NewSave
{
    int language = -1;
    std::vector<std::string> profiles;
};

static bool parseNewOptions(const Args& args, NewSave& options, std::string& error)
{
    // Arguments 0 and 1 are "new" and OUT, so the options start at 2 and go in pairs of name and
    // value. A repeated --language overrides the earlier one, a repeated --profile adds another.
    for (std::size_t at = 2; at < args.size(); at += 2)
    {
        if (at + 1 >= args.size())
        {
            error = "'" + args[at] + "' needs a value";
            return false;
        }
        const std::string& value = args[at + 1];
        if (args[at] == "--language")
        {
            char* end = nullptr;
            const long language = std::strtol(value.c_str(), &end, 10);
            // The empty value needs its own test: strtol reads it as 0 and stops at the
            // terminator, just as for a good number. A value such as "2x" is caught because the
            // end pointer stops at the x.
            if (value.empty() || *end != '\0' || language < -1 || language > 5)
            {
                error = "the language must be -1 or 0 to 5, not '" + value + "'";
                return false;
            }
            options.language = static_cast<int>(language);
        }
        else if (args[at] == "--profile")
        {
            // The limit counts bytes and leaves one for the terminator: 15 bytes pass and 16 do
            // not. A letter outside ASCII takes two or more of them in UTF-8.
            if (value.empty() || value.size() >= sizeof(record::userSetting::name))
            {
                error = "a profile name has 1 to 15 bytes: '" + value + "'";
                return false;
            }
            options.profiles.push_back(value);
        }
        else
        {
            error = "unknown option '" + args[at] + "'";
            return false;
        }
    }
    if (options.profiles.size() > static_cast<std::size_t>(record::MAX_USER_NUM))
    {
        error = "a save file holds at most 4 profiles";
        return false;
    }
    return true;
}

// The name as the name entry hands it over: UTF-16 with a terminator.
static bool utf16Name(const std::string& name, std::vector<unsigned short>& text)
{
    // UTF-16 needs no more units than UTF-8 has bytes (four bytes become at most two units), so
    // the byte count plus a terminator is room enough.
    text.assign(name.size() + 1, 0);
    const auto* source = reinterpret_cast<const unsigned char*>(name.data());
    unsigned short* target = text.data();
    if (ConvertUTF8toUTF16(&source, source + name.size(), &target, text.data() + name.size(), 0) !=
        0)
        return false;
    // The converter leaves `target` after the last unit written, and one more is kept for the
    // terminator. "Zoë" is 4 bytes: 5 units are set aside, 3 are written, and the text is cut to
    // 4.
    text.resize(static_cast<std::size_t>(target - text.data()) + 1);
    text.back() = 0;
    return true;
}

// The options are parsed before OUT is written, so a mistake in them leaves an existing file
// alone. Once the fresh image is out, a later failure, such as a name that is not UTF-8, does not
// take the file back.
static int newSave(const Args& args)
{
    NewSave options;
    std::string error;
    if (!parseNewOptions(args, options, error))
        return usageError(saveCommand, error);
    const std::string image = record::freshImage();
    if (!writers::writeOutputFile(args[1], image.data(), image.size(), error))
        return fail(error);
    if (options.language == -1 && options.profiles.empty())
        return 0;

    // No private copy is needed here: the file at OUT is the image just written, so the start-up
    // check may work on it directly.
    record& saved = record::getInstance();
    saved.setFilePath(args[1]);
    saved.setSyncToDisk(false);
    checkQuietly(saved);
    record::gameSetting header;
    bool done = saved.load(header);
    header.languageID = options.language;
    // Saved before the profiles are made. The first profile becomes the current one, and this
    // header, loaded earlier, would still hold the old value if it were written afterwards.
    done = done && saved.save(header);
    for (std::size_t at = 0; done && at < options.profiles.size(); ++at)
    {
        std::vector<unsigned short> name;
        if (!utf16Name(options.profiles[at], name))
        {
            saved.setFilePath(std::string());
            return fail("the profile name '" + options.profiles[at] + "' is not UTF-8");
        }
        // createProfile returns a negative number on failure, which ends the loop and leads to the
        // write error below.
        done = saved.createProfile(name.data()) >= 0;
    }
    saved.setFilePath(std::string());
    return done ? 0 : fail("cannot write the save file '" + args[1] + "'");
}

// A header word or a profile field that edit sets, with its range.
struct EditField
{
    // The key without its prefix; applyEdit puts "career " or the draw's name in front for the
    // tables that need it.
    const char* name;
    // Both bounds are inclusive and hold for each value of a list, not just for the first.
    int low;
    int high;
    // applyEdit writes this many values from the address the accessor gives, so it must not exceed
    // the array's length in the save structure.
    int count; // values of a list; 1 for a single word
    // An entry sets one of the three accessors and leaves the others null. Which one it is also
    // decides whether the key must carry a "profile N" prefix: header words must not, both kinds
    // of profile field must.
    int* (*header)(record::gameSetting&);
    int* (*profile)(record::userSetting&);
    // A profile field of bytes instead.
    irr::u8* (*profileBytes)(record::userSetting&) = nullptr;
};

// The career and draw fields, under the names dump prints; a draw's under
// "world tour draw " or "tournament draw " and its own name.
template <int Mode> constexpr record::showMatchSetting& drawOf(record::userSetting& u)
{
    // The mode is a template parameter because the table's lambdas must turn into plain function
    // pointers, which a lambda with a captured index could not.
    return u.showMatch[Mode];
}

// One table per mode, with the same names and ranges. Dump also prints the unfinished flag, the
// attributes and the match scores of a draw, which have no entry here and so cannot be edited.
template <int Mode>
constexpr EditField kDrawFields[] = {
    {"level", 0, 3, 1, nullptr,
     [](record::userSetting& u) { return &drawOf<Mode>(u).Match_Tree_Level; }},
    {"our player", 0, 7, 1, nullptr,
     [](record::userSetting& u) { return &drawOf<Mode>(u).OurPlayerIndex; }},
    {"name text", 0, 999, 1, nullptr,
     [](record::userSetting& u) { return &drawOf<Mode>(u).MatchNameTextID; }},
    {"description text", 0, 999, 1, nullptr,
     [](record::userSetting& u) { return &drawOf<Mode>(u).MatchDescTextID; }},
    {"cup", 0, 7, 1, nullptr, [](record::userSetting& u) { return &drawOf<Mode>(u).CupAnimID; }},
    {"name texts", 0, 999, 10, nullptr,
     [](record::userSetting& u) { return drawOf<Mode>(u).PlayerNameID; }},
    {"players", 0, 9, 8, nullptr, [](record::userSetting& u) { return drawOf<Mode>(u).PlayerID; }},
    {"in", 0, 1, 8, nullptr, nullptr,
     [](record::userSetting& u) { return drawOf<Mode>(u).PlayerHasExit; }},
    {"in before", 0, 1, 8, nullptr, nullptr,
     [](record::userSetting& u) { return drawOf<Mode>(u).PlayerHasExit_OLD; }},
};

// Reached as "profile N career NAME". Flags stored as bytes use the last accessor, so their
// entries carry two nulls before the lambda.
constexpr EditField kCareerFields[] = {
    {"in draw", 0, 1, 2, nullptr, nullptr,
     [](record::userSetting& u) { return u.tourment.inDraw; }},
    {"player", 0, 9, 1, nullptr, [](record::userSetting& u) { return &u.tourment.ChoosePlayerID; }},
    {"tournament player", 0, 9, 1, nullptr,
     [](record::userSetting& u) { return &u.tourment.TournamentChoosePlayerID; }},
    {"need select", 0, 1, 1, nullptr, nullptr,
     [](record::userSetting& u) { return &u.tourment.NeedSelectPlayer; }},
    {"tournament need select", 0, 1, 1, nullptr, nullptr,
     [](record::userSetting& u) { return &u.tourment.TournamentNeedSelectPlayer; }},
    {"order", 0, 10, 1, nullptr, [](record::userSetting& u) { return &u.tourment.CurOrder; }},
    {"offset", -100000, 100000, 2, nullptr,
     [](record::userSetting& u) { return u.tourment.LastOffset; }},
    {"last event", 0, 14, 1, nullptr,
     [](record::userSetting& u) { return &u.tourment.LastActiveID; }},
    {"events", 0, 3, record::kTourEvents, nullptr,
     [](record::userSetting& u) { return u.tourment.MatchStatus; }},
};

// Header words and plain profile fields share this table. The profile's name is missing because it
// is text, which applyEdit handles on its own; the version, current profile, serve unit and used
// list are printed by dump but not offered for editing.
constexpr EditField kEditFields[] = {
    {"language", -1, 5, 1, [](record::gameSetting& h) { return &h.languageID; }, nullptr},
    {"music volume", 0, 100, 1, [](record::gameSetting& h) { return &h.musicVolume; }, nullptr},
    {"sound volume", 0, 100, 1, [](record::gameSetting& h) { return &h.soundVolume; }, nullptr},
    {"difficulty", 0, 2, 1, [](record::gameSetting& h) { return &h.difficulty; }, nullptr},
    {"control type", 0, 2, 1, [](record::gameSetting& h) { return &h.controlType; }, nullptr},
    {"hand type", 0, 1, 1, [](record::gameSetting& h) { return &h.handType; }, nullptr},
    {"re-orientation type", 0, 1, 1, [](record::gameSetting& h) { return &h.reorientationType; },
     nullptr},
    {"total score", 0, 1000000000, 1, nullptr,
     [](record::userSetting& u) { return &u.totalScore; }},
    {"last match won", 0, 1, 1, nullptr, [](record::userSetting& u) { return &u.lastMatchWon; }},
    {"game type", 0, 2, 1, nullptr, [](record::userSetting& u) { return &u.enterGameType; }},
    {"rank points", 0, 1000000000, record::kPlayerModels, nullptr,
     [](record::userSetting& u) { return u.rankPoints; }},
    {"wins", 0, 1000000000, record::kPlayerModels, nullptr,
     [](record::userSetting& u) { return u.wins; }},
    {"losses", 0, 1000000000, record::kPlayerModels, nullptr,
     [](record::userSetting& u) { return u.losses; }},
    {"instant settings", 0, 9, 4, nullptr,
     [](record::userSetting& u) { return u.lastInstantSettingChoice; }},
    {"multiplayer settings", 0, 9, 4, nullptr,
     [](record::userSetting& u) { return u.lastMultiSettingChoice; }},
    {"tutorial flags", 0, 3, 1, nullptr, nullptr,
     [](record::userSetting& u) { return &u.tutorialFlags; }},
};

// Applied to the key alone, so an underscore in a value survives: "profile_0_name=A_B" sets the
// name A_B.
static std::string spaced(std::string text)
{
    for (char& c : text)
        if (c == '_')
            c = ' ';
    return text;
}

// Reads numbers parted by spaces or commas and wants exactly `count` of them. With a count of 2,
// "10 -5" and "10,-5" both pass, while "10" fails at the end for its number of values.
static bool parseInts(const std::string& text, int count, int low, int high,
                      std::vector<int>& values)
{
    values.clear();
    const char* at = text.c_str();
    while (*at != '\0')
    {
        char* end = nullptr;
        const long value = std::strtol(at, &end, 10);
        // `end == at` means no number was found there, which also keeps the loop from standing
        // still. A number too large for long comes back as the largest or smallest long and fails
        // the range test, which runs before the narrowing to int.
        if (end == at || value < low || value > high)
            return false;
        values.push_back(static_cast<int>(value));
        at = end;
        while (*at == ' ' || *at == ',')
            ++at;
    }
    // An empty text reaches this with no values and is refused, as the tables ask for at least
    // one.
    return static_cast<int>(values.size()) == count;
}

// One KEY=VALUE applied to the loaded header and profiles.
static bool applyEdit(const std::string& edit, record::gameSetting& header,
                      record::userSetting (&profiles)[record::MAX_USER_NUM],
                      bool (&touched)[record::MAX_USER_NUM], std::string& error)
{
    // The first equals sign splits the edit, so a name may contain more of them: "profile 0
    // name=a=b" gives a=b.
    const std::size_t equals = edit.find('=');
    if (equals == std::string::npos)
    {
        error = "'" + edit + "' is not KEY=VALUE";
        return false;
    }
    std::string key = spaced(edit.substr(0, equals));
    const std::string value = edit.substr(equals + 1);
    int slot = -1;
    // In "profile 1 wins" the slot digit is at index 8, a space at 9, and the field name starts at
    // 10. A digit past the last slot does not match, so the key stays whole and ends as an unknown
    // key.
    if (key.rfind("profile ", 0) == 0 && key.size() > 10 && key[9] == ' ' && key[8] >= '0' &&
        key[8] < '0' + record::MAX_USER_NUM)
    {
        slot = key[8] - '0';
        key = key.substr(10);
    }
    if (slot >= 0 && key == "name")
    {
        record::userSetting& profile = profiles[slot];
        if (value.empty() || value.size() >= sizeof(profile.name))
        {
            error = "a profile name has 1 to 15 bytes: '" + value + "'";
            return false;
        }
        // Clearing the whole array first removes the tail of a longer old name and leaves the
        // terminator, for which the size test above has kept a byte.
        std::memset(profile.name, 0, sizeof(profile.name));
        std::memcpy(profile.name, value.data(), value.size());
        touched[slot] = true;
        return true;
    }
    // Two results: `done` tells that the key belongs to this field, and the return value is false
    // only when its values were bad. True with `done` unset means the search goes on.
    const auto apply = [&](const EditField& field, const std::string& name, bool& done)
    {
        const bool ofProfile = field.profile != nullptr || field.profileBytes != nullptr;
        // The second test compares two yes-or-no answers, so "wins" without a profile and "profile
        // 0 language" both match nothing.
        if (key != name || (slot >= 0) != ofProfile)
            return true;
        done = true;
        std::vector<int> values;
        if (!parseInts(value, field.count, field.low, field.high, values))
        {
            error = "'" + edit + "': " + name + " takes " + std::to_string(field.count) +
                    " value(s) from " + std::to_string(field.low) + " to " +
                    std::to_string(field.high);
            return false;
        }
        // Byte fields cannot be filled by the int copy, so each value is narrowed. Their ranges in
        // the tables end at 3 or below, so nothing is cut off.
        if (field.profileBytes != nullptr)
            std::transform(values.begin(), values.end(), field.profileBytes(profiles[slot]),
                           [](int v) { return static_cast<irr::u8>(v); });
        else
            std::copy(values.begin(), values.end(),
                      slot >= 0 ? field.profile(profiles[slot]) : field.header(header));
        // editCopy saves the marked profiles alone; without the mark the change would stay in
        // memory and be lost.
        if (slot >= 0)
            touched[slot] = true;
        return true;
    };
    bool done = false;
    for (const EditField& field : kCareerFields)
        if (!apply(field, std::string("career ") + field.name, done) || done)
            return done && error.empty();
    for (const EditField& field : kDrawFields<0>)
        if (!apply(field, std::string("world tour draw ") + field.name, done) || done)
            return done && error.empty();
    for (const EditField& field : kDrawFields<1>)
        if (!apply(field, std::string("tournament draw ") + field.name, done) || done)
            return done && error.empty();
    for (const EditField& field : kEditFields)
        if (!apply(field, field.name, done) || done)
            return done && error.empty();
    // Quotes the key as it was typed, underscores included, and not the rewritten form.
    error = "unknown key '" + edit.substr(0, equals) + "'";
    return false;
}

// The edits applied to the checked copy: 0, or the exit status of the first
// failure, its message printed.
static int editCopy(const Args& args)
{
    record& saved = record::getInstance();
    record::gameSetting header;
    record::userSetting profiles[record::MAX_USER_NUM];
    bool touched[record::MAX_USER_NUM] = {};
    bool read = saved.load(header);
    // Unlike dump, edit needs all slots to load: one that does not stops the command before
    // anything is changed.
    for (int slot = 0; read && slot < record::MAX_USER_NUM; ++slot)
        read = saved.load(slot, profiles[slot]);
    if (!read)
        return fail("cannot read '" + args[1] + "'");
    std::string error;
    // All edits are made in memory before the first save, so a mistake in the last one leaves the
    // copy unwritten. They apply in order, so a key given twice keeps its later value.
    for (std::size_t at = 2; at < args.size(); ++at)
        if (!applyEdit(args[at], header, profiles, touched, error))
            return usageError(saveCommand, error);
    // The header is saved even if no edit touched it, the profiles only if marked.
    bool written = saved.save(header);
    for (int slot = 0; written && slot < record::MAX_USER_NUM; ++slot)
        if (touched[slot])
            written = saved.save(profiles[slot]);
    return written ? 0 : fail("cannot write the save file '" + args[1] + "'");
}

// Edited on a checked private copy that replaces the file only once every
// edit is in: a device, a pipe or a damaged save at FILE used to be replaced
// by the game's fresh file before the edit failed.
static int editSave(const Args& args)
{
    if (args.size() < 3)
        return usageError(saveCommand, "edit needs at least one KEY=VALUE");
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!writers::readFileToEdit(args[1], kSaveReadLimit, bytes, error))
        return fail(error);
    const PrivateFolder folder;
    if (!checkCopy(args[1], bytes, folder, error))
        return fail(error);
    record& saved = record::getInstance();
    // The path is taken before it is cleared, since it is needed again to read the edited copy
    // back.
    const std::string copy = saved.filePath();
    const int edited = editCopy(args);
    // Cleared before the result is looked at, so that the singleton lets go of the copy after a
    // failed edit too.
    saved.setFilePath(std::string());
    if (edited != 0)
        return edited;
    // The last step, and the only one here that writes to the user's file. The copy is read back
    // whole, so a file in an older layout is replaced by its upgraded form; `folder` is still
    // alive and keeps the copy in place.
    if (!writers::readInputFile(copy, kSaveReadLimit, bytes, error) ||
        !writers::writeOutputFile(args[1], bytes, error))
        return fail(error);
    return 0;
}

static int runSave(const Args& args)
{
    // edit and new take a varying number of arguments, so they are tested before the exact count
    // of two that dump requires.
    if (args.size() >= 2 && args[0] == "edit")
        return editSave(args);
    if (args.size() >= 2 && args[0] == "new")
        return newSave(args);
    if (args.size() != 2)
        return usageError(saveCommand);
    if (args[0] == "dump")
        return dumpSave(args[1]);
    return usageError(saveCommand);
}

} // namespace tennisdata

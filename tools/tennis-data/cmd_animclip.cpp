// tennis-data animclip SRC OUT | animclip FILE: writes the players' clip
// table from its text form, or prints one with names and milliseconds.
#include "Command.h"
#include "InputFile.h"
#include "OutputFile.h"
#include "PlayerMotion.h"
#include "TimelineTables.h"

#include <cstdio>
#include <string>

namespace tennisdata
{

// Converts the players' clip table between its text and binary forms, or prints the binary one.
// The argument count picks the direction: one path is decoded and listed, two paths are read as
// text, parsed, encoded and written. Both directions read the whole input into memory first, and
// the first failing step ends the command with its message.
static int runAnimClip(const Args& args);

TENNIS_DATA_COMMAND(animClipCommand, "animclip",
                    "animclip SRC OUT\n"
                    "animclip FILE\n\n"
                    "  SRC   the clip table's text (data/match/clips.txt): NAME START END KEY per\n"
                    "        line, frames at 30 a second, every clip name once in clip order\n"
                    "  OUT   the \"animclip.bin\" to write\n"
                    "  FILE  an \"animclip.bin\" to print",
                    "write or print the players' clip table", runAnimClip);

static int printAnimClips(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!readInputFile(path, bytes, error))
        return fail(error);
    std::size_t partial = 0;
    // Bytes left after the last whole record are counted in partial and reported below the
    // listing.
    const std::vector<writers::player::ClipRecord> records =
        writers::player::decodeAnimClips(bytes, partial);
    namespace wp = writers::player;
    for (std::size_t i = 0; i < records.size(); ++i)
    {
        const wp::ClipRecord& r = records[i];
        // A file may hold more records than there are clip names, so the index is checked before
        // the lookup and the extra rows are still printed.
        const char* name =
            i < static_cast<std::size_t>(wp::ClipCount) ? wp::ClipNames[i] : "(no name: not read)";
        // The span test uses the raw frames: start 10, end 10 is marked, and so is key 25 in a
        // span of 10 to 20, while a key equal to the start or the end passes.
        std::printf("%3zu %-34s %7d %7d %7d ms%s\n", i, name, wp::frameTime(r.start),
                    wp::frameTime(r.end), wp::frameTime(r.key),
                    r.end <= r.start || r.key < r.start || r.key > r.end ? "  (refused: bad span)"
                                                                         : "");
    }
    if (partial != 0)
        std::printf("%zu trailing bytes (a partial record, not read)\n", partial);
    return 0;
}

static int runAnimClip(const Args& args)
{
    if (args.size() == 1)
        return printAnimClips(args[0]);
    if (args.size() != 2)
        return usageError(animClipCommand);
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!readInputFile(args[0], bytes, error))
        return fail(error);
    std::vector<writers::player::ClipLine> clips;
    // Parse errors get the source path put in front, and OUT is not touched until the whole text
    // has parsed.
    if (!writers::player::parseClipTable(std::string(bytes.begin(), bytes.end()), clips, error))
        return fail(args[0] + ": " + error);
    if (!writers::writeOutputFile(args[1], writers::player::encodeAnimClips(clips), error))
        return fail(error);
    return 0;
}

} // namespace tennisdata

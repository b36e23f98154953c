// tennis-data shadowifl SRC OUT | shadowifl FILE: writes a shadow frame
// table from lines of (atlas, cell), or prints one.
#include "Command.h"
#include "InputFile.h"
#include "OutputFile.h"
#include "ShadowFrames.h"
#include "TimelineTables.h"

#include <cstdio>
#include <string>

namespace tennisdata
{

// Converts a shadow frame table in one of two directions, picked by the argument count alone: one
// argument decodes the file and prints it, two parse text and write the encoded table. Both
// directions read args[0] into bytes first and meet in the same list of 16-bit entries, one per
// animation frame.
static int runShadowIfl(const Args& args);

TENNIS_DATA_COMMAND(shadowIflCommand, "shadowifl",
                    "shadowifl SRC OUT\n"
                    "shadowifl FILE\n\n"
                    "  SRC   ATLAS CELL per line, one line per animation frame (30 a second)\n"
                    "  OUT   the \"ShadowIFL.bin\" to write\n"
                    "  FILE  a \"ShadowIFL.bin\" to print",
                    "write or print a shadow frame table", runShadowIfl);

static int runShadowIfl(const Args& args)
{
    if (args.empty() || args.size() > 2)
        return usageError(shadowIflCommand);
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!readInputFile(args[0], bytes, error))
        return fail(error);
    std::vector<std::uint16_t> entries;
    if (args.size() == 1)
    {
        if (!writers::player::decodeShadowTable(bytes, entries, error))
            return fail(args[0] + ": " + error);
        // The high six bits hold the atlas and the low ten the cell: 2053 is 2 * 1024 + 5 and
        // prints as atlas 2, cell 5. The leading frame index is counted here, not stored in the
        // entry.
        for (std::size_t frame = 0; frame < entries.size(); ++frame)
            std::printf("%zu %d %d\n", frame, entries[frame] >> 10, entries[frame] & 1023);
        return 0;
    }
    if (!writers::player::parseShadowTable(std::string(bytes.begin(), bytes.end()), entries, error))
        return fail(args[0] + ": " + error);
    if (!writers::writeOutputFile(args[1], writers::player::encodeShadowTable(entries), error))
        return fail(error);
    return 0;
}

} // namespace tennisdata

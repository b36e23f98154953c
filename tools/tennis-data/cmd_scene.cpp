// tennis-data scene player MODEL OUT | scene NAME OUT: writes a generated
// scene file with the code the bundle uses, for inspection with bdae dump.
#include "Command.h"
#include "OutputFile.h"
#include "PlayerContent.h"

#include <filesystem>
#include <string>

namespace tennisdata
{

// Builds one scene file in memory and then writes it out. The sources under the data directory's
// match folder are read first, then either a model number or a file name selects the generator
// call. A failed step ends the command with its error before the output path is touched.
static int runScene(const Args& args);

TENNIS_DATA_COMMAND(sceneCommand, "scene",
                    "scene player MODEL OUT [--data DATA_DIR]\n"
                    "scene NAME OUT [--data DATA_DIR]\n\n"
                    "  MODEL     a player model, 0 to 9\n"
                    "  NAME      a generated scene file's name (\"player_m2.bdae\")\n"
                    "  OUT       the .bdae file to write\n"
                    "  DATA_DIR  the bundle's readable sources (default: data, for a run from the\n"
                    "            repository)",
                    "write one generated scene file of the bundle", runScene);

static int runScene(const Args& args)
{
    Args rest = args;
    std::filesystem::path dataDir = "data";
    // Only the last two arguments are looked at, and the value is taken before they are cut off:
    // "player 3 out.bdae --data d" shrinks from five arguments to the three that byModel expects.
    if (rest.size() >= 2 && rest[rest.size() - 2] == "--data")
    {
        dataDir = rest.back();
        rest.resize(rest.size() - 2);
    }
    const bool byModel = rest.size() == 3 && rest[0] == "player";
    if (!byModel && rest.size() != 2)
        return usageError(sceneCommand);
    writers::player::PlayerSources sources;
    std::string error;
    if (!writers::player::readPlayerSources(dataDir / "match", sources, error))
        return fail(error);
    std::vector<std::uint8_t> bytes;
    if (byModel)
    {
        int model = -1;
        // Exactly one digit is accepted, so "7" gives 7 while "12" and "07" leave -1 and are
        // refused.
        if (rest[1].size() == 1 && rest[1][0] >= '0' && rest[1][0] <= '9')
            model = rest[1][0] - '0';
        if (model < 0)
            return usageError(sceneCommand, "MODEL must be 0 to 9");
        if (!writers::player::playerFile(sources, model, bytes, error))
            return fail(error);
    }
    else if (!writers::player::playerFileByName(sources, rest[0], bytes, error))
        return fail(error);
    if (!writers::writeOutputFile(rest.back(), bytes, error))
        return fail(error);
    return 0;
}

} // namespace tennisdata

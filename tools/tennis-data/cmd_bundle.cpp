// tennis-data bundle DATA_DIR OUT_DIR: builds the game's data bundle.
#include "Command.h"

#include <filesystem>
#include <system_error>

namespace tennisdata
{

static int runBundle(const Args& args);

TENNIS_DATA_COMMAND(bundleCommand, "bundle", "bundle DATA_DIR OUT_DIR",
                    "build the game's data bundle from its sources", runBundle);

static int runBundle(const Args& args)
{
    if (args.size() != 2)
        return usageError(bundleCommand);
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(args[0], ec))
        return fail("no data folder '" + args[0] + "'");
    fs::create_directories(args[1], ec);
    if (ec)
        return fail("cannot create '" + args[1] + "': " + ec.message());
    // The archives are written here as their writers land.
    return 0;
}

} // namespace tennisdata

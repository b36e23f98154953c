// tennis-data icons OUT_DIR: the program's icon at every desktop size.
#include "Command.h"
#include "IconWriter.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace tennisdata
{

// Makes sure that the output folder exists, then leaves the drawing and the writing of every size
// to writeIcons and turns its error text into the exit status.
static int runIcons(const Args& args);

TENNIS_DATA_COMMAND(iconsCommand, "icons",
                    "icons OUT_DIR\n\n"
                    "  OUT_DIR  folder to write tennis-SIZE.png into (made if missing), for the\n"
                    "           sizes 16, 24, 32, 48, 64, 128 and 256",
                    "draw the program's icon at every desktop size", runIcons);

static int runIcons(const Args& args)
{
    if (args.size() != 1)
        return usageError(iconsCommand);
    // The error_code form reports a failure through ec instead of throwing. A folder that already
    // exists is no error, so a second run gets past this check.
    std::error_code ec;
    std::filesystem::create_directories(args[0], ec);
    if (ec)
        return fail("cannot create '" + args[0] + "': " + ec.message());
    std::string error;
    if (!writers::writeIcons(args[0], error))
        return fail(error);
    return 0;
}

} // namespace tennisdata

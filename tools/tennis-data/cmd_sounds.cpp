// tennis-data sounds DATA_DIR OUT_DIR: the game's 82 sounds as loose files,
// made from DATA_DIR/sound (the bundle puts them in their places).
#include "Command.h"
#include "OutputFile.h"
#include "SoundSynth.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace tennisdata
{

namespace fs = std::filesystem;

// Makes the sounds in three groups, effects, voices and music, from the sound folder of the data
// directory, collecting them in one list. The output directory is created and the files written
// only after all three groups succeed.
static int runSounds(const Args& args);

TENNIS_DATA_COMMAND(soundsCommand, "sounds", "sounds DATA_DIR OUT_DIR",
                    "make the game's effects, umpire calls and music", runSounds);

static int runSounds(const Args& args)
{
    if (args.size() != 2)
        return usageError(soundsCommand);
    const fs::path soundDir = fs::path(args[0]) / "sound";
    std::vector<writers::SoundFile> files;
    std::string error;
    if (!writers::makeEffectSounds(soundDir, files, error) ||
        !writers::makeVoiceSounds(soundDir, files, error) ||
        !writers::makeMusicSounds(soundDir, files, error))
        return fail(error);
    std::error_code ec;
    // A directory that already exists leaves ec clear, so a repeated run goes on to the writes.
    fs::create_directories(args[1], ec);
    if (ec)
        return fail("cannot create '" + args[1] + "': " + ec.message());
    // The first failed write stops the loop; files written before it stay in place.
    for (const writers::SoundFile& file : files)
        if (!writers::writeOutputFile((fs::path(args[1]) / file.name).string(), file.bytes, error))
            return fail(error);
    return 0;
}

} // namespace tennisdata

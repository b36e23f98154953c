// tennis-data cat NAME --mount PATH...: opens a name through the engine's file
// system, mounted as the game mounts its bundle, and writes its bytes out.
#include "Command.h"
#include "EngineLog.h"
#include "MountPath.h"

#include "IFileSystem.h"
#include "IReadFile.h"

#include <cstdio>
#include <string>

namespace tennisdata
{

// Looks up a name through the mounted archives and folders and copies the file's bytes to standard
// output. It needs just the engine's file system, so no device is created. Paths are mounted in
// the order given before the name is opened, and the file and then the file system are dropped on
// the way out.
static int runCat(const Args& args);

TENNIS_DATA_COMMAND(catCommand, "cat",
                    "cat NAME --mount PATH...\n\n"
                    "  NAME          a file's name as the game asks for it\n"
                    "  --mount PATH  one or more archives (.pak) or folders to look in",
                    "write a file found through mounted archives and folders to stdout", runCat);

// Copies in blocks of up to 64 KB, so a file of any size needs the same memory. Returns the
// command's exit code.
static int copyOut(irr::io::IReadFile* file)
{
    char buffer[64 * 1024];
    irr::s64 total = 0;
    for (;;)
    {
        const irr::s32 count = file->read(buffer, sizeof(buffer));
        if (count <= 0)
            break;
        if (std::fwrite(buffer, 1, static_cast<std::size_t>(count), stdout) !=
            static_cast<std::size_t>(count))
            return fail("cannot write to standard output");
        total += count;
    }
    // The loop ends alike on end of file and on a read error, so the byte count is what tells a
    // complete copy from a short one.
    if (total != file->getSize())
    {
        std::string message = file->getFileName();
        message += " ends before its size";
        return fail(message);
    }
    // Output is buffered, so a failed write, such as on a full disk, may not show until the flush.
    return std::fflush(stdout) == 0 ? 0 : fail("cannot write to standard output");
}

static int runCat(const Args& args)
{
    if (args.size() < 3 || args[1] != "--mount")
        return usageError(catCommand);
    EngineLog log;
    irr::io::IFileSystem* fileSystem = irr::io::createFileSystem();
    for (std::size_t i = 2; i < args.size(); ++i)
    {
        std::string error;
        if (!mountPath(fileSystem, args[i], false, error))
        {
            // This early return skips the drop at the end, so the file system is released here.
            fileSystem->drop();
            return fail(error);
        }
    }
    irr::io::IReadFile* file = fileSystem->createAndOpenFile(args[0].c_str());
    // Starts as failure: when the file cannot be opened, fail() is called for its message and its
    // return value is not used.
    int result = 1;
    if (!file)
        fail("no file '" + args[0] + "' could be opened");
    else
    {
        result = copyOut(file);
        file->drop();
    }
    fileSystem->drop();
    return result;
}

} // namespace tennisdata

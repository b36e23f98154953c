// tennis-data ls ARCHIVE: lists a ZIP archive's entries as the engine finds them.
#include "Command.h"
#include "EngineLog.h"

#include "IFileArchive.h"
#include "InputFile.h"
#include "printableText.h"

#include <cstdio>
#include <string>

namespace tennisdata
{

// Mounts the archive with the engine's ZIP reader and prints a row per entry, with the name the
// engine looks up beside the name stored in the archive. Errors that the reader logs on the way
// are counted by EngineLog and decide the exit status after the listing.
static int runLs(const Args& args);

TENNIS_DATA_COMMAND(lsCommand, "ls",
                    "ls ARCHIVE\n\n"
                    "  ARCHIVE  a ZIP archive, such as the bundle's .pak files",
                    "list an archive's entries as the engine finds them", runLs);

// 0 and 8 are the ZIP format's numbers for stored and deflated data. Entries packed in another way
// are still listed.
static const char* methodName(irr::u16 method)
{
    switch (method)
    {
    case 0:
        return "stored";
    case 8:
        return "deflated";
    default:
        return "unsupported";
    }
}

static int runLs(const Args& args)
{
    if (args.size() != 1)
        return usageError(lsCommand);
    // Has to exist before the file is opened and the archive is read, because the check at the end
    // relies on the errors logged during those steps.
    EngineLog log;
    InputFile file;
    std::string error;
    if (!file.open(args[0], error))
        return fail(error);
    irr::io::IFileArchive* archive = irr::io::createZipFileArchive(file.file());
    if (!archive)
        return fail("'" + args[0] + "' is not a ZIP archive");
    std::printf("%-10s %10s %10s %-8s %-24s %s\n", "method", "size", "packed", "crc32", "found as",
                "stored as");
    for (irr::u32 i = 0; i < archive->getEntryCount(); ++i)
    {
        const irr::io::SFileArchiveEntry entry = archive->getEntry(i);
        // The temporary strings live until printf returns, so their c_str pointers hold for the
        // call.
        std::printf("%-10s %10u %10u %08x %-24s %s\n", methodName(entry.Method),
                    entry.UncompressedSize, entry.CompressedSize, entry.Crc32,
                    irr::core::printableText(entry.SimpleName.c_str()).c_str(),
                    irr::core::printableText(entry.FullName.c_str()).c_str());
    }
    // The count is taken while the archive is still held, since the message below needs it after
    // the drop.
    const irr::u32 listed = archive->getEntryCount();
    archive->drop();
    // The reader skips what it cannot use; a listing of what is left is no success.
    if (EngineLog::errors() > 0)
        return fail("'" + args[0] + "' is damaged and was read only in part (" +
                    std::to_string(listed) + (listed == 1 ? " entry" : " entries") + " listed)");
    return 0;
}

} // namespace tennisdata

// tennis-data pack OUT.pak FILE...: writes the files into a ZIP archive the engine can mount.
#include "Command.h"
#include "ZipWriter.h"

#include <string>
#include <vector>

namespace tennisdata
{

// Loads the named files into memory as ZIP entries and writes the archive in one go at the end.
// Each path plays two parts: as given it opens the file, and after entryName it becomes the name
// inside the archive, which climbsUp must accept first.
static int runPack(const Args& args);

TENNIS_DATA_COMMAND(packCommand, "pack",
                    "pack OUT.pak FILE...\n\n"
                    "  OUT.pak  the ZIP archive to write\n"
                    "  FILE     files to store, each named by its path as given (no '..')",
                    "write files into a ZIP archive as the engine reads it", runPack);

// The path as given, without a leading root or "./", so the archive holds no absolute names.
static std::string entryName(std::string path)
{
    // Leading slashes go first, then any run of "./", so "/data/a.png" becomes "data/a.png" and
    // "././a.png" becomes "a.png".
    while (!path.empty() && path[0] == '/')
        path.erase(0, 1);
    while (path.compare(0, 2, "./") == 0)
        path.erase(0, 2);
    return path;
}

// Looks at the parts between slashes one by one: "a/../b" is refused, while "a..b/c" passes
// because the dots are not a whole part. min turns "no more slash" into the end of the name, and
// the next start then lies past it and ends the loop.
static bool climbsUp(const std::string& name)
{
    std::size_t start = 0;
    while (start <= name.size())
    {
        const std::size_t end = std::min(name.find('/', start), name.size());
        if (name.compare(start, end - start, "..") == 0 && end - start == 2)
            return true;
        start = end + 1;
    }
    return false;
}

static int runPack(const Args& args)
{
    if (args.size() < 2)
        return usageError(packCommand);
    std::vector<writers::ZipEntry> entries;
    std::string error;
    for (std::size_t i = 1; i < args.size(); ++i)
    {
        const std::string name = entryName(args[i]);
        if (climbsUp(name))
            return fail("refusing an entry name with '..': '" + args[i] + "'");
        writers::ZipEntry entry;
        if (!writers::loadZipEntry(args[i], name, entry, error))
            return fail(error);
        entries.push_back(std::move(entry));
    }
    bool written = false;
    // All files were loaded by now, so an unreadable one stops the command before the archive is
    // touched.
    if (!writers::writeZipFile(entries, args[0], written, error))
        return fail(error);
    return 0;
}

} // namespace tennisdata

/*
 * Builds file paths in two places: the program's data folder and a writable folder chosen from the
 * environment. A save path is resolved anew on each call: the folder is chosen, its missing parts
 * are made, and only then is the name appended. Both kinds end in one bounded copy that refuses a
 * path too long for the buffer. Between the steps an empty folder string stands for failure.
 */
#include "PlatformServices.h"
#include "ShellGlobals.h"

#include "os.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

static constexpr const char* kProgramFolder = "tennis/";

static bool joinInto(char* destination, std::size_t capacity, const std::string& path)
{
    if (destination == nullptr || capacity == 0)
        return false;
    // A path cut to fit would name another file.
    if (path.size() >= capacity)
    {
        destination[0] = '\0';
        irr::os::Printer::log("Path too long", path.c_str(), irr::ELL_ERROR);
        return false;
    }
    // The extra byte is the terminating zero: a path of 9 characters needs a capacity of 10.
    std::memcpy(destination, path.c_str(), path.size() + 1);
    return true;
}

bool GetConfigFilePath(char* destination, std::size_t capacity, const char* name)
{
    return joinInto(destination, capacity,
                    std::string(g_SourcePath) + "/" + (name != nullptr ? name : ""));
}

bool GetSaveFilePath(char* destination, std::size_t capacity, const char* name)
{
    const std::string folder = getWritableFolder();
    if (folder.empty())
    {
        if (destination != nullptr && capacity > 0)
            destination[0] = '\0';
        return false;
    }
    return joinInto(destination, capacity, folder + (name != nullptr ? name : ""));
}

static bool isSet(const char* value)
{
    return value != nullptr && value[0] != '\0';
}

static std::string withSlash(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

static std::string chooseWritableFolder()
{
    // This folder is taken without the program's own subfolder; a variable set to an empty string
    // counts as unset.
    if (const char* override = std::getenv("TENNIS_DATA_HOME"); isSet(override))
        return withSlash(override);
    // A relative value would depend on the current folder: ignored.
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); isSet(dataHome) && dataHome[0] == '/')
        return withSlash(dataHome) + kProgramFolder;
    if (const char* home = std::getenv("HOME"); isSet(home))
        return withSlash(home) + ".local/share/" + kProgramFolder;
    return std::string();
}

// Makes every missing folder of the path, readable by its owner only.
static bool makeFolders(const std::string& folder)
{
    // Starting at 1 skips the root's slash. "/a/b/" makes "/a", then "/a/b"; without the closing
    // slash the last folder would not be made.
    for (std::size_t end = folder.find('/', 1); end != std::string::npos;
         end = folder.find('/', end + 1))
    {
        const std::string part = folder.substr(0, end);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
        {
            irr::os::Printer::log("Cannot create the folder", part.c_str(), irr::ELL_ERROR);
            return false;
        }
    }
    // EEXIST also comes back for a plain file of that name, so the result is checked to be a
    // folder.
    struct stat status;
    return stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string getWritableFolder()
{
    const std::string folder = chooseWritableFolder();
    if (folder.empty())
    {
        irr::os::Printer::log("No writable folder: HOME is not set", irr::ELL_ERROR);
        return folder;
    }
    if (!makeFolders(folder))
        return std::string();
    return folder;
}

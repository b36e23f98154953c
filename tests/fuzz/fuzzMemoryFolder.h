// A scratch folder for fuzz targets whose code reads and writes real files:
// in memory (/dev/shm) where the system has a memory file system there. On
// a disk every create, rename and unlink of an input waits its turn on the
// file system's journal, which on a shared, busy machine held such targets
// to a hundred inputs a second or fewer.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <linux/magic.h>
#include <sys/statfs.h>
#include <unistd.h>

// The folder the scratch folders are made in.
inline std::filesystem::path fuzzScratchParent()
{
    struct statfs status;
    if (::statfs("/dev/shm", &status) == 0 && status.f_type == TMPFS_MAGIC &&
        ::access("/dev/shm", W_OK | X_OK) == 0)
        return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

// A new folder named after `stem`, made once for the whole run and removed
// at exit with everything in it.
inline const std::string& fuzzScratchFolder(const char* stem)
{
    static const std::string folder = [stem]
    {
        const std::string pattern =
            (fuzzScratchParent() / (std::string(stem) + ".XXXXXX")).string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (::mkdtemp(name.data()) == nullptr)
            std::abort();
        return std::string(name.data());
    }();
    // Registered once the name is made, so that it runs before the name goes.
    static const bool removedAtExit = std::atexit(
                                          []
                                          {
                                              std::error_code ignored;
                                              std::filesystem::remove_all(folder, ignored);
                                          }) == 0;
    (void)removedAtExit;
    return folder;
}

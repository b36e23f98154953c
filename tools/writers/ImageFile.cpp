/*
 * Writes the bytes to a ".tmp" file beside the target and renames it only after write, flush and
 * close have succeeded, so a failed write leaves an earlier target as it was.
 */
#include "ImageFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace writers
{

bool writeImageFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
                    std::string& error)
{
    const std::string temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
    {
        error = "cannot create '" + temporary + "': " + std::strerror(errno);
        return false;
    }
    const bool written =
        std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0;
    // Closed after a failed write too, so the handle is released either way.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        error = "cannot write '" + path + "': " + std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace writers

/*
 * Finds the module's files in two places, reads them with bounds and replaces them by renaming.
 * openFile tries the resource path first and falls back to the writable folder, and its caller
 * closes the stream. Writing, renaming and removing go through documentPath, which refuses a name
 * that is not plain before any path is built. The block readers are layered: blockLength reads the
 * count and checks it against the buffer and the file before readBlock or skipBlock moves on.
 */
#include "ZELFiles.h"

#include "base/PlatformServices.h"
#include "base/RegularFile.h"

#include "os.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zel
{

void logError(const char* format, ...)
{
    // vsnprintf cuts a longer message and still terminates it, so a long path only shortens the
    // log line.
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    irr::os::Printer::log("Promotion", text, irr::ELL_ERROR);
}

static bool isFile(const char* path)
{
    struct stat status;
    return stat(path, &status) == 0 && S_ISREG(status.st_mode);
}

static bool copyPath(const std::string& text, char (&path)[kPathSize])
{
    // The terminator needs a byte too: 254 characters is the longest text that fits, and 255 gives
    // false with an empty path.
    if (text.size() >= kPathSize)
    {
        path[0] = '\0';
        return false;
    }
    std::memcpy(path, text.c_str(), text.size() + 1);
    return true;
}

bool GetFileName(const char* name, bool documents, char (&path)[kPathSize])
{
    path[0] = '\0';
    if (name == nullptr)
        return false;
    if (documents)
        return GetSaveFilePath(path, name);
    if (name[0] == '/')
        return copyPath(name, path);
    char resource[kPathSize];
    // Only a regular file counts as a resource. The bare name returned otherwise is what openFile
    // compares against to tell that there was none.
    if (GetConfigFilePath(resource, name) && isFile(resource))
        return copyPath(resource, path);
    return copyPath(name, path);
}

std::FILE* openFile(const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return nullptr;
    char path[kPathSize];
    // A name without a resource stays bare; opened as it is, it would read
    // whatever the current folder holds under that name.
    if (GetFileName(name, false, path) && std::strcmp(path, name) != 0)
    {
        // A resource that is there but does not open lets control run on to the writable folder
        // below.
        if (std::FILE* file = std::fopen(path, "rb"))
            return file;
    }
    else if (name[0] == '/')
    {
        return std::fopen(name, "rb");
    }
    // A name with a slash never reaches the writable folder, so "a/b" without a resource ends in
    // null.
    if (std::strchr(name, '/') == nullptr && GetFileName(name, true, path))
        return openRegularStream(path);
    return nullptr;
}

bool fileExists(const char* name)
{
    // Existing means here that the file opens for reading, in either place; documentExists looks
    // at the writable folder alone and opens nothing.
    std::FILE* file = openFile(name);
    if (file == nullptr)
        return false;
    std::fclose(file);
    return true;
}

bool documentExists(const char* name)
{
    char path[kPathSize];
    return name != nullptr && std::strchr(name, '/') == nullptr && GetFileName(name, true, path) &&
           isFile(path);
}

bool isPlainFileName(const std::string& name, std::size_t longest)
{
    // With no slash and no leading dot a name cannot step out of its folder: "../x" fails at its
    // first character, "a/b" at its second, while "a..b" passes.
    if (name.empty() || name.size() > longest || name[0] == '.')
        return false;
    for (const char c : name)
    {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
        if (!plain)
            return false;
    }
    return true;
}

static bool documentPath(const char* name, char (&path)[kPathSize])
{
    if (name == nullptr || !isPlainFileName(name))
    {
        logError("not a plain file name: %s", name != nullptr ? name : "(none)");
        return false;
    }
    return GetFileName(name, true, path);
}

bool writeDocument(const char* name, const void* data, std::size_t size)
{
    char path[kPathSize];
    if (!documentPath(name, path))
        return false;
    // It lies in the target's folder, so the rename stays within one file system and replaces the
    // file in a single step.
    const std::string temporary = std::string(path) + ".tmp";
    // O_TRUNC drops what an interrupted earlier write may have left under the temporary name; 0600
    // gives access to the owner alone.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
    {
        logError("cannot create %s: %s", temporary.c_str(), std::strerror(errno));
        return false;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::size_t written = 0;
    // write may take fewer bytes than it is offered, so the loop goes on from `written` until all
    // are out.
    while (written < size)
    {
        const ssize_t count = ::write(fd, bytes + written, size - written);
        // A signal came before any byte was written: the same range is tried again.
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        written += static_cast<std::size_t>(count);
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the final name
    // on an incomplete file.
    const bool flushed = written == size && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!flushed || !closed || std::rename(temporary.c_str(), path) != 0)
    {
        logError("cannot write %s: %s", path, std::strerror(errno));
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool renameDocument(const char* from, const char* to)
{
    char source[kPathSize];
    char target[kPathSize];
    if (!documentPath(from, source) || !documentPath(to, target))
        return false;
    if (std::rename(source, target) != 0)
    {
        logError("cannot move %s to %s: %s", source, target, std::strerror(errno));
        return false;
    }
    return true;
}

bool removeDocument(const char* name)
{
    char path[kPathSize];
    return documentPath(name, path) && std::remove(path) == 0;
}

bool readBytes(std::FILE* file, void* data, std::size_t size)
{
    // An empty read succeeds without touching the stream, even at its end.
    return size == 0 || std::fread(data, 1, size, file) == size;
}

bool readInt32(std::FILE* file, std::int32_t& value)
{
    std::uint8_t bytes[4];
    if (!readBytes(file, bytes, 4))
        return false;
    // Built byte by byte, so the host's byte order does not matter: 10 01 00 00 gives 16 + 256 =
    // 272. The shifts are done unsigned because the top byte may reach the sign bit.
    value = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
        static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24);
    return true;
}

bool readUInt8(std::FILE* file, std::uint8_t& value)
{
    return readBytes(file, &value, 1);
}

long bytesLeft(std::FILE* file)
{
    const long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return -1;
    const long end = std::ftell(file);
    std::fseek(file, here, SEEK_SET);
    return end - here;
}

static bool blockLength(std::FILE* file, std::size_t capacity, std::size_t& length,
                        const char* what)
{
    std::int32_t count = 0;
    if (!readInt32(file, count))
    {
        logError("%s: the file ends before the block's length", what);
        return false;
    }
    // Measured after the count is read, so it covers only what follows. An unknown length of -1 is
    // below any count that is not negative, and the block is refused.
    const long left = bytesLeft(file);
    if (count < 0 || static_cast<std::size_t>(count) > capacity || left < count)
    {
        logError("%s: a block of %d bytes does not fit (at most %zu, %ld left)", what, count,
                 capacity, left);
        return false;
    }
    length = static_cast<std::size_t>(count);
    return true;
}

bool readBlock(std::FILE* file, std::uint8_t* buffer, std::size_t capacity, std::size_t& length,
               const char* what)
{
    // The length stays 0 on every failure, even when part of the buffer has been overwritten.
    length = 0;
    std::size_t count = 0;
    if (!blockLength(file, capacity, count, what))
        return false;
    if (!readBytes(file, buffer, count))
    {
        logError("%s: the block is cut short", what);
        return false;
    }
    length = count;
    return true;
}

bool skipBlock(std::FILE* file, std::size_t capacity, const char* what)
{
    // fseek may move past the end without an error, so it is blockLength that notices a block cut
    // short.
    std::size_t count = 0;
    return blockLength(file, capacity, count, what) &&
           std::fseek(file, static_cast<long>(count), SEEK_CUR) == 0;
}

} // namespace zel

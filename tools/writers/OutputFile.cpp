#include "OutputFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace writers
{

static std::string failure(const std::string& path, const char* what)
{
    return "cannot " + std::string(what) + " '" + path + "': " + std::strerror(errno);
}

bool readInputFile(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes,
                   std::string& error)
{
    bytes.clear();
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
    {
        error = failure(path, "open");
        return false;
    }
    struct stat status;
    const std::string tooLarge =
        "'" + path + "' is larger than " + std::to_string(limit) + " bytes";
    bool read = ::fstat(descriptor, &status) == 0;
    if (!read)
        error = failure(path, "read");
    else if (S_ISDIR(status.st_mode))
    {
        error = "'" + path + "' is a folder, not a file";
        read = false;
    }
    else if (S_ISREG(status.st_mode) && static_cast<std::uintmax_t>(status.st_size) > limit)
    {
        error = tooLarge;
        read = false;
    }
    // A pipe or a device tells no size: it is read up to one byte past the limit.
    while (read)
    {
        const std::size_t had = bytes.size();
        const std::size_t want = std::min<std::size_t>(64 * 1024, limit + 1 - had);
        bytes.resize(had + want);
        const ssize_t count = ::read(descriptor, bytes.data() + had, want);
        if (count < 0 && errno == EINTR)
        {
            bytes.resize(had);
            continue;
        }
        if (count < 0)
        {
            error = failure(path, "read");
            read = false;
            break;
        }
        bytes.resize(had + static_cast<std::size_t>(count));
        if (count == 0)
            break;
        if (bytes.size() > limit)
        {
            error = tooLarge;
            read = false;
        }
    }
    ::close(descriptor);
    if (!read)
        bytes.clear();
    return read;
}

static bool writeAll(int descriptor, const std::uint8_t* data, std::size_t size)
{
    while (size > 0)
    {
        const ssize_t count = ::write(descriptor, data, size);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        data += count;
        size -= static_cast<std::size_t>(count);
    }
    return true;
}

bool writeOutputFile(const std::string& path, const void* data, std::size_t size,
                     std::string& error)
{
    // Renaming over a device, a pipe or a folder would replace it; writing
    // into it would never end or would destroy it.
    struct stat status;
    if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
    {
        error = "'" + path + "' exists and is not a regular file: not replacing it";
        return false;
    }
    // A fixed temporary name could be a link planted by someone else.
    std::string temporary = path + ".XXXXXX";
    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0)
    {
        error = failure(temporary, "create");
        return false;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    bool written = ::fchmod(descriptor, 0666 & ~mask) == 0 &&
                   writeAll(descriptor, static_cast<const std::uint8_t*>(data), size) &&
                   ::fsync(descriptor) == 0;
    if (!written)
        error = failure(path, "write");
    if (::close(descriptor) != 0 && written)
    {
        error = failure(path, "write");
        written = false;
    }
    if (written && std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        error = failure(path, "replace");
        written = false;
    }
    if (!written)
        ::unlink(temporary.c_str());
    return written;
}

} // namespace writers

#include "OutputFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace writers
{

static std::string failure(const std::string& path, const char* what)
{
    return "cannot " + std::string(what) + " '" + path + "': " + std::strerror(errno);
}

// The files read so far, when a verb's outputs must not replace them.
static bool s_guardInputs = false;
static std::set<std::pair<dev_t, ino_t>> s_inputs;

void guardInputsFromReplacement()
{
    s_guardInputs = true;
}

static bool isGuardedInput(const struct stat& status)
{
    return s_inputs.count({status.st_dev, status.st_ino}) != 0;
}

// Opened without waiting: a FIFO nothing writes to would block the open for
// ever.
static int openWithoutWaiting(const std::string& path, struct stat& status, std::string& error)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
    {
        error = failure(path, "open");
        return -1;
    }
    if (::fstat(descriptor, &status) != 0)
    {
        error = failure(path, "read");
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

static std::string tooLarge(const std::string& path, std::size_t limit)
{
    return "'" + path + "' is larger than " + std::to_string(limit) + " bytes";
}

static bool readOpenFile(int descriptor, const std::string& path, std::size_t limit,
                         std::vector<std::uint8_t>& bytes, std::string& error)
{
    // Read up to one byte past the limit, in case the file grows meanwhile.
    while (bytes.size() <= limit)
    {
        const std::size_t had = bytes.size();
        const std::size_t want = std::min<std::size_t>(64 * 1024, limit + 1 - had);
        bytes.resize(had + want);
        const ssize_t count = ::read(descriptor, bytes.data() + had, want);
        bytes.resize(had + static_cast<std::size_t>(std::max<ssize_t>(count, 0)));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
        {
            error = failure(path, "read");
            return false;
        }
        if (count == 0)
            return true;
    }
    error = tooLarge(path, limit);
    return false;
}

// Why a file of this kind and size cannot be read whole; empty when it can.
static std::string unreadableKind(const std::string& path, std::size_t limit,
                                  const struct stat& status)
{
    if (S_ISDIR(status.st_mode))
        return "'" + path + "' is a folder, not a file";
    if (S_ISREG(status.st_mode) && static_cast<std::uintmax_t>(status.st_size) > limit)
        return tooLarge(path, limit);
    // A pipe may never end and a device was read to the limit (a zero device
    // filled 256 MiB before the error): only regular files are read.
    if (S_ISFIFO(status.st_mode))
        return "'" + path + "' is a pipe, not a regular file";
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        return "'" + path + "' is a device, not a regular file";
    if (!S_ISREG(status.st_mode))
        return "'" + path + "' is not a regular file";
    return {};
}

bool checkInputFile(const std::string& path, std::size_t limit, std::string& error)
{
    struct stat status;
    if (::stat(path.c_str(), &status) != 0)
    {
        error = failure(path, "open");
        return false;
    }
    error = unreadableKind(path, limit, status);
    return error.empty();
}

static bool readWhole(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes,
                      std::string& error, struct stat& status)
{
    bytes.clear();
    const int descriptor = openWithoutWaiting(path, status, error);
    if (descriptor < 0)
        return false;
    error = unreadableKind(path, limit, status);
    bool read = error.empty();
    if (read)
    {
        const int flags = ::fcntl(descriptor, F_GETFL);
        read = flags >= 0 && ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == 0;
        if (!read)
            error = failure(path, "read");
    }
    read = read && readOpenFile(descriptor, path, limit, bytes, error);
    ::close(descriptor);
    if (!read)
        bytes.clear();
    return read;
}

bool readInputFile(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes,
                   std::string& error)
{
    struct stat status;
    if (!readWhole(path, limit, bytes, error, status))
        return false;
    if (s_guardInputs && S_ISREG(status.st_mode))
        s_inputs.insert({status.st_dev, status.st_ino});
    return true;
}

static std::string notRegular(const std::string& path)
{
    return "'" + path + "' exists and is not a regular file: not replacing it";
}

bool readFileToEdit(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes,
                    std::string& error)
{
    bytes.clear();
    struct stat status;
    if (::stat(path.c_str(), &status) != 0)
    {
        error = failure(path, "open");
        return false;
    }
    if (!S_ISREG(status.st_mode))
    {
        error = notRegular(path);
        return false;
    }
    // Swapped for something else since the look: refused all the same.
    if (!readWhole(path, limit, bytes, error, status))
        return false;
    if (S_ISREG(status.st_mode))
        return true;
    bytes.clear();
    error = notRegular(path);
    return false;
}

bool fileHolds(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    struct stat status;
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
        static_cast<std::uintmax_t>(status.st_size) != bytes.size())
        return false;
    std::vector<std::uint8_t> old;
    std::string error;
    return readWhole(path, bytes.size(), old, error, status) && old == bytes;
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

// Checks that the output may replace `path` and writes the bytes to a new
// temporary file beside it, brought to disk; its name goes to `temporary`.
static bool writeTemporary(const std::string& path, const void* data, std::size_t size,
                           std::string& temporary, std::string& error)
{
    // Renaming over a device, a pipe or a folder would replace it; writing
    // into it would never end or would destroy it.
    struct stat status;
    if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
    {
        error = notRegular(path);
        return false;
    }
    // The verb's own input would be gone before anything reads the output.
    if (::stat(path.c_str(), &status) == 0 && isGuardedInput(status))
    {
        error = "'" + path + "' is also an input of this command: not replacing it";
        return false;
    }
    // A fixed temporary name could be a link planted by someone else.
    temporary = path + ".XXXXXX";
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
    if (!written)
        ::unlink(temporary.c_str());
    return written;
}

bool writeOutputFile(const std::string& path, const void* data, std::size_t size,
                     std::string& error)
{
    std::string temporary;
    if (!writeTemporary(path, data, size, temporary, error))
        return false;
    if (std::rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    error = failure(path, "replace");
    ::unlink(temporary.c_str());
    return false;
}

OutputBatch::~OutputBatch()
{
    for (const Staged& output : staged)
        ::unlink(output.temporary.c_str());
}

bool OutputBatch::add(const std::string& path, const std::vector<std::uint8_t>& bytes,
                      std::string& error)
{
    Staged output{path, std::string()};
    if (!writeTemporary(path, bytes.data(), bytes.size(), output.temporary, error))
        return false;
    staged.push_back(std::move(output));
    return true;
}

bool OutputBatch::addChanged(const std::string& path, const std::vector<std::uint8_t>& bytes,
                             std::string& error)
{
    return fileHolds(path, bytes) || add(path, bytes, error);
}

bool OutputBatch::commit(std::string& error)
{
    std::vector<Staged> outputs = std::move(staged);
    staged.clear();
    bool replaced = true;
    for (const Staged& output : outputs)
    {
        if (replaced && std::rename(output.temporary.c_str(), output.path.c_str()) == 0)
            continue;
        if (replaced)
            error = failure(output.path, "replace");
        replaced = false;
        ::unlink(output.temporary.c_str());
    }
    return replaced;
}

} // namespace writers

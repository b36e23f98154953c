/*
 * Replaces and reads whole files, and keeps the password in one of them. Writing goes to a
 * temporary file beside the target that is renamed over it once complete, so a reader meets the
 * old content or the new, not a half-written mix. The password calls share one path and treat an
 * empty path as failure.
 */
#include "ProfileFiles.h"

#include "base/PlatformServices.h"
#include "base/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace profilefiles
{

static bool writeAll(int descriptor, const unsigned char* data, std::size_t size)
{
    while (size > 0)
    {
        const ssize_t written = ::write(descriptor, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        // A write of zero bytes counts as failure too, or the loop could spin forever.
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool writeAtomically(const std::string& path, const void* data, std::size_t size, mode_t mode)
{
    std::string temporary = path + ".XXXXXX";
    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0)
        return false;
    // mkstemp creates the file with its own permissions, so the wanted mode is set explicitly,
    // before any data goes in. The sync comes before the rename, so the name never moves to
    // unflushed data.
    bool good = ::fchmod(descriptor, mode) == 0 &&
                writeAll(descriptor, static_cast<const unsigned char*>(data), size) &&
                ::fsync(descriptor) == 0;
    // close stands first so that it runs even after a failure.
    good = ::close(descriptor) == 0 && good;
    if (good && std::rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    ::unlink(temporary.c_str());
    return false;
}

bool readFile(const std::string& path, std::size_t limit, std::string& bytes)
{
    bytes.clear();
    const int descriptor = openRegularFile(path.c_str());
    if (descriptor < 0)
        return false;
    char chunk[4096];
    while (bytes.size() < limit)
    {
        // Never asks beyond the limit: with 5000, reads of 4096 and then at most 904 bytes. A
        // longer file is cut there and still returns true.
        const std::size_t want = std::min(sizeof(chunk), limit - bytes.size());
        const ssize_t count = ::read(descriptor, chunk, want);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        bytes.append(chunk, static_cast<std::size_t>(count));
    }
    ::close(descriptor);
    return true;
}

std::string credentialPath()
{
    char path[1024];
    if (!GetSaveFilePath(path, kCredentialFileName))
        return {};
    return path;
}

bool storePassword(const char* password)
{
    if (password == nullptr || password[0] == '\0')
        return erasePassword();
    const std::string path = credentialPath();
    return !path.empty() && writeAtomically(path, password, std::strlen(password), 0600);
}

void loadPassword(char* output, int capacity)
{
    if (output == nullptr || capacity <= 0)
        return;
    output[0] = '\0';
    std::string bytes;
    const std::string path = credentialPath();
    if (path.empty() || !readFile(path, kCredentialLimit, bytes))
        return;
    // One byte is kept for the terminator: a capacity of 8 takes at most 7 characters.
    std::size_t length = 0;
    while (length < bytes.size() && length + 1 < static_cast<std::size_t>(capacity) &&
           bytes[length] != '\0')
        ++length;
    std::memcpy(output, bytes.data(), length);
    output[length] = '\0';
}

bool erasePassword()
{
    const std::string path = credentialPath();
    // A file already absent counts as erased.
    return !path.empty() && (::unlink(path.c_str()) == 0 || errno == ENOENT);
}

} // namespace profilefiles

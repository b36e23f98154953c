#include "RegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// -1, with errno saying "not a regular file".
static int refuse(int descriptor)
{
    if (descriptor >= 0)
        ::close(descriptor);
    errno = EINVAL;
    return -1;
}

int openRegularFile(const char* path)
{
    struct stat status;
    if (path == nullptr || ::lstat(path, &status) != 0)
        return -1;
    if (!S_ISREG(status.st_mode))
        return refuse(-1);
    // Checked again on what was opened: a FIFO swapped in after the look
    // opens at once without a writer and is refused here.
    const int descriptor = ::open(path, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return -1;
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || flags < 0 ||
        ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return refuse(descriptor);
    return descriptor;
}

std::FILE* openRegularStream(const char* path)
{
    const int descriptor = openRegularFile(path);
    if (descriptor < 0)
        return nullptr;
    std::FILE* stream = ::fdopen(descriptor, "rb");
    if (stream == nullptr)
    {
        const int error = errno;
        ::close(descriptor);
        errno = error;
    }
    return stream;
}

std::string openFailureReason(int error)
{
    return error == EINVAL ? "not a regular file" : std::strerror(error);
}

#include "readWholeFile.h"

#include "CFileSystem.h"
#include "IReadFile.h"
#include "os.h"

#include <cerrno>
#include <climits>
#include <new>

#include <sys/stat.h>
#include <unistd.h>

namespace irr
{
namespace io
{

// Reads until the size is filled or the file ends; the count read.
static s32 readAll(int descriptor, u8* buffer, s32 size)
{
    s32 done = 0;
    while (done < size)
    {
        const ssize_t got = ::read(descriptor, buffer + done, static_cast<size_t>(size - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<s32>(got);
    }
    return done;
}

IReadFile* readWholeFile(const c8* fileName)
{
    const int descriptor = CFileSystem::openDescriptor(fileName, "rb");
    if (descriptor < 0)
        return nullptr;
    struct stat status = {};
    // A file of 2 GB or more cannot be described by the signed sizes of a read file.
    if (::fstat(descriptor, &status) != 0 || status.st_size < 0 || status.st_size > INT_MAX)
    {
        ::close(descriptor);
        return nullptr;
    }
    const s32 size = static_cast<s32>(status.st_size);
    u8* buffer = new (std::nothrow) u8[size > 0 ? size : 1];
    if (!buffer)
    {
        ::close(descriptor);
        os::Printer::log("Not enough memory to read the file", fileName, ELL_ERROR);
        return nullptr;
    }
    const s32 got = readAll(descriptor, buffer, size);
    ::close(descriptor);
    if (got < size)
        os::Printer::log("The file was cut short while it was read", fileName, ELL_ERROR);
    return createMemoryReadFile(buffer, got, fileName, true);
}

} // namespace io
} // namespace irr

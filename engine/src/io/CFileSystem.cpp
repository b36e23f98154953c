/*
 * Opens files by name, looking in the mounted archives and folders first and at the plain disk
 * path second. The add methods fill lists of readers, which lookups walk in a fixed order and the
 * destructor releases. A plain path opened for reading by name must be relative and stay below the
 * working directory, but archives are asked before that test. The XML methods build on the same
 * open and write calls. Returned files, readers and writers carry a reference that the caller must
 * drop.
 */
#include "CFileSystem.h"

#include "CAttributes.h"
#include "CUnZipReader.h"
#include "CZipReader.h"
#include "IReadFile.h"
#include "IWriteFile.h"
#include "IXMLWriter.h"
#include "dataPath.h"
#include "os.h"
#include "readWholeFile.h"

#include <climits>
#include <cstdlib>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace irr
{
namespace io
{

c8 CFileSystem::WorkingDirectory[1024] = {};

// realpath is not told the buffer's size, so the buffer must hold PATH_MAX bytes, which is 4096 on
// Linux.
constexpr u32 AbsolutePathBufferSize = 4096;

CFileSystem::CFileSystem() = default;

CFileSystem::~CFileSystem()
{
    for (CZipReader* archive : ZipFileSystems)
        archive->drop();
    for (CZipReader* archive : PakFileSystems)
        archive->drop();
    for (CUnZipReader* archive : UnZipFileSystems)
        archive->drop();
}

// Opened without waiting and only when a regular file: a FIFO nothing
// writes to blocked the open for ever, and a device was read without end.
int CFileSystem::openDescriptor(const c8* filename, const c8* mode)
{
    if (!filename || !mode)
        return -1;
    // Only the first letter of the mode counts here: "rb" reads, while "wb" and "ab" write and
    // create a missing file.
    const bool reading = mode[0] == 'r';
    int flags = O_CLOEXEC | O_NONBLOCK;
    if (reading)
        flags |= O_RDONLY;
    else
        flags |= O_WRONLY | O_CREAT | (mode[0] == 'a' ? O_APPEND : 0);
    // O_TRUNC is not among the flags: emptying the file waits until it is known to be a regular
    // one.
    const int descriptor = ::open(filename, flags, 0666);
    if (descriptor < 0)
    {
        // What a FIFO without a reader answers to an open for writing.
        if (errno == ENXIO)
            os::Printer::log("Not a regular file; it is not opened", filename, ELL_ERROR);
        return -1;
    }
    // The open descriptor is examined, not the path, so what is checked is what will be used even
    // if the path changes meanwhile.
    struct stat status = {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
    {
        // A folder is looked for often and quietly; anything else is named.
        if (!S_ISDIR(status.st_mode))
            os::Printer::log("Not a regular file; it is not opened", filename, ELL_ERROR);
        ::close(descriptor);
        return -1;
    }
    // O_NONBLOCK served only the open and is cleared before the descriptor is handed out. Mode "w"
    // empties the file here, and a failure of either step closes it.
    const int statusFlags = ::fcntl(descriptor, F_GETFL);
    if (statusFlags < 0 || ::fcntl(descriptor, F_SETFL, statusFlags & ~O_NONBLOCK) != 0 ||
        (mode[0] == 'w' && ::ftruncate(descriptor, 0) != 0))
    {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

std::FILE* CFileSystem::open(const c8* filename, const c8* mode)
{
    const int descriptor = openDescriptor(filename, mode);
    if (descriptor < 0)
        return nullptr;
    // On success the stream owns the descriptor and fclose closes it; a failed fdopen leaves it
    // open, so it is closed here.
    std::FILE* file = ::fdopen(descriptor, mode);
    if (!file)
        ::close(descriptor);
    return file;
}

// A plain path taken from data must not leave the working directory.
static bool mayOpenPlainPath(const c8* filename)
{
    return !isAbsolutePath(filename) && !climbsAboveFolder(filename);
}

// Asks ZIP archives, then PAK archives, then folders, each list in mounting order. The first match
// wins, so an earlier ZIP hides the same name in a later one.
IReadFile* CFileSystem::openArchivedFile(const c8* filename)
{
    for (CZipReader* archive : ZipFileSystems)
        if (IReadFile* file = archive->openFile(filename))
            return file;
    for (CZipReader* archive : PakFileSystems)
        if (IReadFile* file = archive->openFile(filename))
            return file;
    for (CUnZipReader* archive : UnZipFileSystems)
        if (IReadFile* file = archive->openFile(filename))
            return file;
    return nullptr;
}

IReadFile* CFileSystem::openFile(const c8* filename, bool anyPlainPath)
{
    if (!filename)
        return nullptr;
    if (IReadFile* file = openArchivedFile(filename))
        return file;
    // Reached only when no archive has the name; without anyPlainPath, "../a.txt" and "/a.txt"
    // stop here.
    if (!anyPlainPath && !mayOpenPlainPath(filename))
        return nullptr;
    return createReadFile(filename);
}

IReadFile* CFileSystem::createAndOpenFile(const c8* filename)
{
    return openFile(filename, false);
}

IReadFile* CFileSystem::createMemoryReadFile(const void* memory, s32 length, const c8* fileName,
                                             bool deleteMemoryWhenDropped)
{
    if (!memory)
        return nullptr;
    // The io:: prefix selects the free function; without it this member would call itself without
    // end.
    return io::createMemoryReadFile(memory, length, fileName, deleteMemoryWhenDropped);
}

IWriteFile* CFileSystem::createAndWriteFile(const c8* filename, bool append)
{
    return createWriteFile(filename, append);
}

bool CFileSystem::addZipFileArchive(const c8* filename, bool ignoreCase, bool ignorePaths)
{
    if (!filename)
        return false;
    // Read whole at once: every entry opens from that one copy, so loading
    // a match reads no archive again and no byte of one twice.
    IReadFile* file = openArchivedFile(filename);
    // An archive may lie inside one mounted earlier; the disk is read only when it does not.
    if (!file)
        file = readWholeFile(filename);
    if (!file)
        return false;
    CZipReader* archive = new (EMH_DEFAULT) CZipReader(file, ignoreCase, ignorePaths);
    file->drop();
    // Mounting any file as an empty archive would hide a wrong or damaged bundle.
    if (!archive->isValidArchive())
    {
        os::Printer::log("Not a ZIP archive", filename, ELL_ERROR);
        archive->drop();
        return false;
    }
    // The list takes over the reference from new, and the destructor drops it.
    ZipFileSystems.push_back(archive);
    return true;
}

bool CFileSystem::addFolderFileArchive(const c8* filename, bool ignoreCase, bool ignorePaths)
{
    if (!filename)
        return false;
    UnZipFileSystems.push_back(new (EMH_DEFAULT)
                                   CUnZipReader(this, filename, ignoreCase, ignorePaths));
    return true;
}

bool CFileSystem::addPakFileArchive(const c8* filename, bool, bool)
{
    os::Printer::log("PAK archives are not supported", filename, ELL_ERROR);
    return false;
}

const c8* CFileSystem::getWorkingDirectory()
{
    // getcwd fails when the path and its final zero exceed 1024 bytes; the result is then empty,
    // not null. The buffer is static, so the next call on any instance overwrites the text
    // returned before.
    if (!getcwd(WorkingDirectory, sizeof(WorkingDirectory)))
        WorkingDirectory[0] = 0;
    return WorkingDirectory;
}

// chdir acts on the whole process, so relative plain paths change for every file system object.
bool CFileSystem::changeWorkingDirectoryTo(const c8* newDirectory)
{
    return newDirectory && chdir(newDirectory) == 0;
}

core::stringc CFileSystem::getAbsolutePath(const core::stringc& filename) const
{
    c8 resolved[AbsolutePathBufferSize];
    // realpath needs the path to exist; otherwise the name comes back as given, perhaps still
    // relative.
    if (!realpath(filename.c_str(), resolved))
        return filename;
    return core::stringc(resolved);
}

// Both kinds of slash count, and the later one wins: in "a/b\c" they stand at 1 and 3, so the
// result is 3. It is negative when there is neither.
static s32 lastSeparator(const core::stringc& filename)
{
    const s32 slash = filename.findLast('/');
    const s32 backslash = filename.findLast('\\');
    return slash > backslash ? slash : backslash;
}

core::stringc CFileSystem::getFileDir(const core::stringc& filename) const
{
    const s32 separator = lastSeparator(filename);
    if (separator < 0)
        return core::stringc(".");
    return filename.subString(0, separator);
}

// The folder is cut off first, so a dot in its name does not matter. Without the extension,
// "maps/a.b.txt" gives "a.b", as only the last dot counts.
core::stringc CFileSystem::getFileBasename(const core::stringc& filename, bool keepExtension) const
{
    const s32 separator = lastSeparator(filename);
    core::stringc base =
        separator < 0 ? filename : filename.subString(static_cast<u32>(separator) + 1);
    if (!keepExtension)
    {
        const s32 point = base.findLast('.');
        if (point >= 0)
            base = base.subString(0, point);
    }
    return base;
}

IFileList* CFileSystem::createFileList() const
{
    return nullptr;
}

// Follows the lookup order of openFile, but only searches the archives' entries; a plain file is
// really opened and dropped again.
bool CFileSystem::existFile(const c8* filename) const
{
    if (!filename)
        return false;
    for (CZipReader* archive : ZipFileSystems)
        if (archive->findFile(filename) != -1)
            return true;
    for (CZipReader* archive : PakFileSystems)
        if (archive->findFile(filename) != -1)
            return true;
    for (CUnZipReader* archive : UnZipFileSystems)
        if (archive->findFile(filename) != -1)
            return true;
    if (!mayOpenPlainPath(filename))
        return false;
    IReadFile* file = createReadFile(filename);
    if (!file)
        return false;
    file->drop();
    return true;
}

bool CFileSystem::existFile(const core::stringc& filename) const
{
    return static_cast<const IFileSystem*>(this)->existFile(filename.c_str());
}

// Opening through createAndOpenFile applies the archive lookup and the plain path rule to XML too.
// The file is dropped even when create returns null, so it cannot leak.
template <class Reader>
static Reader* readXMLByName(IFileSystem* fileSystem, const c8* filename,
                             Reader* (*create)(IReadFile*))
{
    IReadFile* file = fileSystem->createAndOpenFile(filename);
    if (!file)
        return nullptr;
    Reader* reader = create(file);
    file->drop();
    return reader;
}

IXMLReader* CFileSystem::createXMLReader(const c8* filename)
{
    return readXMLByName<IXMLReader>(this, filename, createIXMLReader);
}

IXMLReader* CFileSystem::createXMLReader(IReadFile* file)
{
    return createIXMLReader(file);
}

IXMLReaderUTF8* CFileSystem::createXMLReaderUTF8(const c8* filename)
{
    return readXMLByName<IXMLReaderUTF8>(this, filename, createIXMLReaderUTF8);
}

IXMLReaderUTF8* CFileSystem::createXMLReaderUTF8(IReadFile* file)
{
    return createIXMLReaderUTF8(file);
}

IXMLWriter* CFileSystem::createXMLWriter(const c8* filename)
{
    IWriteFile* file = createAndWriteFile(filename, false);
    if (!file)
        return nullptr;
    IXMLWriter* writer = io::createXMLWriter(file);
    file->drop();
    return writer;
}

IXMLWriter* CFileSystem::createXMLWriter(IWriteFile* file)
{
    return io::createXMLWriter(file);
}

IAttributes* CFileSystem::createEmptyAttributes(video::IVideoDriver* driver)
{
    return new (EMH_DEFAULT) CAttributes(driver);
}

IFileSystem* createFileSystem()
{
    return new (EMH_DEFAULT) CFileSystem();
}

} // namespace io
} // namespace irr

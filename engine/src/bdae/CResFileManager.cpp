/*
 * Caches loaded scene files under their absolute path and hands out plain pointers to them,
 * without an extra reference. A get looks the path up first; on a miss it builds the file and
 * passes it to insertLoaded, which caches it, checks it and takes it out again on failure. The
 * cache holds one reference per entry, and unload and releaseHandle compare the reference count
 * with that to see whether someone else still uses the file. The most recently built manager is
 * the one reachable through the static instance.
 */
#include "CResFileManager.h"

#include "CResFile.h"
#include "IFileSystem.h"
#include "IReadFile.h"
#include "IrrlichtDevice.h"
#include "autoUnloadHold.h"
#include "binarySceneDoor.h"
#include "irrMemory.h"
#include "os.h"

#include <cstring>

namespace irr::collada
{

CResFileManager* CResFileManager::s_Inst = nullptr;

CResFileManager::CResFileManager(IrrlichtDevice* device) : Device(device)
{
    // A newer manager takes over the instance, which is why the destructor clears it only when it
    // still points to the manager being destroyed.
    s_Inst = this;
    openBinarySceneDoor();
}

CResFileManager::~CResFileManager()
{
    // Gives up just the cache's reference: a file that someone else has grabbed outlives the
    // manager.
    for (auto it = Cache.getIterator(); !it.atEnd(); ++it)
        it->getValue()->drop();
    Cache.clear();
    // A later lookup through the instance would reach a destroyed cache.
    if (s_Inst == this)
    {
        s_Inst = nullptr;
        closeBinarySceneDoor();
    }
}

static io::IFileSystem* fileSystemOf(IrrlichtDevice* device)
{
    return device ? device->getFileSystem() : nullptr;
}

CResFile* CResFileManager::get(const c8* fileName, bool loadIfMissing)
{
    AutoUnloadHold hold(this);
    io::IFileSystem* fileSystem = fileSystemOf(Device);
    const core::stringc name(fileName ? fileName : "");
    // The absolute path is the key, so different relative spellings of one file share an entry.
    // Without a file system the name itself serves as the key.
    const core::stringc path = fileSystem ? fileSystem->getAbsolutePath(name) : name;
    if (auto* node = Cache.find(path))
        return node->getValue();
    if (!loadIfMissing)
        return nullptr;
    // Opened by the given name, not by the absolute path used as key, because the file system
    // opens no absolute names.
    io::IReadFile* readFile = fileSystem ? fileSystem->createAndOpenFile(name.c_str()) : nullptr;
    if (!readFile)
    {
        os::Printer::print("- Error - File not found   -");
        os::Printer::print(name.c_str());
        os::Printer::print("----------------------------");
        return nullptr;
    }
    CResFile* file = new (EMH_DEFAULT) CResFile(path, readFile, false);
    // Not read in place, so the CResFile took no reference and this drop ends the read file's use.
    // That is why insertLoaded gets null for it.
    readFile->drop();
    return insertLoaded(path, file, nullptr);
}

// The read file stays the caller's: it is not dropped here, and an in-place CResFile takes its own
// reference. When the path is already cached, the cached file is returned and the one passed in is
// not read.
CResFile* CResFileManager::get(io::IReadFile* readFile, bool loadIfMissing, bool inPlace)
{
    if (!readFile)
        return nullptr;
    AutoUnloadHold hold(this);
    io::IFileSystem* fileSystem = fileSystemOf(Device);
    const core::stringc name(readFile->getFileName() ? readFile->getFileName() : "");
    const core::stringc path = fileSystem ? fileSystem->getAbsolutePath(name) : name;
    if (auto* node = Cache.find(path))
        return node->getValue();
    if (!loadIfMissing)
        return nullptr;
    CResFile* file = new (EMH_DEFAULT) CResFile(path, readFile, inPlace);
    return insertLoaded(path, file, readFile);
}

CResFile* CResFileManager::insertLoaded(const core::stringc& path, CResFile* file,
                                        io::IReadFile* readFile)
{
    // Cached before postLoadProcess runs, so a lookup of the same path during that step finds this
    // file instead of loading it a second time.
    Cache.insert(path, file);
    // A file that did not relocate is refused before any post-load step.
    if (!file->isRelocated() || postLoadProcess(file, readFile) != 0)
    {
        os::Printer::log("Binary scene file not loaded", path.c_str(), ELL_ERROR);
        unload(Cache.find(path), false);
        return nullptr;
    }
    return file;
}

// Gives the folder of a path in a form the file system can open. With the working folder "/game",
// the folder "/game/data" is compared over the 6 characters of "/game/" and yields the remaining
// 4, "data". The added slash keeps a sibling such as "/gamedata" from matching. A file directly in
// the working folder gives ".".
core::stringc folderOf(io::IFileSystem* fileSystem, const core::stringc& path)
{
    const core::stringc dir = fileSystem->getFileDir(path);
    core::stringc working = fileSystem->getWorkingDirectory();
    if (dir == working)
        return ".";
    working += "/";
    // The file system opens no absolute names: a file under the working
    // folder names its folder from there.
    if (dir.size() > working.size() &&
        dir.subString(0, static_cast<s32>(working.size())) == working)
        return dir.subString(working.size(), static_cast<s32>(dir.size() - working.size()));
    return dir;
}

// Accepts a name only if it is not empty, does not start with a slash, backslash or drive letter,
// and has no ".." among its parts. So "a/../b" is refused at its second part.
bool isDataRelativeName(const c8* name)
{
    if (!name || !name[0] || name[0] == '/' || name[0] == '\\' || (name[1] == ':' && name[0] != 0))
        return false;
    const c8* part = name;
    for (;;)
    {
        const c8* end = part;
        while (*end && *end != '/' && *end != '\\')
            ++end;
        // The length test limits this to a part of exactly two dots: "..b" is three characters
        // long and passes.
        if (end - part == 2 && part[0] == '.' && part[1] == '.')
            return false;
        if (!*end)
            return true;
        part = end + 1;
    }
}

CResFile* CResFileManager::get(const CResFile* relativeTo, const c8* fileName, bool loadIfMissing)
{
    if (!relativeTo)
        return get(fileName, loadIfMissing);
    // A name from a file that leaves the data folder would let the file
    // open anything on the machine.
    if (!isDataRelativeName(fileName))
    {
        os::Printer::log("Refused a file name outside the data", fileName ? fileName : "",
                         ELL_ERROR);
        return nullptr;
    }
    io::IFileSystem* fileSystem = fileSystemOf(Device);
    if (!fileSystem)
        return get(fileName, loadIfMissing);
    // Joined to the folder rather than by changing the working folder, so
    // that a file inside an archive finds its companions there too.
    core::stringc name = folderOf(fileSystem, relativeTo->getFileName());
    name += "/";
    name += fileName;
    return get(name.c_str(), loadIfMissing);
}

CResFile* CResFileManager::load(const c8* fileName, bool skip, LoadCallback /*callback*/)
{
    return skip ? nullptr : get(fileName, true);
}

CResFile* CResFileManager::load(io::IReadFile* file, bool skip, LoadCallback /*callback*/,
                                bool inPlace)
{
    return skip ? nullptr : get(file, true, inPlace);
}

// Turns the name into the same key that get uses, so a file can be unloaded by the name it was
// loaded with.
int CResFileManager::unload(const c8* fileName, bool force)
{
    io::IFileSystem* fileSystem = fileSystemOf(Device);
    const core::stringc name(fileName ? fileName : "");
    return unload(Cache.find(fileSystem ? fileSystem->getAbsolutePath(name) : name), force);
}

// Returns 3 when there is no entry, 2 when others hold the file and force is off, 1 when it left
// the cache but lives on with its holders, and 0 when the cache held the last reference.
int CResFileManager::unload(Map::Node* entry, bool force)
{
    if (!entry)
        return 3;
    CResFile* file = entry->getValue();
    // Copied because removing the entry destroys the node that holds the key; the file pointer is
    // fetched beforehand for the same reason.
    const core::stringc key = entry->getKey();
    if (file->getReferenceCount() > 1)
    {
        if (!force)
            return 2;
        // After a forced unload the holders keep the old file, while the next get of this path
        // loads a new one.
        Cache.remove(key);
        file->drop();
        return 1;
    }
    Cache.remove(key);
    file->drop();
    return 0;
}

void CResFileManager::releaseHandle(CResFile* file)
{
    if (!file)
        return;
    // The count and the cache entry are both read before the drop, which may destroy the file. A
    // count of 2 means that one reference, the cache's, is left once the caller's is gone.
    const bool cacheAloneAfter = file->getReferenceCount() == 2;
    auto* entry = Cache.find(file->getFileName());
    const bool cached = entry && entry->getValue() == file;
    file->drop();
    // The entry is checked to be this file, not a newer one of the same
    // path that replaced it after a forced unload.
    if (AutoUnload && cacheAloneAfter && cached)
        unload(entry, false);
}

} // namespace irr::collada

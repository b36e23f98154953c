// The process-wide cache of binary scene files, keyed by absolute path.
#pragma once

#include "IReferenceCounted.h"
#include "colladaRecords.h"
#include "irrMap.h"
#include "irrString.h"

namespace irr
{

class IrrlichtDevice;

namespace io
{
class IFileSystem;
class IReadFile;
} // namespace io

namespace collada
{

class CResFile;

class CResFileManager : public IReferenceCounted
{
public:
    using Map = core::map<core::stringc, CResFile*>;
    // Handed the file name and its root record; never called.
    using LoadCallback = void (*)(const c8* fileName, const SCollada& root);

    // Becomes the process-wide instance and opens the door through which
    // the scene manager builds binary scenes. The device is not counted.
    explicit CResFileManager(IrrlichtDevice* device);
    ~CResFileManager() override;

    // Every result is borrowed: the cache keeps its own reference.
    // The cached file of the name's absolute path; when missing and
    // loadIfMissing is set, loads it; null when absent or not loadable.
    CResFile* get(const c8* fileName, bool loadIfMissing);
    // The same keyed by the read file's name and loaded from it; the caller
    // keeps the read file.
    CResFile* get(io::IReadFile* file, bool loadIfMissing, bool inPlace);
    // The name taken relative to the folder of `relativeTo`. Names from a
    // file are kept inside the data: absolute names and ".." are refused.
    CResFile* get(const CResFile* relativeTo, const c8* fileName, bool loadIfMissing);
    // With `skip` set: null at once; else get with loading on.
    CResFile* load(const c8* fileName, bool skip = false, LoadCallback callback = nullptr);
    CResFile* load(io::IReadFile* file, bool skip = false, LoadCallback callback = nullptr,
                   bool inPlace = false);

    // 3 not cached; 2 still used elsewhere and not forced (nothing changes);
    // 1 forced while used elsewhere (removed, not destroyed); 0 destroyed.
    int unload(const c8* fileName, bool force);
    int unload(Map::Node* entry, bool force);

    // What a database handle does as it lets its file go: with automatic
    // unloading on, the file is unloaded once the cache alone holds it.
    void releaseHandle(CResFile* file);

    // 0 when done, -1 when the file is refused.
    int postLoadProcess(CResFile* file, io::IReadFile* readFile);
    // Loads the textures of the file's image records again.
    void updateExternalResources(CResFile* file, io::IReadFile* readFile);

    IrrlichtDevice* getDevice() const { return Device; }
    bool isAutoUnloading() const { return AutoUnload; }
    void setAutoUnloading(bool enable) { AutoUnload = enable; }
    u32 getFileCount() const { return Cache.size(); }

    static CResFileManager* s_Inst;

private:
    CResFile* insertLoaded(const core::stringc& path, CResFile* file, io::IReadFile* readFile);
    void loadTextures(CResFile* file, io::IReadFile* readFile);

    Map Cache;
    IrrlichtDevice* Device;
    bool AutoUnload = true;
};

// The folder of a cached file's path, relative to the working folder when
// the file lies under it.
core::stringc folderOf(io::IFileSystem* fileSystem, const core::stringc& path);

// A name read from a file that stays inside the data: not absolute, no "..".
bool isDataRelativeName(const c8* name);

} // namespace collada
} // namespace irr

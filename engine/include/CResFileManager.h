// The process-wide cache of binary scene files, keyed by absolute path.
#pragma once

#include "IReferenceCounted.h"
#include "irrMap.h"
#include "irrString.h"

namespace irr
{

class IrrlichtDevice;

namespace collada
{

class CResFile;

class CResFileManager : public IReferenceCounted
{
public:
    // Becomes the process-wide instance. The device is not counted.
    explicit CResFileManager(IrrlichtDevice* device);
    ~CResFileManager() override;

    // The cached file of the name's absolute path, borrowed; null when it is
    // not cached and `loadIfMissing` is off, or when it cannot be loaded.
    CResFile* get(const c8* fileName, bool loadIfMissing);

    IrrlichtDevice* getDevice() const { return Device; }
    bool isAutoUnloading() const { return AutoUnload; }
    void setAutoUnloading(bool enable) { AutoUnload = enable; }

    static CResFileManager* s_Inst;

private:
    CResFile* load(const c8* fileName);

    core::map<core::stringc, CResFile*> Cache;
    IrrlichtDevice* Device;
    bool AutoUnload = true;
};

} // namespace collada
} // namespace irr

// Turns the cache's automatic unloading off for a scope and puts the
// remembered value back on every way out.
#pragma once

#include "CResFileManager.h"

namespace irr::collada
{

class AutoUnloadHold
{
public:
    explicit AutoUnloadHold(CResFileManager* cache)
        : Cache(cache), Saved(cache && cache->isAutoUnloading())
    {
        if (Cache)
            Cache->setAutoUnloading(false);
    }
    ~AutoUnloadHold()
    {
        if (Cache)
            Cache->setAutoUnloading(Saved);
    }
    AutoUnloadHold(const AutoUnloadHold&) = delete;
    AutoUnloadHold& operator=(const AutoUnloadHold&) = delete;

private:
    CResFileManager* Cache;
    bool Saved;
};

} // namespace irr::collada

// The engine's one way of reading bytes: a named, counted stream with a position.
#pragma once

#include "IReferenceCounted.h"
#include "irrTypes.h"

namespace irr
{
namespace io
{

// Made by the file system or the create functions below, each holding one
// reference for the caller. Positions and sizes are bytes.
class IReadFile : public virtual IReferenceCounted
{
public:
    // Copies up to `sizeToRead` bytes; returns how many were copied.
    virtual s32 read(void* buffer, u32 sizeToRead) = 0;

    // To `finalPos` from the start, or by `finalPos` when `relativeMovement` is set.
    virtual bool seek(s32 finalPos, bool relativeMovement = false) = 0;

    // In bytes.
    virtual s32 getSize() = 0;
    virtual s32 getPos() = 0;
    virtual const c8* getFileName() = 0;

    // The whole content in memory (not the byte at the position), or null.
    // The current position goes into `position` when it is not null.
    virtual void* getBuffer(s32* position)
    {
        (void)position;
        return nullptr;
    }

    // The bytes of a named resource travelling with this file, or null.
    virtual void* getExternalBuffer(const c8* name, s32* size)
    {
        (void)name;
        (void)size;
        return nullptr;
    }

    // True when getBuffer hands out the whole content.
    virtual bool isAllInMemory() { return false; }
};

// A file of the device's file system, or null when it cannot be opened.
IReadFile* createReadFile(const c8* fileName);

// A window of `areaSize` bytes onto `alreadyOpenedFile`, starting at its
// current position; the window grabs the file.
IReadFile* createLimitReadFile(const c8* fileName, IReadFile* alreadyOpenedFile, s32 areaSize);

// A file over a buffer the caller holds. With `deleteMemoryWhenDropped` the
// file owns the buffer, which must come from the engine's array allocation.
// A caller that hands over read-only bytes must not write through getBuffer.
IReadFile* createMemoryReadFile(const void* memory, s32 size, const c8* fileName,
                                bool deleteMemoryWhenDropped);

} // namespace io
} // namespace irr

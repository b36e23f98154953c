// A named, counted stream of bytes written to a file of the device's file system.
#pragma once

#include "IReferenceCounted.h"
#include "irrTypes.h"

namespace irr
{
namespace io
{

// Made by the file system's createAndWriteFile or createWriteFile, holding
// one reference for the caller; the file is closed on the last drop.
class IWriteFile : public virtual IReferenceCounted
{
public:
    // Returns the number of bytes written.
    virtual s32 write(const void* buffer, u32 sizeToWrite) = 0;
    // As IReadFile::seek.
    virtual bool seek(s32 finalPos, bool relativeMovement = false) = 0;
    virtual s32 getPos() = 0;
    virtual const c8* getFileName() = 0;
};

// Opens the file for writing ("wb"), or for appending ("ab"); null on failure.
IWriteFile* createWriteFile(const c8* fileName, bool append);

} // namespace io
} // namespace irr

// A file of the device's file system opened for writing.
#pragma once

#include "IWriteFile.h"
#include "irrString.h"

#include <cstdio>

namespace irr
{
namespace io
{

class CWriteFile : public IWriteFile
{
public:
    CWriteFile(const c8* fileName, bool append);
    ~CWriteFile() override;

    s32 write(const void* buffer, u32 sizeToWrite) override;
    bool seek(s32 finalPos, bool relativeMovement = false) override;
    s32 getPos() override;
    const c8* getFileName() override;

    bool isOpen() const;

private:
    std::FILE* File = nullptr;
    core::stringc Filename;
};

} // namespace io
} // namespace irr

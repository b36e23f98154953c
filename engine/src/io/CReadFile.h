// A file of the device's file system, read through the C standard file functions.
#pragma once

#include "IReadFile.h"
#include "irrString.h"

#include <cstdio>

namespace irr
{
namespace io
{

class CReadFile : public IReadFile
{
public:
    explicit CReadFile(const c8* fileName);
    ~CReadFile() override;

    s32 read(void* buffer, u32 sizeToRead) override;
    bool seek(s32 finalPos, bool relativeMovement = false) override;
    s32 getSize() override;
    s32 getPos() override;
    const c8* getFileName() override;

    virtual bool isOpen() const;

private:
    std::FILE* File = nullptr;
    s32 FileSize = 0;
    core::stringc Filename;
};

} // namespace io
} // namespace irr

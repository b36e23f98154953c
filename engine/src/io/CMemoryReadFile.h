// A read file over a buffer in memory, whose bytes a caller may use in place.
#pragma once

#include "IReadFile.h"
#include "irrString.h"

namespace irr
{
namespace io
{

class CMemoryReadFile : public IReadFile
{
public:
    CMemoryReadFile(const void* memory, s32 length, const c8* fileName,
                    bool deleteMemoryWhenDropped);
    ~CMemoryReadFile() override;

    s32 read(void* buffer, u32 sizeToRead) override;
    bool seek(s32 finalPos, bool relativeMovement = false) override;
    s32 getSize() override;
    s32 getPos() override;
    const c8* getFileName() override;
    void* getBuffer(s32* position) override;
    bool isAllInMemory() override;

private:
    u8* Buffer;
    s32 Length;
    s32 Pos = 0;
    core::stringc Filename;
    bool DeleteMemoryWhenDropped;
};

} // namespace io
} // namespace irr

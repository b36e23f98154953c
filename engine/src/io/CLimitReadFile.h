// A window of fixed size onto another read file; stored archive entries are read through it.
#pragma once

#include "IReadFile.h"
#include "irrString.h"

namespace irr
{
namespace io
{

class CLimitReadFile : public IReadFile
{
public:
    CLimitReadFile(IReadFile* alreadyOpenedFile, s32 areaSize, const c8* name);
    ~CLimitReadFile() override;

    s32 read(void* buffer, u32 sizeToRead) override;
    bool seek(s32 finalPos, bool relativeMovement = false) override;
    s32 getSize() override;
    s32 getPos() override;
    const c8* getFileName() override;

private:
    core::stringc Filename;
    s32 AreaSize;
    s32 AreaStart;
    s32 AreaEnd;
    // Every window on one archive file reads at its own place, so entries
    // opened together can be read in any interleaving.
    s32 Pos = 0;
    IReadFile* File;
};

} // namespace io
} // namespace irr

/*
 * Presents a stretch of an open file as a file of its own, starting where the source stands at
 * construction. Pos counts from that start; seek changes only Pos, and read moves the source when
 * it stands elsewhere.
 */
#include "CLimitReadFile.h"

namespace irr
{
namespace io
{

CLimitReadFile::CLimitReadFile(IReadFile* alreadyOpenedFile, s32 areaSize, const c8* name)
    : Filename(name), AreaSize(areaSize < 0 ? 0 : areaSize), File(alreadyOpenedFile)
{
    File->grab();
    AreaStart = File->getPos();
    if (AreaStart < 0)
        AreaStart = 0;
    // Added in 64 bits because start plus size can exceed the s32 range; the end is then capped.
    const s64 end = s64(AreaStart) + AreaSize;
    AreaEnd = end > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<s32>(end);
}

CLimitReadFile::~CLimitReadFile()
{
    File->drop();
}

s32 CLimitReadFile::read(void* buffer, u32 sizeToRead)
{
    const s32 place = AreaStart + Pos;
    if (place >= AreaEnd)
        return 0;
    const u32 left = static_cast<u32>(AreaEnd - place);
    if (sizeToRead > left)
        sizeToRead = left;
    if (File->getPos() != place && !File->seek(place))
        return 0;
    const s32 count = File->read(buffer, sizeToRead);
    if (count > 0)
        Pos += count;
    return count < 0 ? 0 : count;
}

bool CLimitReadFile::seek(s32 finalPos, bool relativeMovement)
{
    // A relative move past the end stops there, an absolute one fails: with size 100 and Pos 90,
    // moving by 20 gives 100, but seeking to 110 returns false.
    s64 target = relativeMovement ? s64(Pos) + finalPos : s64(finalPos);
    if (relativeMovement && target > AreaSize)
        target = AreaSize;
    if (target < 0 || target > AreaSize)
        return false;
    Pos = static_cast<s32>(target);
    return true;
}

s32 CLimitReadFile::getSize()
{
    return AreaSize;
}

s32 CLimitReadFile::getPos()
{
    return Pos;
}

const c8* CLimitReadFile::getFileName()
{
    return Filename.c_str();
}

IReadFile* createLimitReadFile(const c8* fileName, IReadFile* alreadyOpenedFile, s32 areaSize)
{
    if (!alreadyOpenedFile)
        return nullptr;
    return new (EMH_DEFAULT) CLimitReadFile(alreadyOpenedFile, areaSize, fileName);
}

} // namespace io
} // namespace irr

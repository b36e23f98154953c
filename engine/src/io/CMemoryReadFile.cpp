/*
 * Serves a block of memory as a read file through one position, Pos, that read and seek move. Both
 * keep Pos between 0 and Length, and the copying in read relies on that range.
 */
#include "CMemoryReadFile.h"

#include <cstring>

namespace irr
{
namespace io
{

// A negative length counts as 0, so the file is empty and Length - Pos can't go below zero.
CMemoryReadFile::CMemoryReadFile(const void* memory, s32 length, const c8* fileName,
                                 bool deleteMemoryWhenDropped)
    : Buffer(static_cast<u8*>(const_cast<void*>(memory))), Length(length < 0 ? 0 : length),
      Filename(fileName), DeleteMemoryWhenDropped(deleteMemoryWhenDropped)
{
}

CMemoryReadFile::~CMemoryReadFile()
{
    // With the flag set, the memory must come from new[] as bytes, since it is released here with
    // delete[].
    if (DeleteMemoryWhenDropped)
        delete[] Buffer;
}

s32 CMemoryReadFile::read(void* buffer, u32 sizeToRead)
{
    // Pos never passes Length, so this can't wrap. Asking for 100 bytes with 30 left copies and
    // returns 30.
    const u32 left = static_cast<u32>(Length - Pos);
    const u32 amount = sizeToRead < left ? sizeToRead : left;
    if (amount == 0)
        return 0;
    std::memcpy(buffer, Buffer + Pos, amount);
    Pos += static_cast<s32>(amount);
    return static_cast<s32>(amount);
}

bool CMemoryReadFile::seek(s32 finalPos, bool relativeMovement)
{
    // The sum is made in 64 bits because Pos + finalPos could overflow an s32 before the range
    // check.
    const s64 target = relativeMovement ? s64(Pos) + finalPos : s64(finalPos);
    // A position before the start would make the next read copy from outside the buffer.
    if (target < 0 || target > Length)
        return false;
    Pos = static_cast<s32>(target);
    return true;
}

s32 CMemoryReadFile::getSize()
{
    return Length;
}

s32 CMemoryReadFile::getPos()
{
    return Pos;
}

const c8* CMemoryReadFile::getFileName()
{
    return Filename.c_str();
}

void* CMemoryReadFile::getBuffer(s32* position)
{
    if (position)
        *position = Pos;
    return Buffer;
}

bool CMemoryReadFile::isAllInMemory()
{
    return true;
}

IReadFile* createMemoryReadFile(const void* memory, s32 size, const c8* fileName,
                                bool deleteMemoryWhenDropped)
{
    return new (EMH_DEFAULT) CMemoryReadFile(memory, size, fileName, deleteMemoryWhenDropped);
}

} // namespace io
} // namespace irr

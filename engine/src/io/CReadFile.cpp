#include "CReadFile.h"

#include "stdioFile.h"

#include "CFileSystem.h"

#include <climits>

#include <sys/stat.h>

namespace irr
{
namespace io
{

CReadFile::CReadFile(const c8* fileName) : Filename(fileName)
{
    if (Filename.empty())
        return;
    File = CFileSystem::open(Filename.c_str(), "rb");
    if (!File)
        return;
    // A folder opens like a file but yields no bytes and a meaningless size.
    struct stat status;
    if (fstat(fileno(File), &status) != 0 || !S_ISREG(status.st_mode))
    {
        std::fclose(File);
        File = nullptr;
        return;
    }
    std::fseek(File, 0, SEEK_END);
    const long end = std::ftell(File);
    // A file of 2 GB or more cannot be described by the signed sizes of a read file.
    if (end < 0 || end > INT_MAX)
    {
        std::fclose(File);
        File = nullptr;
        return;
    }
    FileSize = static_cast<s32>(end);
    std::fseek(File, 0, SEEK_SET);
}

CReadFile::~CReadFile()
{
    if (File)
        std::fclose(File);
}

s32 CReadFile::read(void* buffer, u32 sizeToRead)
{
    if (!File)
        return 0;
    const u32 count = sizeToRead > INT_MAX ? INT_MAX : sizeToRead;
    return static_cast<s32>(std::fread(buffer, 1, count, File));
}

bool CReadFile::seek(s32 finalPos, bool relativeMovement)
{
    return seekStdioFile(File, finalPos, relativeMovement);
}

s32 CReadFile::getSize()
{
    return FileSize;
}

s32 CReadFile::getPos()
{
    return stdioFilePosition(File);
}

const c8* CReadFile::getFileName()
{
    return Filename.c_str();
}

bool CReadFile::isOpen() const
{
    return File != nullptr;
}

IReadFile* createReadFile(const c8* fileName)
{
    CReadFile* file = new (EMH_DEFAULT) CReadFile(fileName);
    if (file->isOpen())
        return file;
    file->drop();
    return nullptr;
}

} // namespace io
} // namespace irr

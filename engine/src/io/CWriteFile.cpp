/*
 * Writes a binary file through C stdio, opened by the constructor either to append or to start
 * empty. A failed open leaves File null: write() then returns 0, and createWriteFile() drops the
 * object and returns null.
 */
#include "CWriteFile.h"

#include "stdioFile.h"

#include "CFileSystem.h"

#include <climits>

namespace irr
{
namespace io
{

CWriteFile::CWriteFile(const c8* fileName, bool append) : Filename(fileName)
{
    if (!Filename.empty())
        File = CFileSystem::open(Filename.c_str(), append ? "ab" : "wb");
}

CWriteFile::~CWriteFile()
{
    if (File)
        std::fclose(File);
}

s32 CWriteFile::write(const void* buffer, u32 sizeToWrite)
{
    if (!File)
        return 0;
    // The count is returned as a signed 32-bit number, so a larger request is cut and the caller
    // sees fewer bytes written.
    const u32 count = sizeToWrite > INT_MAX ? INT_MAX : sizeToWrite;
    return static_cast<s32>(std::fwrite(buffer, 1, count, File));
}

bool CWriteFile::seek(s32 finalPos, bool relativeMovement)
{
    return seekStdioFile(File, finalPos, relativeMovement);
}

s32 CWriteFile::getPos()
{
    return stdioFilePosition(File);
}

const c8* CWriteFile::getFileName()
{
    return Filename.c_str();
}

bool CWriteFile::isOpen() const
{
    return File != nullptr;
}

IWriteFile* createWriteFile(const c8* fileName, bool append)
{
    CWriteFile* file = new (EMH_DEFAULT) CWriteFile(fileName, append);
    if (file->isOpen())
        return file;
    file->drop();
    return nullptr;
}

} // namespace io
} // namespace irr

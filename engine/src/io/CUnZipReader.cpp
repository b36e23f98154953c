/*
 * Serves a folder through the archive reader's interface: the requested name is appended to the
 * base path and opened as a plain file. A lookup is a full open followed by a drop.
 */
#include "CUnZipReader.h"

#include "CUnzipReadFile.h"
#include "dataPath.h"

namespace irr
{
namespace io
{

CUnZipReader::CUnZipReader(IFileSystem* parent, const c8* basename, bool ignoreCase,
                           bool ignorePaths)
    : CZipReader(nullptr, ignoreCase, ignorePaths), Parent(parent), Base(basename)
{
    Base += "/";
}

IReadFile* CUnZipReader::openFile(const c8* filename)
{
    // A name from the data must not reach files outside the mounted folder.
    if (!filename || climbsAboveFolder(filename))
        return nullptr;
    core::stringc path = Base;
    path += filename;
    CUnzipReadFile* file = new (EMH_DEFAULT) CUnzipReadFile(path.c_str(), filename);
    if (file->isOpen())
        return file;
    // The object exists even when its file did not open, so it is released before null is
    // returned.
    file->drop();
    return nullptr;
}

s32 CUnZipReader::findFile(const c8* filename)
{
    IReadFile* file = openFile(filename);
    if (!file)
        return -1;
    file->drop();
    return 1;
}

} // namespace io
} // namespace irr

/*
 * Opens the file by its full path but reports the name it was requested under.
 */
#include "CUnzipReadFile.h"

namespace irr
{
namespace io
{

CUnzipReadFile::CUnzipReadFile(const c8* path, const c8* requestedName)
    : CReadFile(path), RequestedName(requestedName)
{
}

const c8* CUnzipReadFile::getFileName()
{
    return RequestedName.c_str();
}

} // namespace io
} // namespace irr

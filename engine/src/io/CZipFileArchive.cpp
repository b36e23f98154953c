/*
 * Presents a ZIP reader as a generic archive listing: the factory hands over only a reader that
 * recognised its file, and entry indexes then pass straight through to that reader's sorted table.
 */
#include "CZipFileArchive.h"

#include "CZipReader.h"

namespace irr
{
namespace io
{

CZipFileArchive::CZipFileArchive(CZipReader* reader) : Reader(reader) {}

CZipFileArchive::~CZipFileArchive()
{
    Reader->drop();
}

u32 CZipFileArchive::getEntryCount() const
{
    return Reader->getEntryCount();
}

SFileArchiveEntry CZipFileArchive::getEntry(u32 index) const
{
    SFileArchiveEntry result;
    // The reader indexes its table without a bounds check, so an index past the end stops here and
    // yields a default entry.
    if (index >= Reader->getEntryCount())
        return result;
    const SZipFileEntry& entry = Reader->getEntry(index);
    result.SimpleName = entry.SimpleName;
    result.FullName = entry.FullName;
    result.Method = entry.Header.Method;
    result.Crc32 = entry.Header.Crc32;
    result.CompressedSize = entry.Header.CompressedSize;
    result.UncompressedSize = entry.Header.UncompressedSize;
    result.DataPosition = entry.DataPosition;
    return result;
}

IReadFile* CZipFileArchive::openEntry(u32 index)
{
    // An index above 2^31-1 turns negative, 0xFFFFFFFF becoming -1, and openFile returns null for
    // it.
    return Reader->openFile(static_cast<s32>(index));
}

IFileArchive* createZipFileArchive(IReadFile* file, bool ignoreCase, bool ignorePaths)
{
    if (!file)
        return nullptr;
    CZipReader* reader = new (EMH_DEFAULT) CZipReader(file, ignoreCase, ignorePaths);
    if (!reader->isValidArchive())
    {
        // No archive has taken over this reference yet, so it must be released here.
        reader->drop();
        return nullptr;
    }
    return new (EMH_DEFAULT) CZipFileArchive(reader);
}

} // namespace io
} // namespace irr

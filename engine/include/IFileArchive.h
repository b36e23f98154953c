// A ZIP archive's entries as the engine finds them, for tools that list and check archives.
#pragma once

#include "IReferenceCounted.h"
#include "irrString.h"
#include "irrTypes.h"

namespace irr
{
namespace io
{

class IReadFile;

struct SFileArchiveEntry
{
    // The name the entry is found by.
    core::stringc SimpleName;
    core::stringc FullName;
    u16 Method = 0;
    u32 Crc32 = 0;
    u32 CompressedSize = 0;
    u32 UncompressedSize = 0;
    // Where the entry's stored or deflated bytes begin in the archive.
    s32 DataPosition = 0;
};

class IFileArchive : public virtual IReferenceCounted
{
public:
    // In the order the archive searches them.
    virtual u32 getEntryCount() const = 0;
    virtual SFileArchiveEntry getEntry(u32 index) const = 0;
    // A new read file, or null with a logged reason.
    virtual IReadFile* openEntry(u32 index) = 0;
};

// Reads the archive's entry table as mounting does; null when the file is
// null or not a ZIP archive.
IFileArchive* createZipFileArchive(IReadFile* file, bool ignoreCase = true,
                                   bool ignorePaths = true);

} // namespace io
} // namespace irr

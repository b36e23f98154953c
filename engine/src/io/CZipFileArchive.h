// The listing view of a ZIP archive.
#pragma once

#include "IFileArchive.h"

namespace irr
{
namespace io
{

class CZipReader;

class CZipFileArchive : public IFileArchive
{
public:
    // Takes over the caller's reference to the reader.
    explicit CZipFileArchive(CZipReader* reader);
    ~CZipFileArchive() override;

    u32 getEntryCount() const override;
    SFileArchiveEntry getEntry(u32 index) const override;
    IReadFile* openEntry(u32 index) override;

private:
    CZipReader* Reader;
};

} // namespace io
} // namespace irr

// The central directory of a ZIP archive held in memory, found through its
// end record (and the ZIP64 end record where the classic one leaves its
// fields to it), and the ZIP64 fields of entries' extra data.
#pragma once

#include "irrArray.h"
#include "irrTypes.h"

namespace irr
{
namespace io
{

// What the central directory says of an entry whose local header defers its
// sizes to a data descriptor or to a ZIP64 field.
struct SZipCentralRecord
{
    // -1 for a header past 2 GB, which no entry of ours can have.
    s32 HeaderPosition = 0;
    u32 Crc32 = 0;
    u32 CompressedSize = 0;
    u32 UncompressedSize = 0;
    // Where the record's name lies in the archive, for naming an entry
    // whose own header is damaged.
    u32 NamePosition = 0;
    u16 NameLength = 0;

    bool operator<(const SZipCentralRecord& other) const
    {
        return HeaderPosition < other.HeaderPosition;
    }
};

// A 32-bit size or offset of this value is kept in a ZIP64 field.
constexpr u32 Zip64Marker = 0xFFFFFFFF;

// Whether a record with this signature belongs to the directory that follows
// an archive's entries (its records, the ZIP64 ones, the end record).
bool isDirectorySignature(u32 signature);

// The directory's records in the order of their headers; empty when the
// archive has no end record or its directory does not lie inside it.
core::array<SZipCentralRecord> readZipDirectory(const u8* image, u32 size);

// The two sizes of a local header whose fields hold the ZIP64 marker, from
// its ZIP64 field; false, the sizes untouched, when it has none that fits.
bool readLocalZip64Sizes(const u8* extra, u32 length, u32& compressedSize, u32& uncompressedSize);

} // namespace io
} // namespace irr

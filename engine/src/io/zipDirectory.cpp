#include "zipDirectory.h"

#include "byteOrder.h"

#include <climits>

namespace irr
{
namespace io
{

constexpr u32 CentralHeaderSignature = 0x02014B50;
constexpr u32 EndRecordSignature = 0x06054B50;
constexpr u32 Zip64EndRecordSignature = 0x06064B50;
constexpr u32 Zip64LocatorSignature = 0x07064B50;
constexpr u32 DigitalSignatureSignature = 0x05054B50;
constexpr u32 ArchiveExtraDataSignature = 0x08064B50;
constexpr u32 CentralHeaderSize = 46;
constexpr u32 EndRecordSize = 22;
constexpr u32 Zip64EndRecordSize = 56;
constexpr u32 Zip64LocatorSize = 20;
constexpr u32 LongestArchiveComment = 0xFFFF;
constexpr u16 Zip64ExtraTag = 0x0001;
constexpr u16 Zip64Marker16 = 0xFFFF;

using core::readLittle16;
using core::readLittle32;

bool isDirectorySignature(u32 signature)
{
    switch (signature)
    {
    case CentralHeaderSignature:
    case EndRecordSignature:
    case Zip64EndRecordSignature:
    case Zip64LocatorSignature:
    case DigitalSignatureSignature:
    case ArchiveExtraDataSignature:
        return true;
    default:
        return false;
    }
}

static u64 readLittle64(const u8* raw)
{
    return u64(readLittle32(raw)) | (u64(readLittle32(raw + 4)) << 32);
}

// The ZIP64 field among an entry's extra fields, and its size; null when
// there is none or the extra fields run past their length.
static const u8* findZip64Field(const u8* extra, u32 length, u32& fieldSize)
{
    u32 at = 0;
    while (at + 4 <= length)
    {
        const u16 tag = readLittle16(extra + at);
        const u16 size = readLittle16(extra + at + 2);
        at += 4;
        if (size > length - at)
            return nullptr;
        if (tag == Zip64ExtraTag)
        {
            fieldSize = size;
            return extra + at;
        }
        at += size;
    }
    return nullptr;
}

bool readLocalZip64Sizes(const u8* extra, u32 length, u32& compressedSize, u32& uncompressedSize)
{
    u32 fieldSize = 0;
    const u8* field = findZip64Field(extra, length, fieldSize);
    // A local header's ZIP64 field holds both sizes, the uncompressed one first.
    if (!field || fieldSize < 16)
        return false;
    const u64 uncompressed = readLittle64(field);
    const u64 compressed = readLittle64(field + 8);
    if (uncompressed >= Zip64Marker || compressed >= Zip64Marker)
        return false;
    uncompressedSize = static_cast<u32>(uncompressed);
    compressedSize = static_cast<u32>(compressed);
    return true;
}

// Fills the values a central record left to its ZIP64 field (those that read
// as the marker, in the order uncompressed size, compressed size, header
// offset); a value it does not hold, or one past 32 bits, stays the marker.
static void readCentralZip64Field(const u8* extra, u32 length, u32* values[3])
{
    u32 size = 0;
    const u8* field = findZip64Field(extra, length, size);
    if (!field)
        return;
    u32 at = 0;
    for (int i = 0; i < 3; ++i)
    {
        if (*values[i] != Zip64Marker || at + 8 > size)
            continue;
        const u64 value = readLittle64(field + at);
        at += 8;
        if (value < Zip64Marker)
            *values[i] = static_cast<u32>(value);
    }
}

// Where the directory lies, from the end records.
struct SDirectoryPlace
{
    u64 Offset = 0;
    u64 Size = 0;
};

// The classic end record nearest the archive's end whose comment fits; -1 when none.
static s64 findEndRecord(const u8* image, u32 size)
{
    if (size < EndRecordSize)
        return -1;
    const u32 lowest = size - EndRecordSize > LongestArchiveComment
                           ? size - EndRecordSize - LongestArchiveComment
                           : 0;
    for (u32 at = size - EndRecordSize + 1; at-- > lowest;)
        if (readLittle32(image + at) == EndRecordSignature &&
            u64(at) + EndRecordSize + readLittle16(image + at + 20) <= size)
            return at;
    return -1;
}

// Info-ZIP and others write the markers 0xFFFF and 0xFFFFFFFF in the classic
// record and the true values in a ZIP64 end record that a locator, just
// before the classic record, points to.
static bool readZip64EndRecord(const u8* image, u32 size, u32 endRecord, SDirectoryPlace& place)
{
    if (endRecord < Zip64LocatorSize)
        return false;
    const u8* locator = image + endRecord - Zip64LocatorSize;
    if (readLittle32(locator) != Zip64LocatorSignature)
        return false;
    const u64 recordOffset = readLittle64(locator + 8);
    if (recordOffset > size || size - recordOffset < Zip64EndRecordSize ||
        recordOffset + Zip64EndRecordSize > endRecord - Zip64LocatorSize)
        return false;
    const u8* record = image + recordOffset;
    if (readLittle32(record) != Zip64EndRecordSignature)
        return false;
    place.Size = readLittle64(record + 40);
    place.Offset = readLittle64(record + 48);
    return true;
}

static bool findDirectory(const u8* image, u32 size, SDirectoryPlace& place)
{
    const s64 found = findEndRecord(image, size);
    if (found < 0)
        return false;
    const u32 end = static_cast<u32>(found);
    const u8* record = image + end;
    place.Size = readLittle32(record + 12);
    place.Offset = readLittle32(record + 16);
    const bool deferred = readLittle16(record + 8) == Zip64Marker16 ||
                          readLittle16(record + 10) == Zip64Marker16 || place.Size == Zip64Marker ||
                          place.Offset == Zip64Marker;
    if (deferred && !readZip64EndRecord(image, size, end, place))
    {
        // Info-ZIP writing to a pipe leaves the marker but cannot go back
        // for a ZIP64 end record: its directory ends where the end record begins.
        if (place.Size == Zip64Marker || place.Size > end)
            return false;
        place.Offset = end - place.Size;
    }
    return place.Offset <= size && place.Size <= size - place.Offset;
}

core::array<SZipCentralRecord> readZipDirectory(const u8* image, u32 size)
{
    core::array<SZipCentralRecord> records;
    SDirectoryPlace place;
    if (!findDirectory(image, size, place))
        return records;
    const u8* directory = image + place.Offset;
    const u64 directorySize = place.Size;
    u64 at = 0;
    while (at + CentralHeaderSize <= directorySize &&
           readLittle32(directory + at) == CentralHeaderSignature)
    {
        const u8* record = directory + at;
        SZipCentralRecord central;
        central.Crc32 = readLittle32(record + 16);
        central.CompressedSize = readLittle32(record + 20);
        central.UncompressedSize = readLittle32(record + 24);
        u32 headerPosition = readLittle32(record + 42);
        const u32 nameLength = readLittle16(record + 28);
        const u32 extraLength = readLittle16(record + 30);
        const u32 recordSize =
            CentralHeaderSize + nameLength + extraLength + readLittle16(record + 32);
        u32* deferred[3] = {&central.UncompressedSize, &central.CompressedSize, &headerPosition};
        if (at + recordSize <= directorySize)
        {
            readCentralZip64Field(record + CentralHeaderSize + nameLength, extraLength, deferred);
            central.NamePosition = static_cast<u32>(place.Offset + at + CentralHeaderSize);
            central.NameLength = static_cast<u16>(nameLength);
        }
        // Sizes still past 32 bits are not ours to read: the entry is skipped.
        central.HeaderPosition = headerPosition > INT_MAX ? -1 : static_cast<s32>(headerPosition);
        records.push_back(central);
        at += recordSize;
    }
    records.set_sorted(false);
    records.sort();
    return records;
}

} // namespace io
} // namespace irr

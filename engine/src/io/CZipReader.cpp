#include "CZipReader.h"

#include "IReadFile.h"
#include "byteOrder.h"
#include "os.h"

#include <zlib.h>

#include <climits>
#include <new>

namespace irr
{
namespace io
{

constexpr u32 LocalHeaderSignature = 0x04034B50;
constexpr u32 CentralHeaderSignature = 0x02014B50;
constexpr u32 EndRecordSignature = 0x06054B50;
constexpr u32 DataDescriptorSignature = 0x08074B50;
constexpr s32 LocalHeaderSize = 30;
constexpr s32 CentralHeaderSize = 46;
constexpr s32 EndRecordSize = 22;
constexpr s32 LongestArchiveComment = 0xFFFF;
constexpr u32 NameBufferSize = 1024;
constexpr u16 FlagDataDescriptor = 1 << 3;
// A 32-bit size or offset of this value is kept in the entry's ZIP64 field.
constexpr u32 Zip64Marker = 0xFFFFFFFF;
constexpr u16 Zip64ExtraTag = 0x0001;
constexpr u16 MethodStored = 0;
constexpr u16 MethodDeflated = 8;
// Deflate cannot expand its input more than this many times.
constexpr u64 LargestDeflateRatio = 1032;
// No file of the bundle comes near this; a larger stated size is a forged
// header that would make opening the entry allocate gigabytes.
constexpr u32 LargestInflatedEntry = 256u * 1024u * 1024u;
constexpr u32 VerifyChunkSize = 32 * 1024;

using core::readLittle16;
using core::readLittle32;

static u64 readLittle64(const u8* raw)
{
    return u64(readLittle32(raw)) | (u64(readLittle32(raw + 4)) << 32);
}

// Fills the values a central record left to its ZIP64 field (those that read
// as the marker, in the order uncompressed size, compressed size, header
// offset); a value it does not hold, or one past 32 bits, stays the marker.
static void readZip64Field(const u8* extra, u32 length, u32* values[3])
{
    u32 at = 0;
    while (at + 4 <= length)
    {
        const u16 tag = readLittle16(extra + at);
        const u16 size = readLittle16(extra + at + 2);
        at += 4;
        if (size > length - at)
            return;
        if (tag == Zip64ExtraTag)
        {
            u32 field = 0;
            for (int i = 0; i < 3; ++i)
            {
                if (*values[i] != Zip64Marker || field + 8 > size)
                    continue;
                const u64 value = readLittle64(extra + at + field);
                field += 8;
                if (value < Zip64Marker)
                    *values[i] = static_cast<u32>(value);
            }
            return;
        }
        at += size;
    }
}

static SZipFileHeader decodeLocalHeader(const u8* raw)
{
    SZipFileHeader header;
    header.Signature = readLittle32(raw);
    header.VersionNeeded = readLittle16(raw + 4);
    header.Flags = readLittle16(raw + 6);
    header.Method = readLittle16(raw + 8);
    header.ModifiedTime = readLittle16(raw + 10);
    header.ModifiedDate = readLittle16(raw + 12);
    header.Crc32 = readLittle32(raw + 14);
    header.CompressedSize = readLittle32(raw + 18);
    header.UncompressedSize = readLittle32(raw + 22);
    header.NameLength = readLittle16(raw + 26);
    header.ExtraLength = readLittle16(raw + 28);
    return header;
}

static bool startsLikeZip(IReadFile* file)
{
    const s32 start = file->getPos();
    u8 raw[4] = {};
    const s32 got = file->read(raw, sizeof(raw));
    file->seek(start);
    if (got != static_cast<s32>(sizeof(raw)))
        return false;
    const u32 signature = readLittle32(raw);
    return signature == LocalHeaderSignature || signature == CentralHeaderSignature ||
           signature == EndRecordSignature;
}

static bool readExactly(IReadFile* file, s32 position, void* buffer, u32 size)
{
    return file->seek(position) && file->read(buffer, size) == static_cast<s32>(size);
}

CZipReader::CZipReader(IReadFile* file, bool ignoreCase, bool ignorePaths)
    : File(file), IgnoreCase(ignoreCase), IgnorePaths(ignorePaths)
{
    if (!File)
        return;
    File->grab();
    ValidArchive = startsLikeZip(File);
    while (scanLocalHeader())
    {
    }
    FileList.sort();
}

CZipReader::~CZipReader()
{
    if (File)
        File->drop();
}

bool CZipReader::isValidArchive() const
{
    return ValidArchive;
}

u32 CZipReader::getEntryCount() const
{
    return FileList.size();
}

const SZipFileEntry& CZipReader::getEntry(u32 index) const
{
    return FileList[index];
}

bool CZipReader::scanLocalHeader()
{
    const s32 headerStart = File->getPos();
    const s64 archiveSize = File->getSize();
    u8 raw[LocalHeaderSize] = {};
    const s32 got = File->read(raw, LocalHeaderSize);
    SZipFileHeader header = decodeLocalHeader(raw);
    if (header.Signature != LocalHeaderSignature)
        return false;
    const s64 dataStart =
        s64(headerStart) + LocalHeaderSize + header.NameLength + header.ExtraLength;
    if (got != LocalHeaderSize || dataStart > archiveSize)
    {
        os::Printer::log("Archive ends inside an entry's header", File->getFileName(), ELL_ERROR);
        return false;
    }

    SZipFileEntry entry;
    // A name that does not fit the name buffer would overrun it: the entry is passed over.
    const bool nameFits = header.NameLength < NameBufferSize;
    if (nameFits)
    {
        c8 name[NameBufferSize];
        File->read(name, header.NameLength);
        name[header.NameLength] = 0;
        entry.FullName = name;
    }
    else
    {
        os::Printer::log("Skipped an archive entry whose name is too long", File->getFileName(),
                         ELL_ERROR);
    }

    // The sizes of a streamed entry follow its data, and those of a ZIP64
    // entry are in its extra field: read from the local header they are
    // garbage, and losing track of this entry lost every later one too.
    const bool zip64 =
        header.CompressedSize == Zip64Marker || header.UncompressedSize == Zip64Marker;
    if (((header.Flags & FlagDataDescriptor) || zip64) &&
        !takeSizesFromCentralDirectory(headerStart, header))
        return skipUnreadableEntry(headerStart, entry.FullName,
                                   zip64 ? "keeps its sizes in a ZIP64 field and has no "
                                           "directory record"
                                         : "keeps its sizes after its data and has no "
                                           "directory record");
    // Sizes that run past the archive would make an open read outside the entry.
    if (header.CompressedSize > INT_MAX || header.UncompressedSize > INT_MAX ||
        dataStart + header.CompressedSize > archiveSize)
        return skipUnreadableEntry(headerStart, entry.FullName, "runs past the end of the archive");

    entry.DataPosition = static_cast<s32>(dataStart);
    entry.Header = header;
    File->seek(static_cast<s32>(dataStart + header.CompressedSize));
    if (header.Flags & FlagDataDescriptor)
        skipDataDescriptor(zip64);
    if (nameFits)
    {
        extractFilename(&entry);
        FileList.push_back(entry);
        FileList.set_sorted(false);
    }
    return true;
}

bool CZipReader::skipDataDescriptor(bool zip64)
{
    const s32 start = File->getPos();
    u8 raw[4] = {};
    if (File->read(raw, sizeof(raw)) != static_cast<s32>(sizeof(raw)))
        return false;
    const u32 next = readLittle32(raw);
    // Writers that set the flag but put no descriptor after the data exist too.
    if (next == LocalHeaderSignature || next == CentralHeaderSignature)
        return File->seek(start);
    // A ZIP64 entry's descriptor holds 8-byte sizes.
    const s32 sizes = zip64 ? 16 : 8;
    return File->seek(start + (next == DataDescriptorSignature ? 8 : 4) + sizes);
}

bool CZipReader::skipUnreadableEntry(s32 headerStart, const core::stringc& name, const c8* why)
{
    core::stringc line = "Skipped archive entry \"";
    line += name;
    line += "\", which ";
    line += why;
    os::Printer::log(line.c_str(), File->getFileName(), ELL_ERROR);
    if (!CentralDirectoryRead)
        readCentralDirectory();
    // The directory is sorted by header position: the next entry is the
    // first one past this header.
    for (u32 i = 0; i < CentralDirectory.size(); ++i)
        if (CentralDirectory[i].HeaderPosition > headerStart)
            return File->seek(CentralDirectory[i].HeaderPosition);
    return false;
}

void CZipReader::readCentralDirectory()
{
    CentralDirectoryRead = true;
    const s32 resume = File->getPos();
    const s32 archiveSize = File->getSize();
    const s32 tailSize = archiveSize < LongestArchiveComment + EndRecordSize
                             ? archiveSize
                             : LongestArchiveComment + EndRecordSize;
    core::array<u8> tail;
    tail.set_used(static_cast<u32>(tailSize));
    if (tailSize < EndRecordSize ||
        !readExactly(File, archiveSize - tailSize, tail.pointer(), static_cast<u32>(tailSize)))
    {
        File->seek(resume);
        return;
    }
    s32 end = -1;
    for (s32 at = tailSize - EndRecordSize; at >= 0 && end < 0; --at)
        if (readLittle32(&tail[at]) == EndRecordSignature &&
            at + EndRecordSize + readLittle16(&tail[at + 20]) <= tailSize)
            end = at;
    if (end < 0)
    {
        File->seek(resume);
        return;
    }
    const u32 directorySize = readLittle32(&tail[end + 12]);
    const u32 directoryOffset = readLittle32(&tail[end + 16]);
    core::array<u8> directory;
    if (u64(directoryOffset) + directorySize <= u64(archiveSize))
    {
        directory.set_used(directorySize);
        if (!readExactly(File, static_cast<s32>(directoryOffset), directory.pointer(),
                         directorySize))
            directory.clear();
    }
    u32 at = 0;
    while (u64(at) + CentralHeaderSize <= directory.size() &&
           readLittle32(&directory[at]) == CentralHeaderSignature)
    {
        const u8* record = &directory[at];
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
        if (u64(at) + recordSize <= directory.size())
            readZip64Field(record + CentralHeaderSize + nameLength, extraLength, deferred);
        // Sizes still past 32 bits are not ours to read: the entry is skipped.
        central.HeaderPosition = headerPosition > INT_MAX ? -1 : static_cast<s32>(headerPosition);
        CentralDirectory.push_back(central);
        at += recordSize;
    }
    CentralDirectory.set_sorted(false);
    CentralDirectory.sort();
    File->seek(resume);
}

bool CZipReader::takeSizesFromCentralDirectory(s32 headerStart, SZipFileHeader& header)
{
    if (!CentralDirectoryRead)
        readCentralDirectory();
    SZipCentralRecord sought;
    sought.HeaderPosition = headerStart;
    const s32 found = CentralDirectory.binary_search(sought);
    if (found < 0)
        return false;
    const SZipCentralRecord& central = CentralDirectory[static_cast<u32>(found)];
    header.Crc32 = central.Crc32;
    header.CompressedSize = central.CompressedSize;
    header.UncompressedSize = central.UncompressedSize;
    return true;
}

void CZipReader::extractFilename(SZipFileEntry* entry)
{
    if (entry->Header.NameLength == 0)
        return;
    if (IgnoreCase)
        entry->FullName.make_lower();
    const s32 slash = entry->FullName.findLast('/');
    if (slash > 0)
    {
        entry->SimpleName = entry->FullName.subString(static_cast<u32>(slash) + 1);
        entry->Folder = entry->FullName.subString(0, slash + 1);
    }
    else
    {
        entry->SimpleName = entry->FullName;
        entry->Folder = "";
    }
    if (!IgnorePaths)
        entry->SimpleName = entry->FullName;
}

void CZipReader::deletePathFromFilename(core::stringc& filename) const
{
    for (u32 i = filename.size(); i > 0; --i)
    {
        const c8 c = filename[i - 1];
        if (c != '/' && c != '\\')
            continue;
        if (i - 1 > 0)
            filename = filename.subString(i);
        return;
    }
}

s32 CZipReader::findFile(const c8* filename)
{
    if (!filename)
        return -1;
    SZipFileEntry sought;
    sought.SimpleName = filename;
    if (IgnoreCase)
        sought.SimpleName.make_lower();
    if (IgnorePaths)
        deletePathFromFilename(sought.SimpleName);
    if (FileList.empty())
        return -1;
    FileList.sort();
    s32 left = 0;
    s32 right = static_cast<s32>(FileList.size()) - 1;
    do
    {
        const s32 middle = (left + right) / 2;
        const SZipFileEntry& entry = FileList[static_cast<u32>(middle)];
        if (sought == entry)
            return middle;
        if (sought < entry)
            right = middle - 1;
        else
            left = middle + 1;
    } while (left <= right);
    return -1;
}

IReadFile* CZipReader::openFile(const c8* filename)
{
    return openFile(findFile(filename));
}

IReadFile* CZipReader::openFile(s32 index)
{
    if (index < 0 || static_cast<u32>(index) >= FileList.size())
        return nullptr;
    SZipFileEntry& entry = FileList[static_cast<u32>(index)];
    switch (entry.Header.Method)
    {
    case MethodStored:
        return openStored(entry);
    case MethodDeflated:
        return openDeflated(entry);
    default:
        os::Printer::log("file has unsupported compression method.", entry.SimpleName.c_str(),
                         ELL_ERROR);
        return nullptr;
    }
}

bool CZipReader::verifyStoredEntry(SZipFileEntry& entry)
{
    if (!File->seek(entry.DataPosition))
        return false;
    u8 chunk[VerifyChunkSize];
    uLong crc = crc32(0, nullptr, 0);
    u32 left = entry.Header.UncompressedSize;
    while (left > 0)
    {
        const u32 count = left < VerifyChunkSize ? left : VerifyChunkSize;
        if (File->read(chunk, count) != static_cast<s32>(count))
        {
            os::Printer::log("Archive entry is cut short", entry.SimpleName.c_str(), ELL_ERROR);
            return false;
        }
        crc = crc32(crc, chunk, count);
        left -= count;
    }
    if (crc != entry.Header.Crc32)
    {
        os::Printer::log("Archive entry fails its CRC-32 check", entry.SimpleName.c_str(),
                         ELL_ERROR);
        return false;
    }
    entry.Verified = true;
    return true;
}

IReadFile* CZipReader::openStored(SZipFileEntry& entry)
{
    // A window larger than the stored bytes would hand out the next entry's header as data.
    if (entry.Header.CompressedSize != entry.Header.UncompressedSize)
    {
        os::Printer::log("Stored archive entry has two different sizes", entry.SimpleName.c_str(),
                         ELL_ERROR);
        return nullptr;
    }
    // Damaged bytes handed out unchecked would reach the loaders as if they were good data.
    if (!entry.Verified && !verifyStoredEntry(entry))
        return nullptr;
    if (!File->seek(entry.DataPosition))
        return nullptr;
    return createLimitReadFile(entry.SimpleName.c_str(), File,
                               static_cast<s32>(entry.Header.UncompressedSize));
}

static bool inflateRaw(const u8* in, u32 inSize, u8* out, u32 outSize)
{
    z_stream stream{};
    stream.next_in = const_cast<Bytef*>(in);
    stream.avail_in = inSize;
    stream.next_out = out;
    stream.avail_out = outSize;
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return false;
    const int result = inflate(&stream, Z_FINISH);
    const uLong produced = stream.total_out;
    inflateEnd(&stream);
    // A stream that ends before the stated size would leave the rest of the buffer undefined.
    return result == Z_STREAM_END && produced == outSize;
}

IReadFile* CZipReader::openDeflated(SZipFileEntry& entry)
{
    const u32 packedSize = entry.Header.CompressedSize;
    const u32 size = entry.Header.UncompressedSize;
    const c8* name = entry.SimpleName.c_str();
    // A stated size beyond what deflate can produce is damage, not a reason to allocate.
    if (u64(size) > u64(packedSize) * LargestDeflateRatio + 1024)
    {
        os::Printer::log("Error decompressing", name, ELL_ERROR);
        return nullptr;
    }
    if (size > LargestInflatedEntry)
    {
        os::Printer::log("Error decompressing: larger than an archive entry may be", name,
                         ELL_ERROR);
        return nullptr;
    }
    u8* unpacked = nullptr;
    u8* packed = nullptr;
    try
    {
        unpacked = new (EMH_DEFAULT) u8[size];
        packed = new (EMH_DEFAULT) u8[packedSize];
    }
    catch (const std::bad_alloc&)
    {
        delete[] unpacked;
        os::Printer::log("Not enough memory for decompressing", name, ELL_ERROR);
        return nullptr;
    }
    const bool inflated = readExactly(File, entry.DataPosition, packed, packedSize) &&
                          inflateRaw(packed, packedSize, unpacked, size);
    delete[] packed;
    if (!inflated)
    {
        os::Printer::log("Error decompressing", name, ELL_ERROR);
        delete[] unpacked;
        return nullptr;
    }
    // Inflate can finish on damaged input; only the CRC-32 tells the bytes are the stored ones.
    if (crc32(crc32(0, nullptr, 0), unpacked, size) != entry.Header.Crc32)
    {
        os::Printer::log("Archive entry fails its CRC-32 check", name, ELL_ERROR);
        delete[] unpacked;
        return nullptr;
    }
    return createMemoryReadFile(unpacked, static_cast<s32>(size), entry.FullName.c_str(), true);
}

} // namespace io
} // namespace irr

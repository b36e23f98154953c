#include "CZipReader.h"

#include "IReadFile.h"
#include "byteOrder.h"
#include "crc32.h"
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
constexpr u32 LocalHeaderSize = 30;
constexpr u32 NameBufferSize = 1024;
constexpr u16 FlagEncrypted = 1 << 0;
constexpr u16 FlagDataDescriptor = 1 << 3;
constexpr u16 MethodStored = 0;
constexpr u16 MethodDeflated = 8;
// Deflate cannot expand its input more than this many times.
constexpr u64 LargestDeflateRatio = 1032;
// No file of the bundle comes near this; a larger stated size is a forged
// header that would make opening the entry allocate gigabytes.
constexpr u32 LargestInflatedEntry = 256u * 1024u * 1024u;

using core::readLittle16;
using core::readLittle32;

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

// The archive's bytes in memory: a file already there is held as it is, any
// other is read whole, once, so that no entry's open reads the file again.
static IReadFile* holdInMemory(IReadFile* file)
{
    if (file->isAllInMemory() && file->getBuffer(nullptr))
    {
        file->grab();
        return file;
    }
    const s32 size = file->getSize();
    if (size < 0)
        return nullptr;
    u8* bytes = nullptr;
    try
    {
        bytes = new (EMH_DEFAULT) u8[size > 0 ? size : 1];
    }
    catch (const std::bad_alloc&)
    {
        os::Printer::log("Not enough memory to read the archive", file->getFileName(), ELL_ERROR);
        return nullptr;
    }
    s32 got = 0;
    if (file->seek(0))
        for (s32 count; got < size && (count = file->read(bytes + got, u32(size - got))) > 0;)
            got += count;
    return createMemoryReadFile(bytes, got, file->getFileName(), true);
}

CZipReader::CZipReader(IReadFile* file, bool ignoreCase, bool ignorePaths)
    : File(nullptr), IgnoreCase(ignoreCase), IgnorePaths(ignorePaths)
{
    if (!file)
        return;
    File = holdInMemory(file);
    if (!File)
        return;
    Image = static_cast<const u8*>(File->getBuffer(nullptr));
    ImageSize = static_cast<u32>(File->getSize());
    // An archive whose first header is damaged still has its directory to go by.
    ValidArchive = startsLikeZip() || !centralDirectory().empty();
    if (!ValidArchive)
        return;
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

bool CZipReader::startsLikeZip() const
{
    if (ImageSize < 4)
        return false;
    const u32 signature = readLittle32(Image);
    return signature == LocalHeaderSignature || signature == CentralHeaderSignature ||
           signature == EndRecordSignature;
}

void CZipReader::reportDamage(const c8* what)
{
    if (DamageReported)
        return;
    DamageReported = true;
    core::stringc line = "Damaged archive ";
    line += File->getFileName();
    line += ": ";
    line += what;
    os::Printer::log(line.c_str(), ELL_ERROR);
}

bool CZipReader::scanLocalHeader()
{
    const u32 headerStart = ScanPosition;
    const u32 left = ImageSize - headerStart;
    if (left < 4 || readLittle32(Image + headerStart) != LocalHeaderSignature)
        return scanEnded(headerStart);
    auto cutShort = [this, headerStart]
    {
        reportDamage("it ends inside an entry's header");
        os::Printer::log("Archive ends inside an entry's header", ELL_ERROR);
        return reportScanStop(headerStart, false);
    };
    if (left < LocalHeaderSize)
        return cutShort();
    SZipFileHeader header = decodeLocalHeader(Image + headerStart);
    const u64 nameStart = u64(headerStart) + LocalHeaderSize;
    const u64 dataStart = nameStart + header.NameLength + header.ExtraLength;
    if (dataStart > ImageSize)
        return cutShort();

    SZipFileEntry entry;
    // A name that does not fit the name buffer would overrun it: the entry is passed over.
    const bool nameFits = header.NameLength < NameBufferSize;
    if (nameFits)
        entry.FullName =
            core::stringc(reinterpret_cast<const c8*>(Image + nameStart), header.NameLength);
    else
        os::Printer::log("Skipped an archive entry whose name is too long", File->getFileName(),
                         ELL_ERROR);

    // The sizes of a streamed entry follow its data, and those of a ZIP64
    // entry are in its extra field: read from the local header they are
    // garbage, and losing track of this entry lost every later one too.
    const bool zip64 =
        header.CompressedSize == Zip64Marker || header.UncompressedSize == Zip64Marker;
    const bool streamed = header.Flags & FlagDataDescriptor;
    const bool sized =
        streamed ? false
        : zip64  ? readLocalZip64Sizes(Image + nameStart + header.NameLength, header.ExtraLength,
                                       header.CompressedSize, header.UncompressedSize)
                 : true;
    if (!sized && !takeSizesFromCentralDirectory(headerStart, header))
        return skipUnreadableEntry(headerStart, entry.FullName,
                                   zip64 ? "keeps its sizes in a ZIP64 field and has no "
                                           "directory record"
                                         : "keeps its sizes after its data and has no "
                                           "directory record");
    // Sizes that run past the archive would make an open read outside the entry.
    if (header.CompressedSize > INT_MAX || header.UncompressedSize > INT_MAX ||
        dataStart + header.CompressedSize > ImageSize)
        return skipUnreadableEntry(headerStart, entry.FullName, "runs past the end of the archive");

    entry.DataPosition = static_cast<s32>(dataStart);
    entry.Header = header;
    ScanPosition = static_cast<u32>(dataStart + header.CompressedSize);
    if (streamed)
        skipDataDescriptor(zip64);
    if (nameFits)
    {
        extractFilename(&entry);
        FileList.push_back(entry);
        FileList.set_sorted(false);
    }
    return true;
}

// A descriptor holds the CRC-32 and two sizes of 4 bytes, or of 8 for a
// ZIP64 entry, after an optional signature; writers that set the flag but
// put no descriptor after the data exist too. The next header tells which.
void CZipReader::skipDataDescriptor(bool zip64)
{
    auto headerAt = [this](u64 at)
    {
        if (at == ImageSize)
            return true;
        if (at + 4 > ImageSize)
            return false;
        const u32 next = readLittle32(Image + at);
        return next == LocalHeaderSignature || next == CentralHeaderSignature;
    };
    if (headerAt(ScanPosition))
        return;
    const bool signed4 = ImageSize - ScanPosition >= 4 &&
                         readLittle32(Image + ScanPosition) == DataDescriptorSignature;
    const u64 start = u64(ScanPosition) + (signed4 ? 8 : 4);
    const u64 guess = start + (zip64 ? 16 : 8);
    const u64 other = start + (zip64 ? 8 : 16);
    const u64 next = headerAt(guess) || !headerAt(other) ? guess : other;
    ScanPosition = next > ImageSize ? ImageSize : static_cast<u32>(next);
}

bool CZipReader::skipUnreadableEntry(u32 headerStart, const core::stringc& name, const c8* why)
{
    core::stringc what = "entry \"";
    what += name;
    what += "\" ";
    what += why;
    reportDamage(what.c_str());
    core::stringc line = "Skipped archive entry \"";
    line += name;
    line += "\", which ";
    line += why;
    os::Printer::log(line.c_str(), ELL_ERROR);
    // The directory is sorted by header position: the next entry is the
    // first one past this header.
    const core::array<SZipCentralRecord>& directory = centralDirectory();
    for (u32 i = 0; i < directory.size(); ++i)
        if (directory[i].HeaderPosition > static_cast<s64>(headerStart))
        {
            ScanPosition = static_cast<u32>(directory[i].HeaderPosition);
            return ScanPosition < ImageSize;
        }
    return reportScanStop(headerStart, false);
}

bool CZipReader::scanEnded(u32 headerStart)
{
    const core::array<SZipCentralRecord>& directory = centralDirectory();
    for (u32 i = 0; i < directory.size(); ++i)
    {
        const s32 listed = directory[i].HeaderPosition;
        if (listed < static_cast<s64>(headerStart))
            continue;
        // The directory knows of an entry here or further on: this header is
        // damaged, and the scan goes on at the next entry the directory knows.
        const SZipCentralRecord& lost = directory[i];
        const core::stringc name(reinterpret_cast<const c8*>(Image + lost.NamePosition),
                                 lost.NameLength);
        reportDamage("an entry's header is damaged");
        core::stringc line = "Skipped archive entry \"";
        line += name;
        line += "\", whose header is damaged";
        os::Printer::log(line.c_str(), ELL_ERROR);
        for (u32 k = i; k < directory.size(); ++k)
            if (directory[k].HeaderPosition > static_cast<s64>(headerStart) &&
                static_cast<u32>(directory[k].HeaderPosition) < ImageSize)
            {
                ScanPosition = static_cast<u32>(directory[k].HeaderPosition);
                return true;
            }
        return false;
    }
    // Neither the archive's end nor its directory: the entries from here on
    // are lost, and a listing of those before would pass for the whole archive.
    if (headerStart < ImageSize &&
        (ImageSize - headerStart < 4 || !isDirectorySignature(readLittle32(Image + headerStart))))
        return reportScanStop(headerStart, true);
    return false;
}

bool CZipReader::reportScanStop(u32 headerStart, bool noHeader)
{
    const core::stringc at(headerStart);
    const core::stringc what =
        noHeader ? "no entry header at byte " + at + ", where the reading of its entries stops"
                 : "the reading of its entries stops at byte " + at;
    if (!DamageReported)
    {
        reportDamage(what.c_str());
        return false;
    }
    // Already named as damaged: still say from where on it is lost.
    core::stringc line = "Archive ";
    line += File->getFileName();
    line += ": ";
    line += what;
    os::Printer::log(line.c_str(), ELL_ERROR);
    return false;
}

const core::array<SZipCentralRecord>& CZipReader::centralDirectory()
{
    if (!CentralDirectoryRead)
    {
        CentralDirectoryRead = true;
        CentralDirectory = readZipDirectory(Image, ImageSize);
    }
    return CentralDirectory;
}

bool CZipReader::takeSizesFromCentralDirectory(u32 headerStart, SZipFileHeader& header)
{
    const core::array<SZipCentralRecord>& directory = centralDirectory();
    if (directory.empty())
        return false;
    SZipCentralRecord sought;
    sought.HeaderPosition = static_cast<s32>(headerStart);
    const s32 found = directory.binary_search(sought, 0, static_cast<s32>(directory.size()) - 1);
    if (found < 0)
        return false;
    const SZipCentralRecord& central = directory[static_cast<u32>(found)];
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
    // Encrypted bytes would reach the inflater or a loader as damage.
    if (entry.Header.Flags & FlagEncrypted)
    {
        os::Printer::log("Archive entry is encrypted, and encrypted entries are not read",
                         entry.SimpleName.c_str(), ELL_ERROR);
        return nullptr;
    }
    IReadFile* opened = nullptr;
    switch (entry.Header.Method)
    {
    case MethodStored:
        opened = openStored(entry);
        break;
    case MethodDeflated:
        opened = openDeflated(entry);
        break;
    default:
        os::Printer::log("file has unsupported compression method.", entry.SimpleName.c_str(),
                         ELL_ERROR);
        return nullptr;
    }
    // Which archive each file of a load came from, for whoever measures the load.
    if (opened && os::Printer::getLogLevel() == ELL_DEBUG)
    {
        core::stringc line = "Opened from ";
        line += File->getFileName();
        line += ": ";
        line += entry.FullName;
        os::Printer::log(line.c_str(), ELL_DEBUG);
    }
    return opened;
}

static bool matchesCrc(const u8* bytes, u32 size, u32 expected)
{
    return zipCrc32(bytes, size) == expected;
}

bool CZipReader::verifyStoredEntry(SZipFileEntry& entry)
{
    if (!matchesCrc(Image + entry.DataPosition, entry.Header.UncompressedSize, entry.Header.Crc32))
    {
        reportDamage("an entry's bytes fail their CRC-32 check");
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
        reportDamage("a stored entry's two sizes differ");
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
        reportDamage("an entry's size is more than its deflated bytes can hold");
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
    try
    {
        unpacked = new (EMH_DEFAULT) u8[size > 0 ? size : 1];
    }
    catch (const std::bad_alloc&)
    {
        os::Printer::log("Not enough memory for decompressing", name, ELL_ERROR);
        return nullptr;
    }
    // Inflated straight from the archive's bytes: nothing is read or copied first.
    if (!inflateRaw(Image + entry.DataPosition, packedSize, unpacked, size))
    {
        reportDamage("an entry's deflated bytes do not inflate to its size");
        os::Printer::log("Error decompressing", name, ELL_ERROR);
        delete[] unpacked;
        return nullptr;
    }
    // Inflate can finish on damaged input; only the CRC-32 tells the bytes are the stored ones.
    if (!entry.Verified && !matchesCrc(unpacked, size, entry.Header.Crc32))
    {
        reportDamage("an entry's bytes fail their CRC-32 check");
        os::Printer::log("Archive entry fails its CRC-32 check", name, ELL_ERROR);
        delete[] unpacked;
        return nullptr;
    }
    entry.Verified = true;
    return createMemoryReadFile(unpacked, static_cast<s32>(size), entry.FullName.c_str(), true);
}

} // namespace io
} // namespace irr

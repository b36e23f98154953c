/*
 * Packs entries into a ZIP archive in memory and puts it on disk only when the file would change.
 * encodeZip first checks and packs each entry in turn, appending its local header and data and
 * noting where they start. A second pass turns the kept sizes, checksums and offsets into the
 * central directory, and the end record closes the archive. The output holds no clock time, which
 * is what lets writeZipFile compare the new bytes with the old file.
 */
#include "ZipWriter.h"

#include "OutputFile.h"

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <set>

namespace writers
{

constexpr std::uint32_t LocalHeaderSignature = 0x04034B50;
constexpr std::uint32_t CentralHeaderSignature = 0x02014B50;
constexpr std::uint32_t EndRecordSignature = 0x06054B50;
constexpr std::uint16_t MethodStored = 0;
constexpr std::uint16_t MethodDeflated = 8;
constexpr std::uint16_t VersionStored = 10;
constexpr std::uint16_t VersionDeflated = 20;
// Made by a Unix tool, so that extractors keep the permissions below.
constexpr std::uint16_t VersionMadeBy = (3 << 8) | 20;
// For archives marked as made on Unix, the upper 16 bits of the external attributes hold the file
// mode.
constexpr std::uint32_t RegularFileReadable = 0100644u << 16;
// 1 January 1980, midnight: fixed, so that the same input gives the same bytes.
constexpr std::uint16_t FixedDosTime = 0;
// DOS dates pack the day into bits 0-4, the month into bits 5-8 and the years since 1980 above
// them, so this is 33.
constexpr std::uint16_t FixedDosDate = (1 << 5) | 1;
constexpr std::size_t LongestName = 1023;
// Also the bound on the archive as it grows. It keeps sizes and offsets within the 32-bit header
// fields and lets zlib take an entry in one call.
constexpr std::size_t LargestEntry = 0x7FFFFFFF;

// What the first pass leaves for the central directory. The bytes are dropped once they are in the
// archive; the other fields must last until the second pass.
struct PackedEntry
{
    std::uint16_t method;
    std::uint32_t crc;
    std::uint32_t size;
    std::uint32_t packedSize = 0;
    std::vector<std::uint8_t> bytes;
    std::uint32_t headerOffset = 0;
};

static void put16(std::vector<std::uint8_t>& out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

static void put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    put16(out, static_cast<std::uint16_t>(value));
    put16(out, static_cast<std::uint16_t>(value >> 16));
}

// zlib takes its length as a uInt, so longer data goes in pieces of at most 1 GiB, each continuing
// the running value. Empty data gives 0.
std::uint32_t zipCrc32(const std::vector<std::uint8_t>& data)
{
    uLong crc = crc32(0, nullptr, 0);
    std::size_t done = 0;
    while (done < data.size())
    {
        const uInt count = static_cast<uInt>(std::min<std::size_t>(data.size() - done, 1u << 30));
        crc = crc32(crc, data.data() + done, count);
        done += count;
    }
    return static_cast<std::uint32_t>(crc);
}

// "Sound/Door.WAV" becomes "door.wav". A name whose only slash is its first character keeps it,
// and only the letters A to Z are lowered, whatever the locale.
std::string zipSimpleName(const std::string& name)
{
    const std::size_t slash = name.find_last_of('/');
    std::string simple = slash == std::string::npos || slash == 0 ? name : name.substr(slash + 1);
    for (char& c : simple)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return simple;
}

static bool deflateRaw(const std::vector<std::uint8_t>& data, std::vector<std::uint8_t>& out)
{
    z_stream stream{};
    // Negative window bits ask for a raw deflate stream, without the zlib header and checksum, as
    // ZIP entries need.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        return false;
    // Room for the worst case lets a single deflate call with Z_FINISH complete the stream; the
    // vector is cut to the real length afterwards.
    out.resize(deflateBound(&stream, static_cast<uLong>(data.size())));
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return result == Z_STREAM_END;
}

static bool packEntry(const ZipEntry& entry, PackedEntry& packed, std::string& error)
{
    packed.crc = zipCrc32(entry.data);
    packed.size = static_cast<std::uint32_t>(entry.data.size());
    std::vector<std::uint8_t> deflated;
    if (entry.method != ZipMethod::Stored && !deflateRaw(entry.data, deflated))
    {
        error = "cannot deflate '" + entry.name + "'";
        return false;
    }
    // Smallest needs a strict gain: 100 bytes that deflate to 100 are stored, to 99 are deflated.
    // An empty entry is stored, as even an empty deflate stream takes some bytes.
    const bool deflate =
        entry.method == ZipMethod::Deflated ||
        (entry.method == ZipMethod::Smallest && deflated.size() < entry.data.size());
    packed.method = deflate ? MethodDeflated : MethodStored;
    packed.bytes = deflate ? std::move(deflated) : entry.data;
    packed.packedSize = static_cast<std::uint32_t>(packed.bytes.size());
    return true;
}

// The fields the local and the central header share, from the version
// needed to the name's length.
static void putSharedFields(std::vector<std::uint8_t>& out, const std::string& name,
                            const PackedEntry& packed)
{
    put16(out, packed.method == MethodDeflated ? VersionDeflated : VersionStored);
    put16(out, 0); // flags: sizes in the headers, no data descriptor
    put16(out, packed.method);
    put16(out, FixedDosTime);
    put16(out, FixedDosDate);
    put32(out, packed.crc);
    put32(out, packed.packedSize);
    put32(out, packed.size);
    put16(out, static_cast<std::uint16_t>(name.size()));
}

static void putLocalHeader(std::vector<std::uint8_t>& out, const std::string& name,
                           const PackedEntry& packed)
{
    put32(out, LocalHeaderSignature);
    putSharedFields(out, name, packed);
    put16(out, 0);
    out.insert(out.end(), name.begin(), name.end());
}

static void putCentralHeader(std::vector<std::uint8_t>& out, const std::string& name,
                             const PackedEntry& packed)
{
    put32(out, CentralHeaderSignature);
    put16(out, VersionMadeBy);
    putSharedFields(out, name, packed);
    put16(out, 0); // extra field
    put16(out, 0); // comment
    put16(out, 0); // disk
    put16(out, 0); // internal attributes
    put32(out, RegularFileReadable);
    put32(out, packed.headerOffset);
    out.insert(out.end(), name.begin(), name.end());
}

// A successful check records the simple name, so it must run just once per entry. "a/Door.wav" and
// "b/door.WAV" clash, since both become "door.wav".
static bool checkEntry(const ZipEntry& entry, std::set<std::string>& simpleNames,
                       std::string& error)
{
    if (entry.name.empty() || entry.name.size() > LongestName)
    {
        error = "bad entry name '" + entry.name + "'";
        return false;
    }
    if (entry.data.size() > LargestEntry)
    {
        error = "entry '" + entry.name + "' is too large";
        return false;
    }
    if (!simpleNames.insert(zipSimpleName(entry.name)).second)
    {
        error = "two entries are both found as '" + zipSimpleName(entry.name) + "'";
        return false;
    }
    return true;
}

// Past the count check, `out` is cleared and then filled as entries are packed, so after a failure
// it may hold part of an archive.
bool encodeZip(const std::vector<ZipEntry>& entries, std::vector<std::uint8_t>& out,
               std::string& error)
{
    // The end record has 16-bit fields for the count.
    if (entries.size() > 0xFFFF)
    {
        error = "too many entries";
        return false;
    }
    std::set<std::string> simpleNames;
    std::vector<PackedEntry> packed(entries.size());
    out.clear();
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        // The check comes first because packing narrows the entry's size to 32 bits.
        if (!checkEntry(entries[i], simpleNames, error) || !packEntry(entries[i], packed[i], error))
            return false;
        // The headers still to come are not counted here, but the directory adds at most 65535 *
        // (46 + 1023) bytes, about 70 MB, so offsets still fit in 32 bits.
        if (out.size() + packed[i].bytes.size() > LargestEntry)
        {
            error = "archive is too large";
            return false;
        }
        // Taken before the local header is appended, as the directory must point at its signature.
        // After a first entry with a 5-letter name and 10 packed bytes, the second starts at 30 +
        // 5 + 10 = 45.
        packed[i].headerOffset = static_cast<std::uint32_t>(out.size());
        putLocalHeader(out, entries[i].name, packed[i]);
        out.insert(out.end(), packed[i].bytes.begin(), packed[i].bytes.end());
        packed[i].bytes = {};
    }
    const std::uint32_t directoryOffset = static_cast<std::uint32_t>(out.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        putCentralHeader(out, entries[i].name, packed[i]);
    }
    // Measured before the end record is appended, which is not part of the directory.
    const std::uint32_t directorySize = static_cast<std::uint32_t>(out.size()) - directoryOffset;
    put32(out, EndRecordSignature);
    put16(out, 0);
    put16(out, 0);
    // Entries on this disk, then entries in all: the same number, as the archive is a single
    // volume.
    put16(out, static_cast<std::uint16_t>(entries.size()));
    put16(out, static_cast<std::uint16_t>(entries.size()));
    put32(out, directorySize);
    put32(out, directoryOffset);
    put16(out, 0);
    return true;
}

// Leaves the entry's method as the caller set it.
bool loadZipEntry(const std::string& path, const std::string& name, ZipEntry& entry,
                  std::string& error)
{
    entry.name = name;
    return readInputFile(path, LargestInputFile, entry.data, error);
}

bool writeZipFile(const std::vector<ZipEntry>& entries, const std::string& path, bool& written,
                  std::string& error)
{
    written = false;
    std::vector<std::uint8_t> bytes;
    if (!encodeZip(entries, bytes, error))
        return false;
    // True with `written` still false means that the file was already up to date.
    if (fileHolds(path, bytes))
        return true;
    if (!writeOutputFile(path, bytes, error))
        return false;
    written = true;
    return true;
}

} // namespace writers

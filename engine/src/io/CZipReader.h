// A mounted ZIP archive: its entry table, read once, and the opening of entries by name.
#pragma once

#include "IReferenceCounted.h"
#include "irrArray.h"
#include "irrString.h"
#include "zipDirectory.h"

namespace irr
{
namespace io
{

class IReadFile;

// The fixed 30 bytes of a local file header, decoded.
struct SZipFileHeader
{
    u32 Signature = 0;
    u16 VersionNeeded = 0;
    u16 Flags = 0;
    u16 Method = 0;
    u16 ModifiedTime = 0;
    u16 ModifiedDate = 0;
    u32 Crc32 = 0;
    u32 CompressedSize = 0;
    u32 UncompressedSize = 0;
    u16 NameLength = 0;
    u16 ExtraLength = 0;
};

struct SZipFileEntry
{
    core::stringc FullName;
    // Entries are sorted and found by this name.
    core::stringc SimpleName;
    core::stringc Folder;
    s32 DataPosition = 0;
    SZipFileHeader Header;
    // An entry's bytes are checked against its CRC-32 on the first open only:
    // the archive's bytes in memory, and so what they inflate to, never change.
    bool Verified = false;

    bool operator<(const SZipFileEntry& other) const { return SimpleName < other.SimpleName; }
    bool operator==(const SZipFileEntry& other) const { return SimpleName == other.SimpleName; }
};

class CZipReader : public virtual IReferenceCounted
{
public:
    // Takes the archive's bytes into memory at once (a file already in
    // memory is used in place) and reads the whole entry table; a null file
    // gives an archive without entries.
    CZipReader(IReadFile* file, bool ignoreCase, bool ignorePaths);
    ~CZipReader() override;

    virtual IReadFile* openFile(const c8* filename);

    // The index of the entry with the (normalised) name, or -1.
    s32 findFile(const c8* filename);
    IReadFile* openFile(s32 index);

    // False when the file does not begin like a ZIP archive.
    bool isValidArchive() const;

    u32 getEntryCount() const;
    const SZipFileEntry& getEntry(u32 index) const;

protected:
    bool scanLocalHeader();
    void extractFilename(SZipFileEntry* entry);
    void deletePathFromFilename(core::stringc& filename) const;

    // The archive's bytes, a memory read file; every entry is read from it.
    IReadFile* File;
    bool IgnoreCase;
    bool IgnorePaths;
    core::array<SZipFileEntry> FileList;

private:
    bool startsLikeZip() const;
    const core::array<SZipCentralRecord>& centralDirectory();
    bool takeSizesFromCentralDirectory(u32 headerStart, SZipFileHeader& header);
    void skipDataDescriptor(bool zip64);
    // Passes over an entry that cannot be read to the next one the central
    // directory knows of; false when there is none.
    bool skipUnreadableEntry(u32 headerStart, const core::stringc& name, const c8* why);
    // The scan met no entry header: the end, unless the directory knows of
    // entries further on.
    bool scanEnded(u32 headerStart);
    // Says where the scan stops short of the archive's end or directory,
    // and why when no entry header is there; false, to end the scan.
    bool reportScanStop(u32 headerStart, bool noHeader);
    // Says once, before any entry's own line, which archive is damaged and how.
    void reportDamage(const c8* what);
    bool verifyStoredEntry(SZipFileEntry& entry);
    IReadFile* openStored(SZipFileEntry& entry);
    IReadFile* openDeflated(SZipFileEntry& entry);

    const u8* Image = nullptr;
    u32 ImageSize = 0;
    u32 ScanPosition = 0;
    bool ValidArchive = false;
    bool CentralDirectoryRead = false;
    bool DamageReported = false;
    core::array<SZipCentralRecord> CentralDirectory;
};

} // namespace io
} // namespace irr

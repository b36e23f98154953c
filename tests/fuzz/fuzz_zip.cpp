// links: engine_io
// Any bytes mounted as a ZIP archive: every entry opens or fails cleanly.
#include "IFileArchive.h"
#include "IReadFile.h"

#include <cstddef>
#include <cstdint>

// Mounts the input as an archive and reads up to 64 entries to their end, trapping when the bytes
// read differ from the stated size. A further read from the middle tries seeking.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace irr;
    if (size > (1 << 20))
        return 0;
    io::IReadFile* file = io::createMemoryReadFile(data, static_cast<s32>(size), "fuzz.pak", false);
    io::IFileArchive* archive = io::createZipFileArchive(file, true, true);
    // The archive keeps its own reference, so dropping this one here serves both the failed and
    // the successful mount.
    file->drop();
    if (!archive)
        return 0;
    u8 chunk[512];
    for (u32 i = 0; i < archive->getEntryCount() && i < 64; ++i)
    {
        io::IReadFile* entry = archive->openEntry(i);
        if (!entry)
            continue;
        s32 total = 0;
        for (s32 count; (count = entry->read(chunk, sizeof(chunk))) > 0;)
            total += count;
        if (total != entry->getSize())
            __builtin_trap();
        entry->seek(entry->getSize() / 2);
        entry->read(chunk, sizeof(chunk));
        entry->drop();
    }
    archive->drop();
    return 0;
}

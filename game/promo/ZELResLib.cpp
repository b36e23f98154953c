/*
 * Loads numbered entries from a library file through three layers: a reader over a C file, a
 * stream that assembles little-endian numbers, and the library that knows where each entry lies.
 * Opening the library reads the header, which leaves the stream at the end of the offset table;
 * reading an entry then only moves forward from there. Each layer owns the one beneath it, so
 * deleting the library also closes the file.
 */
#include "ZELResLib.h"

#include "ZELFiles.h"

#include <cstdio>

ZELIFileReadI::~ZELIFileReadI()
{
    if (m_file != nullptr)
        std::fclose(m_file);
}

ZELIFileReadI* ZELIFileReadI::Open(const char* path)
{
    std::FILE* file = path != nullptr ? std::fopen(path, "rb") : nullptr;
    if (file == nullptr)
    {
        std::printf("file open err");
        std::fflush(stdout);
        return nullptr;
    }
    auto* reader = new ZELIFileReadI();
    reader->m_file = file;
    reader->m_size = zel::bytesLeft(file);
    return reader;
}

int ZELIFileReadI::Skip(int count)
{
    // Zero and negative counts are ignored, so the stream cannot be moved back through here.
    if (count > 0 && m_file != nullptr)
        std::fseek(m_file, count, SEEK_CUR);
    return 0;
}

int ZELIFileReadI::Read(void* buffer, int size)
{
    if (m_file == nullptr || size <= 0)
        return 0;
    return static_cast<int>(std::fread(buffer, 1, static_cast<std::size_t>(size), m_file));
}

void ZELIFileReadI::Close()
{
    if (m_file != nullptr)
        std::fclose(m_file);
    // The destructor closes any file still held, so without this reset it would be closed twice.
    m_file = nullptr;
    ZELIResourceReadI::Close();
}

ZELLZMAFile* ZELLZMAFile::Open(const char* path)
{
    ZELIFileReadI* reader = ZELIFileReadI::Open(path);
    if (reader == nullptr)
        return nullptr;
    return new ZELLZMAFile(std::unique_ptr<ZELIFileReadI>(reader));
}

void ZELLZMAFile::Close(ZELLZMAFile*& stream)
{
    delete stream;
    stream = nullptr;
}

bool ZELLZMAFile::read(void* buffer, int size)
{
    return m_reader->Read(buffer, size) == size;
}

void ZELLZMAFile::skip(int count)
{
    m_reader->Skip(count);
}

bool ZELLZMAFile::readShort(std::int16_t& value)
{
    std::uint8_t bytes[2];
    if (!read(bytes, 2))
        return false;
    // Low byte first: the bytes 34 12 (hex) give 0x1234, and FF FF gives -1.
    value = static_cast<std::int16_t>(bytes[0] | bytes[1] << 8);
    return true;
}

bool ZELLZMAFile::readInt(std::int32_t& value)
{
    std::uint8_t bytes[4];
    if (!read(bytes, 4))
        return false;
    // The bytes are widened to unsigned before the shifts, since a top byte of 0x80 or more
    // shifted by 24 would overflow a signed int.
    value = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
        static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24);
    return true;
}

int ZELResLibHeader::LoadHeader(ZELLZMAFile* stream, int base)
{
    if (stream == nullptr)
        return -1;
    std::int16_t stored = 0;
    if (!stream->readShort(stored) || stored <= 0)
        return -2;
    // The data starts behind the count and the table: with 3 offsets and a base of 0 that is 2 + 4
    // * 3 = 14, so a stored offset of 0 becomes 14.
    base += 2 + 4 * stored;
    offsets.assign(static_cast<std::size_t>(stored), 0);
    const long size = stream->size();
    for (int i = 0; i < stored; ++i)
    {
        std::int32_t offset = 0;
        if (!stream->readInt(offset))
            return -3;
        const long absolute = static_cast<long>(offset) + base;
        // Entries run from one offset to the next: offsets that fall or leave
        // the file would make an entry of negative or unreadable size.
        if (offset < 0 || absolute > size || (i > 0 && absolute < offsets[i - 1]))
        {
            zel::logError("resource library: offset %d of entry %d is outside the data", offset, i);
            return -3;
        }
        offsets[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(absolute);
    }
    count = stored;
    return base;
}

ZELResLib::~ZELResLib()
{
    ZELLZMAFile::Close(m_stream);
}

ZELResLib* ZELResLib::Open(const char* path)
{
    ZELLZMAFile* stream = ZELLZMAFile::Open(path);
    if (stream == nullptr)
        return nullptr;
    auto* library = new ZELResLib();
    library->m_stream = stream;
    const int base = library->m_header.LoadHeader(stream, 0);
    library->m_position = base;
    if (base < 0)
    {
        zel::logError("resource library %s: the header is malformed", path);
        delete library;
        return nullptr;
    }
    return library;
}

void ZELResLib::Close(ZELResLib*& library)
{
    delete library;
    library = nullptr;
}

int ZELResLib::entrySize(int index) const
{
    // The last offset is only the end mark: with a count of 3, entries 0 and 1 have a size and
    // index 2 has none.
    if (index < 0 || index + 1 >= m_header.count)
        return -1;
    return m_header.offsets[static_cast<std::size_t>(index) + 1] -
           m_header.offsets[static_cast<std::size_t>(index)];
}

bool ZELResLib::ReadFile(std::vector<std::uint8_t>& buffer, int index)
{
    const int size = entrySize(index);
    // Entries are read forward only: an earlier one has been passed.
    if (size < 0 || index < m_next)
    {
        zel::logError("resource library: entry %d cannot be read", index);
        return false;
    }
    const long start = m_header.offsets[static_cast<std::size_t>(index)];
    // Passes over entries the caller left out: standing at 14 with the entry at 50, it skips 36
    // bytes.
    if (start > m_position)
        m_stream->skip(static_cast<int>(start - m_position));
    buffer.assign(static_cast<std::size_t>(size), 0);
    // Both marks move before the read, so an entry that came up short counts as passed and cannot
    // be asked for again.
    m_next = index + 1;
    m_position = start + size;
    return m_stream->read(buffer.data(), size);
}

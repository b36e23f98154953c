// The resource library: a signed 16-bit entry count, that many signed 32-bit
// offsets counted from the end of the table, then the entries' data; read in
// increasing entry order.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

class ZELIResourceReadI
{
public:
    virtual ~ZELIResourceReadI() = default;
    virtual int Skip(int /*count*/) { return 0; }
    virtual int FetchData() { return 0; }
    virtual int Read(void* buffer, int size) = 0;
    virtual void Release() {}
    virtual void Close() { Release(); }
};

class ZELIFileReadI : public ZELIResourceReadI
{
public:
    ~ZELIFileReadI() override;
    // Null, after "file open err", when the path does not open.
    static ZELIFileReadI* Open(const char* path);
    int Skip(int count) override;
    // The bytes read; fewer at the end of the file.
    int Read(void* buffer, int size) override;
    void Close() override;
    // The file's size in bytes.
    long Size() const { return m_size; }

private:
    std::FILE* m_file = nullptr;
    long m_size = 0;
};

// A stream over one reader, with little-endian numbers.
class ZELLZMAFile
{
public:
    static ZELLZMAFile* Open(const char* path);
    static void Close(ZELLZMAFile*& stream);
    // False when fewer bytes than asked were there.
    bool read(void* buffer, int size);
    void skip(int count);
    bool readShort(std::int16_t& value);
    bool readInt(std::int32_t& value);
    long size() const { return m_reader->Size(); }

private:
    explicit ZELLZMAFile(std::unique_ptr<ZELIFileReadI> reader) : m_reader(std::move(reader)) {}
    std::unique_ptr<ZELIFileReadI> m_reader;
};

struct ZELResLibHeader
{
    // Absolute file offsets of the entries, and the end of the last one.
    std::vector<std::int32_t> offsets;
    int count = 0;
    // The data's base; -1 without a stream, -2 for a count of 0 or less, -3
    // for offsets that do not rise within the file.
    int LoadHeader(ZELLZMAFile* stream, int base);
};

class ZELResLib
{
public:
    ~ZELResLib();
    static ZELResLib* Open(const char* path);
    static void Close(ZELResLib*& library);
    // Entries in the file: the count less the end mark.
    int entryCount() const { return m_header.count - 1; }
    // Bytes of an entry; -1 for an index outside the library.
    int entrySize(int index) const;
    // Reads entry `index` into the bytes; false for an index outside the
    // library, one before the next in stream order, or a short read.
    bool ReadFile(std::vector<std::uint8_t>& buffer, int index);

private:
    ZELLZMAFile* m_stream = nullptr;
    ZELResLibHeader m_header;
    int m_next = 0;
    // Where the stream stands: the end of the table, then each entry's end.
    long m_position = 0;
};

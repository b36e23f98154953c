// Reads a ".mis" music file block by block. The file belongs to the caller.
#pragma once

#include "irrTypes.h"

#include <cstdio>
#include <string>
#include <utility>

class CPcmStream
{
public:
    // `name` is the file's path, for the lines that tell of a damaged file.
    explicit CPcmStream(std::FILE* file, std::string name = "")
        : m_file(file), m_name(std::move(name))
    {
    }
    ~CPcmStream() { Unload(); }
    CPcmStream(const CPcmStream&) = delete;
    CPcmStream& operator=(const CPcmStream&) = delete;

    // Reads and checks the header; false without a file or for a header the
    // stream cannot play or a file with no samples after it (logged). Data cut short of what its
    // chunk claims is played as far as it goes, after one line that names the file.
    bool Load(irr::s32 startOffset, irr::s32 = 0, irr::s32 = 0, irr::s32 = 0);
    void GoTo(irr::s32 offset) { m_readPosition = m_dataStart + offset; }
    // Up to `length` bytes into the cleared block; with `wrap`, a read at the
    // end starts again at the data start. The count read, 0 at the end.
    irr::s32 LoadBuffer(irr::u8* block, irr::s32 length, bool wrap);
    void Unload();

    irr::s32 getChannels() const { return m_channels; }
    irr::s32 getSampleRate() const { return m_sampleRate; }
    irr::s32 getByteRate() const { return m_byteRate; }
    irr::s32 getReadPosition() const { return m_readPosition; }
    irr::s32 getDataStart() const { return m_dataStart; }

private:
    irr::s32 readAt(irr::u8* block, irr::s32 length);
    // The file's length in bytes; -1 when it cannot be told.
    long fileLength();

    irr::s32 m_channels = 0;
    irr::s32 m_sampleRate = 0;
    irr::s32 m_byteRate = 0;
    irr::s32 m_readPosition = 0;
    irr::s32 m_dataStart = 0;
    std::FILE* m_file;
    std::string m_name;
};

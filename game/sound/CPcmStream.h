// Reads a ".mis" music file block by block. The file belongs to the caller.
#pragma once

#include "irrTypes.h"

#include <cstdio>

class CPcmStream
{
public:
    explicit CPcmStream(std::FILE* file) : m_file(file) {}
    ~CPcmStream() { Unload(); }
    CPcmStream(const CPcmStream&) = delete;
    CPcmStream& operator=(const CPcmStream&) = delete;

    // Reads and checks the header; false without a file or for a header the
    // stream cannot play (logged).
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

    irr::s32 m_channels = 0;
    irr::s32 m_sampleRate = 0;
    irr::s32 m_byteRate = 0;
    irr::s32 m_readPosition = 0;
    irr::s32 m_dataStart = 0;
    std::FILE* m_file;
};

/*
 * Streams samples from an open file in blocks. Load checks the header through readMusicHeader and
 * sets the data start and read position; LoadBuffer then reads from that position and moves it on.
 * Load has to succeed first, or the header's own bytes would be read as samples.
 */
#include "CPcmStream.h"

#include "MusicHeader.h"

#include <cstring>

bool CPcmStream::Load(irr::s32 startOffset, irr::s32, irr::s32, irr::s32)
{
    if (m_file == nullptr)
        return false;
    irr::u8 bytes[kMusicHeaderMaxSize] = {};
    std::size_t size = 0;
    if (std::fseek(m_file, 0, SEEK_SET) == 0)
        size = std::fread(bytes, 1, sizeof(bytes), m_file);
    MusicHeader header;
    const char* reason = "";
    if (!readMusicHeader(bytes, size, header, reason))
    {
        std::printf("Cannot play the music file %s: %s\n", m_name.c_str(), reason);
        Unload();
        return false;
    }
    // A file cut short used to play what it held and loop early without a word.
    const long length = fileLength();
    // With a 44-byte header, a file of 1044 bytes holds 1000 sample bytes. An unknown length gives
    // -1, which skips both checks below.
    const long held = length < 0 ? -1 : length - header.dataStart;
    // A header alone fills no buffer: such a track would count as playing
    // for ever and never be heard.
    if (held == 0)
    {
        std::printf("Cannot play the music file %s: it holds no samples\n", m_name.c_str());
        Unload();
        return false;
    }
    if (held >= 0 && header.dataSize > static_cast<unsigned long>(held))
        std::printf("The music file %s is cut short: its data chunk claims %u bytes and the "
                    "file holds %ld; playing what is there\n",
                    m_name.c_str(), header.dataSize, held);
    m_channels = header.channels;
    m_sampleRate = header.sampleRate;
    m_byteRate = header.byteRate;
    m_dataStart = header.dataStart;
    // The offset counts from the first sample: 100 after a 44-byte header means file position 144.
    m_readPosition = startOffset + header.dataStart;
    return true;
}

long CPcmStream::fileLength()
{
    if (std::fseek(m_file, 0, SEEK_END) != 0)
        return -1;
    return std::ftell(m_file);
}

irr::s32 CPcmStream::readAt(irr::u8* block, irr::s32 length)
{
    // Seeks every time, since fileLength leaves the file at its end. A failed seek looks the same
    // to the caller as the end of the data.
    if (std::fseek(m_file, m_readPosition, SEEK_SET) != 0)
        return 0;
    const std::size_t read = std::fread(block, 1, static_cast<std::size_t>(length), m_file);
    return static_cast<irr::s32>(read);
}

irr::s32 CPcmStream::LoadBuffer(irr::u8* block, irr::s32 length, bool wrap)
{
    if (m_file == nullptr || block == nullptr || length <= 0)
        return 0;
    std::memset(block, 0, static_cast<std::size_t>(length));
    irr::s32 read = readAt(block, length);
    // Only an empty read wraps. A short last block is returned with zeros behind it, and the next
    // call starts over at the data start.
    if (read == 0 && wrap)
    {
        m_readPosition = m_dataStart;
        read = readAt(block, length);
    }
    m_readPosition += read;
    return read;
}

void CPcmStream::Unload()
{
    m_channels = 0;
    m_sampleRate = 0;
    m_byteRate = 0;
}

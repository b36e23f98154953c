/*
 * Decodes the header at fixed offsets and accepts only mono or stereo 16-bit samples at a bounded
 * rate. The format chunk's size is settled first because it decides where the data size and the
 * samples lie.
 */
#include "MusicHeader.h"

static irr::u32 read32(const irr::u8* p)
{
    return static_cast<irr::u32>(p[0]) | (static_cast<irr::u32>(p[1]) << 8) |
           (static_cast<irr::u32>(p[2]) << 16) | (static_cast<irr::u32>(p[3]) << 24);
}

static irr::s16 read16(const irr::u8* p)
{
    // The bytes 02 00 give 2, while FF FF gives -1 and later fails the channel check.
    return static_cast<irr::s16>(p[0] | (p[1] << 8));
}

bool readMusicHeader(const irr::u8* bytes, std::size_t size, MusicHeader& header,
                     const char*& reason)
{
    // Fields are filled in as the checks go on, so after a false return the header may be half
    // set.
    header = MusicHeader();
    if (bytes == nullptr || size < 44)
    {
        reason = "the header is cut short";
        return false;
    }
    header.formatChunkSize = read32(bytes + 16);
    // The block that streams one second is sized from these fields: an
    // unchecked value would size an allocation from anything in the file.
    if (header.formatChunkSize != 16 && header.formatChunkSize != 18)
    {
        reason = "the format chunk is neither 16 nor 18 bytes";
        return false;
    }
    header.dataStart = header.formatChunkSize == 18 ? 46 : 44;
    if (size < static_cast<std::size_t>(header.dataStart))
    {
        reason = "the header is cut short";
        return false;
    }
    // The size is in the four bytes before the samples: offset 40 for a start of 44, and 42 for
    // 46.
    header.dataSize = read32(bytes + header.dataStart - 4);
    header.channels = read16(bytes + 22);
    const auto rate = static_cast<irr::s32>(read32(bytes + 24));
    header.byteRate = static_cast<irr::s32>(read32(bytes + 28));
    header.sampleRate = rate == -1 ? 44100 : rate;
    if (header.channels != 1 && header.channels != 2)
    {
        reason = "the channel count is neither 1 nor 2";
        return false;
    }
    if (header.sampleRate < 8000 || header.sampleRate > 96000)
    {
        reason = "the sample rate is outside 8000 to 96000";
        return false;
    }
    // 44100 Hz in stereo needs 44100 * 2 * 2 = 176400. The range checks above keep this product
    // far from overflow.
    if (header.byteRate != header.sampleRate * header.channels * 2)
    {
        reason = "the byte rate does not match 16-bit samples";
        return false;
    }
    return true;
}

/*
 * Turns the bytes of a RIFF/WAVE file into a format description and a pointer to its samples.
 * parseWave checks the file header and walks the chunks, and describe translates the format chunk,
 * asking formatTag for the effective tag. Nothing is copied: the data pointer leads into the
 * caller's buffer, which must outlive the contents.
 */
#include "WaveParser.h"

#include <cstring>

namespace sound
{

static std::uint16_t read16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

static std::uint32_t read32(const std::uint8_t* p)
{
    // Built byte by byte, so neither alignment nor the host's byte order matters: 44 AC 00 00
    // reads as 44100. The casts keep the top byte's shift out of signed arithmetic.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

static constexpr std::uint16_t kTagPCM = 1;
static constexpr std::uint16_t kTagFloat = 3;
static constexpr std::uint16_t kTagExtensible = 0xFFFE;

// The format tag, with an extensible chunk's sub-format in its place.
static std::uint16_t formatTag(const std::uint8_t* chunk, std::uint32_t size)
{
    const std::uint16_t tag = read16(chunk);
    if (tag != kTagExtensible)
        return tag;
    // cbSize, valid bits, channel mask, then the sub-format GUID.
    if (size < 40 || read16(chunk + 16) < 22)
        return tag;
    // The first two bytes of the sub-format GUID hold the plain tag, 1 for PCM or 3 for float. The
    // size test above must come first, as a 16-byte chunk ends before these fields.
    return read16(chunk + 24);
}

// Reads up to byte 15 of the chunk, so the caller must have checked that it holds at least 16
// bytes.
static AudioStreamDescription describe(const std::uint8_t* chunk, std::uint32_t size)
{
    AudioStreamDescription format;
    const std::uint16_t tag = formatTag(chunk, size);
    const std::uint16_t channels = read16(chunk + 2);
    const std::uint32_t rate = read32(chunk + 4);
    const std::uint16_t blockAlign = read16(chunk + 12);
    const std::uint16_t bits = read16(chunk + 14);
    format.sampleRate = rate;
    format.channelsPerFrame = channels;
    format.bitsPerChannel = bits;
    format.bytesPerFrame = blockAlign;
    format.bytesPerPacket = blockAlign;
    format.framesPerPacket = 1;
    if (tag == kTagPCM)
    {
        format.formatID = kAudioFormatLinearPCM;
        // 8-bit WAVE samples are unsigned.
        format.formatFlags = kFormatFlagIsPacked | (bits > 8 ? kFormatFlagIsSignedInteger : 0u);
    }
    else if (tag == kTagFloat)
    {
        format.formatID = kAudioFormatLinearPCM;
        format.formatFlags = kFormatFlagIsPacked | kFormatFlagIsFloat;
    }
    else
    {
        // A 16-bit tag cannot equal kAudioFormatLinearPCM, so isNativeLinearPCM refuses these
        // layouts.
        format.formatID = tag;
    }
    return format;
}

bool parseWave(const void* bytes, std::size_t size, WaveContents& contents, const char*& reason)
{
    contents = WaveContents();
    const auto* file = static_cast<const std::uint8_t*>(bytes);
    if (file == nullptr || size < 12 || std::memcmp(file, "RIFF", 4) != 0 ||
        std::memcmp(file + 8, "WAVE", 4) != 0)
    {
        reason = "not a RIFF/WAVE file";
        return false;
    }
    bool haveFormat = false;
    bool haveData = false;
    std::size_t offset = 12;
    while (offset + 8 <= size && !(haveFormat && haveData))
    {
        const std::uint8_t* header = file + offset;
        const std::uint32_t chunkSize = read32(header + 4);
        const std::size_t body = offset + 8;
        // The loop condition guarantees body <= size, so the subtraction cannot wrap, whereas body
        // + chunkSize could where size_t has 32 bits.
        if (chunkSize > size - body)
        {
            reason = "a chunk runs past the end of the file";
            return false;
        }
        if (std::memcmp(header, "fmt ", 4) == 0)
        {
            if (chunkSize < 16)
            {
                reason = "the format chunk is shorter than 16 bytes";
                return false;
            }
            contents.format = describe(file + body, chunkSize);
            haveFormat = true;
        }
        else if (std::memcmp(header, "data", 4) == 0)
        {
            contents.data = file + body;
            contents.dataBytes = chunkSize;
            haveData = true;
        }
        // Chunks start on even offsets: a body at 20 with 5 bytes is followed by a pad byte, and
        // the next header is at 26.
        offset = body + chunkSize + (chunkSize & 1u);
    }
    if (!haveFormat || !haveData)
    {
        reason = haveFormat ? "no data chunk" : "no format chunk";
        contents = WaveContents();
        return false;
    }
    return true;
}

bool isNativeLinearPCM(const AudioStreamDescription& format)
{
    // Neither signedness nor bit depth is tested, so unsigned 8-bit PCM passes as well; float is
    // refused although it shares the linear PCM id.
    return format.formatID == kAudioFormatLinearPCM &&
           (format.formatFlags & (kFormatFlagIsBigEndian | kFormatFlagIsFloat)) == 0;
}

} // namespace sound

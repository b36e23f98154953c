/*
 * Builds a whole WAVE file in memory, byte by byte in little-endian order whatever the host's own
 * order: RIFF header, format chunk, then samples.
 */
#include "WaveWriter.h"

namespace writers
{

static void put16(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

static void put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

static void putTag(std::vector<std::uint8_t>& out, const char* tag)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(tag[i]));
}

std::vector<std::uint8_t> makeWaveFile(const std::vector<std::int16_t>& samples,
                                       const WaveLayout& layout)
{
    const std::uint32_t bytesPerSample = layout.bitsPerSample / 8;
    const auto dataSize = static_cast<std::uint32_t>(samples.size() * bytesPerSample);
    const std::uint32_t blockAlign = layout.channels * bytesPerSample;
    std::vector<std::uint8_t> out;
    // With an 18-byte format chunk the headers take 12 + 8 + 18 + 8 = 46 bytes, so neither layout
    // makes the vector grow.
    out.reserve(46 + dataSize);
    putTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field: 100 mono 16-bit samples give 4 + 8 + 16
    // + 8 + 200 = 236 in a 244-byte file.
    put32(out, 4 + 8 + layout.formatChunkSize + 8 + dataSize);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, layout.formatChunkSize);
    put16(out, 1);
    put16(out, layout.channels);
    put32(out, layout.sampleRate);
    put32(out, layout.sampleRate * blockAlign);
    put16(out, blockAlign);
    put16(out, layout.bitsPerSample);
    for (std::uint32_t extra = 16; extra < layout.formatChunkSize; ++extra)
        out.push_back(0);
    putTag(out, "data");
    put32(out, dataSize);
    for (const std::int16_t sample : samples)
    {
        // 8-bit WAVE samples are unsigned around 128: -32768 becomes 0, 0 becomes 128 and 32767
        // becomes 255.
        if (bytesPerSample == 1)
            out.push_back(static_cast<std::uint8_t>((sample >> 8) + 128));
        else
            put16(out, static_cast<std::uint16_t>(sample));
    }
    return out;
}

} // namespace writers

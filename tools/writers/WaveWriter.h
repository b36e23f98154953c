// Writers of the game's sound files: RIFF/WAVE effects and ".mis" music
// (16-bit PCM behind a WAVE header).
#pragma once

#include <cstdint>
#include <vector>

namespace writers
{

struct WaveLayout
{
    std::uint16_t channels = 1;
    std::uint32_t sampleRate = 22050;
    std::uint16_t bitsPerSample = 16;
    // 16, or 18 with two extra bytes after the format fields.
    std::uint32_t formatChunkSize = 16;
};

// Interleaved signed 16-bit samples as a whole WAVE file; at 8 bits each
// sample is converted to unsigned 8-bit.
std::vector<std::uint8_t> makeWaveFile(const std::vector<std::int16_t>& samples,
                                       const WaveLayout& layout);

} // namespace writers

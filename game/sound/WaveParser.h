// The audio file stream parser of the sample engine: a RIFF/WAVE reader over
// a whole sound file in memory. It decodes nothing; it finds the format and
// the audio data and describes them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sound
{

// Flags of a stream description.
inline constexpr std::uint32_t kFormatFlagIsFloat = 1u << 0;
inline constexpr std::uint32_t kFormatFlagIsBigEndian = 1u << 1;
inline constexpr std::uint32_t kFormatFlagIsSignedInteger = 1u << 2;
inline constexpr std::uint32_t kFormatFlagIsPacked = 1u << 3;
// The format id of linear PCM; other layouts carry their WAVE format tag.
inline constexpr std::uint32_t kAudioFormatLinearPCM = 0x6C70636Du; // "lpcm"

// What the parser announces of the stream's layout (40 bytes).
struct AudioStreamDescription
{
    double sampleRate = 0.0;
    std::uint32_t formatID = 0;
    std::uint32_t formatFlags = 0;
    std::uint32_t bytesPerPacket = 0;
    std::uint32_t framesPerPacket = 0;
    std::uint32_t bytesPerFrame = 0;
    std::uint32_t channelsPerFrame = 0;
    std::uint32_t bitsPerChannel = 0;
    std::uint32_t reserved = 0;
};
static_assert(sizeof(AudioStreamDescription) == 40);

struct WaveContents
{
    AudioStreamDescription format;
    // Inside the parsed bytes.
    const std::uint8_t* data = nullptr;
    std::uint32_t dataBytes = 0;
};

// Finds the format and data chunks in any order, skipping others (odd sizes
// are padded). False, with a reason, when the bytes are not a whole wave
// file: nothing is ever read beyond `size`.
bool parseWave(const void* bytes, std::size_t size, WaveContents& contents, const char*& reason);

// Native-endian integer linear PCM, the only layout the engine takes above
// 8 bits.
bool isNativeLinearPCM(const AudioStreamDescription& format);

} // namespace sound

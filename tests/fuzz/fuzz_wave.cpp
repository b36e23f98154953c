// links: game_sound
// Fuzzes the effects' RIFF/WAVE reader with arbitrary file bytes.
#include "sound/WaveParser.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    sound::WaveContents wave;
    const char* reason = "";
    if (!sound::parseWave(data, size, wave, reason))
        return 0;
    // Every announced byte must lie inside the input.
    volatile std::uint8_t sum = 0;
    for (std::uint32_t i = 0; i < wave.dataBytes; ++i)
        sum = static_cast<std::uint8_t>(sum + wave.data[i]);
    (void)sum;
    return 0;
}

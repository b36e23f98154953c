// links: game_sound
// Fuzzes the music file's header reader and the block reader behind it.
#include "sound/CPcmStream.h"
#include "sound/MusicHeader.h"

#include <cstdint>
#include <cstdio>
#include <vector>

// Runs the header reader on the raw bytes, then opens the same bytes as a file and, if the stream
// loads, asks for three blocks.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    MusicHeader header;
    const char* reason = "";
    readMusicHeader(data, size, header, reason);
    if (size == 0)
        return 0;
    std::FILE* file = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    if (file == nullptr)
        return 0;
    CPcmStream stream(file);
    if (stream.Load(0))
    {
        // Sized by the same byte rate that each LoadBuffer call below passes as its length.
        std::vector<irr::u8> block(static_cast<std::size_t>(stream.getByteRate()));
        for (int read = 0; read < 3; ++read)
            stream.LoadBuffer(block.data(), stream.getByteRate(), true);
    }
    std::fclose(file);
    return 0;
}

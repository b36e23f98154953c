// links: engine_video
// The native texture reader and the PVRTC decoder on arbitrary bytes.
#include "../../engine/src/video/CPVRTCDecoder.h"
#include "../../engine/src/video/nativeTextureFile.h"

#include <cstddef>
#include <cstdint>
#include <vector>

using namespace irr;
using namespace irr::video;

// Reads the input as a native texture and, if its format is compressed, decodes each level to
// RGBA; refused or uncompressed input ends the run early.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SNativeTexture texture;
    const c8* error = nullptr;
    if (!readNativeTexture(data, size, 256, texture, error))
        return 0;
    if (!texture.Format->Compressed)
        return 0;
    std::vector<u8> rgba;
    for (const SNativeLevel& level : texture.Levels)
    {
        // Four bytes a pixel, so an 8 by 4 level needs 128; the decoder gets only a bare pointer.
        rgba.resize(std::size_t(level.Width) * level.Height * 4);
        CPVRTCDecoder(level.Width, level.Height, texture.Format->Type == PVR_PIXEL_TYPE_PVRTC_2BPP)
            .decode(texture.Data + level.Offset, level.Size, texture.Alpha, rgba.data());
    }
    return 0;
}

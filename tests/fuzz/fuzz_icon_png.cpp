// links: platform
// The platform's PNG reader (the window's icon) on arbitrary bytes: no read
// outside a buffer, no allocation beyond the size limit.
#include "platform/Screenshot.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<irr::u8> bytes(data, data + size);
    std::vector<irr::u8> rgba;
    irr::s32 width = 0, height = 0;
    std::string error;
    if (platform::decodePng(bytes, rgba, width, height, error))
    {
        if (width <= 0 || height <= 0 || width > 4096 || height > 4096 ||
            rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
            __builtin_trap();
    }
    else if (error.empty())
    {
        __builtin_trap();
    }
    return 0;
}

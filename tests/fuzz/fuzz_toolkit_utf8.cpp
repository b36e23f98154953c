// links: platform
// Fuzzes the view toolkit's UTF-8 decoder with arbitrary text bytes (texts
// come from downloaded packs): it must never read past the end, and what it
// decodes must encode and decode back to itself.
#include "platform/toolkit/Utf8.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::u32string decoded = toolkit::decodeUtf8(bytes);
    if (decoded.size() > size)
        std::abort();
    const std::string encoded = toolkit::encodeUtf8(decoded);
    if (toolkit::decodeUtf8(encoded) != decoded)
        std::abort();
    return 0;
}

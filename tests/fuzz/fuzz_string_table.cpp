// links: game_ui game_shell engine
// The string table reader over arbitrary bytes.
#include "ui/Text.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<UTF16String> strings;
    if (parseStringTable(data, size, "fuzz.EN.bin", strings))
        for (const UTF16String& text : strings)
            if (text.size() > 2047 || text.find(irr::u16{0}) != UTF16String::npos)
                __builtin_trap();
    return 0;
}

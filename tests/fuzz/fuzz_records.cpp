// links: game_base engine_core engine_io
// The binary record reader and the fixed-buffer text conversions over arbitrary bytes.
#include "IReadFile.h"
#include "base/Json.h"
#include "base/JsonRecords.h"
#include "base/utils.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    irr::io::IReadFile* file =
        irr::io::createMemoryReadFile(data, static_cast<irr::s32>(size), "fuzz.json", false);
    if (file != nullptr)
    {
        Json reader(file);
        file->drop();
        json::MAINMENU menu{};
        json::SPLASH splash{};
        json::FIELD field{};
        json::KEYBOARDLAYOUT_LITE keyboard{};
        reader.read(menu);
        reader.read(splash);
        reader.read(field);
        reader.read(keyboard);
    }

    // Narrow text to 16-bit and back, through buffers smaller than the text.
    std::vector<unsigned char> narrow(data, data + size);
    narrow.push_back(0);
    unsigned short units[16];
    convertStrToUstring(units, narrow.data(), 16);
    if (units[15] != 0)
        __builtin_trap();
    unsigned char bytes[16];
    convertUstringToStr(bytes, units, 16);
    if (bytes[15] != 0)
        __builtin_trap();

    std::vector<unsigned short> wide(size / 2 + 1, 0);
    for (std::size_t i = 0; i + 1 < size; i += 2)
        wide[i / 2] = static_cast<unsigned short>(data[i] | data[i + 1] << 8);
    unsigned char name[16];
    convertUstringToStr(name, wide.data(), 16);
    if (name[15] != 0)
        __builtin_trap();
    return 0;
}

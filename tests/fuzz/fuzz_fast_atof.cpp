// links: engine_core
// The decimal text readers over arbitrary bytes: each must stop inside the text.
#include "fast_atof.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const char* begin = text.c_str();
    const char* end = begin + text.size();

    irr::f32 value = 0;
    const char* after = irr::core::fast_atof_move(begin, value);
    if (after < begin || after > end)
        __builtin_trap();

    const char* integerEnd = nullptr;
    irr::core::strtol10(begin, &integerEnd);
    if (integerEnd < begin || integerEnd > end)
        __builtin_trap();
    irr::core::fast_atoi(begin);
    return 0;
}

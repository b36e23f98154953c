// The engine's fixed-width scalar names and its assertion.
#pragma once

#include <cstddef>
#include <cstdint>

namespace irr
{

using u8 = std::uint8_t;
using s8 = std::int8_t;
using c8 = char;
using u16 = std::uint16_t;
using s16 = std::int16_t;
using u32 = std::uint32_t;
using s32 = std::int32_t;
using u64 = std::uint64_t;
using s64 = std::int64_t;
using f32 = float;
using f64 = double;

// A programming error: prints the function, the source file's name, the line
// and the expression text, then stops the program.
[[noreturn]] void assertionFailed(const char* function, const char* file, int line,
                                  const char* expression);

} // namespace irr

#define IRR_ASSERT(expr)                                                                           \
    ((expr) ? static_cast<void>(0) : ::irr::assertionFailed(__func__, __FILE__, __LINE__, #expr))

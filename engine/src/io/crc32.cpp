#include "crc32.h"

#include <zlib.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace irr
{
namespace io
{

#if defined(__x86_64__)

#define TENNIS_FOLDING __attribute__((target("pclmul,sse4.1")))

TENNIS_FOLDING static __m128i load(const u8* at)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// The lane times x^(n+64) and x^n mod P (the two constants), added to the next lane.
TENNIS_FOLDING static __m128i fold(__m128i lane, __m128i constants, __m128i next)
{
    const __m128i low = _mm_clmulepi64_si128(lane, constants, 0x00);
    const __m128i high = _mm_clmulepi64_si128(lane, constants, 0x11);
    return _mm_xor_si128(_mm_xor_si128(high, low), next);
}

// Folding 64 bytes at a time by carry-less multiplication, then Barrett
// reduction, as in Intel's "Fast CRC Computation for Generic Polynomials
// Using PCLMULQDQ Instruction", with the constants of the bit-reflected
// CRC-32 polynomial 0x04C11DB7: x^(4*128+32) and x^(4*128-32) mod P for the
// four-lane fold, x^(128+32) and x^(128-32) for the single fold, x^64 for
// the fold to 64 bits, and P and floor(x^64 / P) for the reduction.
// `size` is a multiple of 16 and at least 64; `crc` is taken and given
// inverted, as zlib keeps it inside.
TENNIS_FOLDING static u32 foldCrc32(const u8* bytes, u32 size, u32 crc)
{
    alignas(16) static constexpr u64 fourLanes[2] = {0x0154442bd4, 0x01c6e41596};
    alignas(16) static constexpr u64 oneLane[2] = {0x01751997d0, 0x00ccaa009e};
    alignas(16) static constexpr u64 toSixtyFour[2] = {0x0163cd6124, 0};
    alignas(16) static constexpr u64 barrett[2] = {0x01db710641, 0x01f7011641};
    __m128i lanes[4] = {load(bytes), load(bytes + 16), load(bytes + 32), load(bytes + 48)};
    lanes[0] = _mm_xor_si128(lanes[0], _mm_cvtsi32_si128(static_cast<int>(crc)));
    bytes += 64;
    size -= 64;
    __m128i constants = _mm_load_si128(reinterpret_cast<const __m128i*>(fourLanes));
    for (; size >= 64; bytes += 64, size -= 64)
        for (int k = 0; k < 4; ++k)
            lanes[k] = fold(lanes[k], constants, load(bytes + 16 * k));

    constants = _mm_load_si128(reinterpret_cast<const __m128i*>(oneLane));
    __m128i folded = lanes[0];
    for (int k = 1; k < 4; ++k)
        folded = fold(folded, constants, lanes[k]);
    for (; size >= 16; bytes += 16, size -= 16)
        folded = fold(folded, constants, load(bytes));

    const __m128i lowWords = _mm_setr_epi32(~0, 0, ~0, 0);
    folded =
        _mm_xor_si128(_mm_srli_si128(folded, 8), _mm_clmulepi64_si128(folded, constants, 0x10));
    constants = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(toSixtyFour));
    folded = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(folded, lowWords), constants, 0x00),
                           _mm_srli_si128(folded, 4));

    constants = _mm_load_si128(reinterpret_cast<const __m128i*>(barrett));
    __m128i quotient = _mm_clmulepi64_si128(_mm_and_si128(folded, lowWords), constants, 0x10);
    quotient = _mm_clmulepi64_si128(_mm_and_si128(quotient, lowWords), constants, 0x00);
    return static_cast<u32>(_mm_extract_epi32(_mm_xor_si128(folded, quotient), 1));
}

static bool canFold()
{
    static const bool supported =
        __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return supported;
}

#endif

u32 zipCrc32(const u8* bytes, u32 size)
{
    uLong crc = crc32(0, nullptr, 0);
#if defined(__x86_64__)
    if (size >= 64 && canFold())
    {
        const u32 folded = size & ~15u;
        crc = ~foldCrc32(bytes, folded, ~static_cast<u32>(crc)) & 0xFFFFFFFFu;
        bytes += folded;
        size -= folded;
    }
#endif
    return static_cast<u32>(crc32(crc, bytes, size));
}

} // namespace io
} // namespace irr

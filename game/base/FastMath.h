// The fast square root of the match: the inverse-square-root estimate from
// the magic constant, refined by two Newton steps. The ball physics, the
// stroke launch and the ground-plane distances all share it, so that their
// answers agree to the last bit.
#pragma once

#include "irrTypes.h"

#include <bit>
#include <cstdint>

inline irr::f32 fastInvSqrt(irr::f32 x)
{
    const std::int32_t bits = std::bit_cast<std::int32_t>(x);
    irr::f32 y = std::bit_cast<irr::f32>(0x5F3759DF - (bits >> 1));
    for (int step = 0; step < 2; ++step)
        y = y * (1.5f - (0.5f * x) * y * y);
    return y;
}

// x times its inverse square root; 0 for 0.
inline irr::f32 fastSqrt(irr::f32 x)
{
    return x * fastInvSqrt(x);
}

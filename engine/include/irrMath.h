// Math constants and the small scalar helpers shared by the vector, box and
// matrix types.
#pragma once

#include "irrTypes.h"

#include <bit>
#include <cmath>

namespace irr
{
namespace core
{

// Comparison tolerances: two values are equal when they lie within these.
inline constexpr s32 ROUNDING_ERROR_S32 = 0;
inline constexpr f32 ROUNDING_ERROR_f32 = 0.000001f;
inline constexpr f64 ROUNDING_ERROR_f64 = 0.00000001;

inline constexpr f32 PI = 3.14159265359f;
inline constexpr f32 RECIPROCAL_PI = 1.0f / PI;
inline constexpr f32 HALF_PI = PI / 2.0f;
inline constexpr f64 PI64 = 3.1415926535897932384626433832795028841971693993751;
inline constexpr f64 RECIPROCAL_PI64 = 1.0 / PI64;

inline constexpr f32 DEGTORAD = PI / 180.0f;
// The single-precision quotient, one unit in the last place below the float
// nearest to 180/pi: rotations read back in degrees depend on this exact value.
inline constexpr f32 RADTODEG = 180.0f / PI;
inline constexpr f64 DEGTORAD64 = PI64 / 180.0;
inline constexpr f64 RADTODEG64 = 180.0 / PI64;

static_assert(std::bit_cast<u32>(ROUNDING_ERROR_f32) == 0x358637BDu);
static_assert(std::bit_cast<u32>(RECIPROCAL_PI) == 0x3EA2F983u);
static_assert(std::bit_cast<u32>(HALF_PI) == 0x3FC90FDBu);
static_assert(std::bit_cast<u32>(DEGTORAD) == 0x3C8EFA35u);
static_assert(std::bit_cast<u32>(RADTODEG) == 0x42652EE0u);
static_assert(std::bit_cast<u64>(RECIPROCAL_PI64) == 0x3FD45F306DC9C883ull);
static_assert(std::bit_cast<u64>(DEGTORAD64) == 0x3F91DF46A2529D39ull);
static_assert(std::bit_cast<u64>(RADTODEG64) == 0x404CA5DC1A63C1F8ull);

// The tolerance that equality of a coordinate type uses: exact for integers.
template <class T> constexpr T roundingError()
{
    return T(0);
}
template <> constexpr f32 roundingError<f32>()
{
    return ROUNDING_ERROR_f32;
}
template <> constexpr f64 roundingError<f64>()
{
    return ROUNDING_ERROR_f64;
}

template <class T> constexpr const T& min_(const T& a, const T& b)
{
    return a < b ? a : b;
}

template <class T> constexpr const T& max_(const T& a, const T& b)
{
    return a < b ? b : a;
}

template <class T> constexpr T abs_(const T& value)
{
    return value < T(0) ? -value : value;
}

template <class T> constexpr const T& clamp(const T& value, const T& low, const T& high)
{
    return min_(max_(value, low), high);
}

// a + t (b - a): t = 0 gives a, t = 1 gives b.
template <class T> constexpr T lerp(const T& a, const T& b, f32 t)
{
    return static_cast<T>(a + (b - a) * t);
}

// True when a lies within the tolerance of b, bounds included.
template <class T> constexpr bool equals(T a, T b, T tolerance = roundingError<T>())
{
    return (a + tolerance >= b) && (a - tolerance <= b);
}

template <class T> constexpr bool iszero(T value, T tolerance = roundingError<T>())
{
    return abs_(value) <= tolerance;
}

inline f32 squareroot(f32 value)
{
    return std::sqrt(value);
}

inline f64 squareroot(f64 value)
{
    return std::sqrt(value);
}

inline f32 reciprocal(f32 value)
{
    return 1.0f / value;
}

inline f64 reciprocal(f64 value)
{
    return 1.0 / value;
}

} // namespace core
} // namespace irr

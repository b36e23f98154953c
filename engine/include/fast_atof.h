// The engine's decimal text reading.
#pragma once

#include "irrTypes.h"

#include <cmath>

namespace irr::core
{

// Entry n is 10 to the power -n: the weight of a fraction of n digits.
inline constexpr f32 fast_atof_table[16] = {0.f,
                                            0.1f,
                                            0.01f,
                                            0.001f,
                                            0.0001f,
                                            0.00001f,
                                            0.000001f,
                                            0.0000001f,
                                            0.00000001f,
                                            0.000000001f,
                                            0.0000000001f,
                                            0.00000000001f,
                                            0.000000000001f,
                                            0.0000000000001f,
                                            0.00000000000001f,
                                            0.000000000000001f};

inline constexpr u32 FractionDigitsRead = 15;

inline bool isDecimalDigit(c8 c)
{
    return c >= '0' && c <= '9';
}

// Digits from `in`, saturating at `limit`; returns the position after them.
inline const c8* readDecimalDigits(const c8* in, u64 limit, u64& value)
{
    value = 0;
    for (; isDecimalDigit(*in); ++in)
    {
        const u64 digit = static_cast<u64>(*in - '0');
        value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
    }
    return in;
}

// An unsigned decimal integer; values above 4294967295 read as 4294967295.
inline u32 strtoul10(const c8* in, const c8** out = nullptr)
{
    u64 value = 0;
    if (in)
        in = readDecimalDigits(in, 0xFFFFFFFFu, value);
    if (out)
        *out = in;
    return static_cast<u32>(value);
}

// An optional sign and decimal digits; values beyond the 32-bit range read as
// the nearest limit instead of overflowing.
inline s32 strtol10(const c8* in, const c8** out = nullptr)
{
    if (!in)
    {
        if (out)
            *out = in;
        return 0;
    }
    const bool negative = *in == '-';
    if (*in == '-' || *in == '+')
        ++in;
    u64 magnitude = 0;
    in = readDecimalDigits(in, negative ? 0x80000000u : 0x7FFFFFFFu, magnitude);
    if (out)
        *out = in;
    return negative ? static_cast<s32>(-static_cast<s64>(magnitude)) : static_cast<s32>(magnitude);
}

// Reads like the C library's atoi (leading white space, a sign, digits; 0
// without a number) but saturates.
inline s32 fast_atoi(const c8* in)
{
    if (!in)
        return 0;
    while (*in == ' ' || (*in >= '\t' && *in <= '\r'))
        ++in;
    return strtol10(in);
}

// Reads "-digits.digits" and, only after a '.', "e-digits", from the start of
// the text (no white space, no '+'); returns the position after the last
// character used.
inline const c8* fast_atof_move(const c8* in, f32& out)
{
    out = 0.f;
    if (!in)
        return in;
    const bool negative = *in == '-';
    if (negative)
        ++in;

    // Accumulated in double: exact far past the 32-bit range, which a 32-bit
    // accumulator would wrap.
    f64 integer = 0;
    for (; isDecimalDigit(*in); ++in)
        integer = integer * 10 + (*in - '0');
    f32 value = static_cast<f32>(integer);

    if (*in == '.')
    {
        ++in;
        f64 fraction = 0;
        u32 digits = 0;
        // Digits past the table's last entry add nothing a float can hold.
        for (; isDecimalDigit(*in); ++in)
        {
            if (digits < FractionDigitsRead)
            {
                fraction = fraction * 10 + (*in - '0');
                ++digits;
            }
        }
        value += static_cast<f32>(fraction) * fast_atof_table[digits];

        if (*in == 'e')
        {
            ++in;
            const bool negativeExponent = *in == '-';
            if (negativeExponent)
                ++in;
            // Beyond 300 every float result is already 0 or infinite.
            u64 exponent = 0;
            in = readDecimalDigits(in, 300, exponent);
            const f64 power = std::pow(10.0, negativeExponent ? -static_cast<f64>(exponent)
                                                              : static_cast<f64>(exponent));
            value = static_cast<f32>(static_cast<f64>(value) * power);
        }
    }

    out = negative ? -value : value;
    return in;
}

inline f32 fast_atof(const c8* in)
{
    f32 value;
    fast_atof_move(in, value);
    return value;
}

} // namespace irr::core
